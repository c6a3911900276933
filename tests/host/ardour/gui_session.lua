-- Makes an Ardour session with one track and the effect on it, for the GUI
-- screenshot. Driven by environment:
--   VELKOR_SESSION   session folder; the session is named after its last part
--   VELKOR_PLUGIN    VST3 plug-in name
-- Prints "velkor: window P-<route id>-<processor id>", the name Ardour gives
-- the effect's window in the session's saved window states.

local function env(name)
  local v = os.getenv(name)
  if not v or v == "" then error("missing environment variable " .. name) end
  return v
end

local session_dir = env("VELKOR_SESSION")
local plugin_name = env("VELKOR_PLUGIN")
local session_name = session_dir:match("([^/]+)/*$")

assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend (hidden?)")
AudioEngine:set_device_name("Silence")
AudioEngine:set_sample_rate(48000)
AudioEngine:set_buffer_size(1024)
assert(create_session(session_dir, session_name, 48000), "cannot create session")

local track = Session:new_audio_track(1, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local effect = ARDOUR.LuaAPI.new_plugin(Session, plugin_name, ARDOUR.PluginType.VST3, "")
assert(not effect:isnil(), "cannot instantiate " .. plugin_name)
assert(track:add_processor_by_index(effect, 0, nil, true) == 0, "cannot add " .. plugin_name)
print("velkor: window P-" .. track:to_stateful():id():to_s() .. "-" .. effect:to_stateful():id():to_s())
Session:save_state("", false, false, false, false, false)
close_session()
print("velkor: done")
