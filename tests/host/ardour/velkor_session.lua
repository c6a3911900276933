-- Builds or reloads an Ardour session with the clip player and the effect on
-- one track, applies knob settings and exports takes. Driven by environment:
--   VELKOR_MODE      "create" (new session) or "reload" (open the saved one)
--   VELKOR_SESSION   session folder; the session is named after its last part
--   VELKOR_EXPORT    folder for the exported WAV files
--   VELKOR_PLUGIN    plug-in name, VELKOR_PLUGIN_TYPE "VST3", "LV2" or "Lua";
--                    type "none": no plug-in, the clip player alone (a
--                    control session that exercises only Ardour)
--   VELKOR_PLAYER    name of the clip player DSP script
--   VELKOR_FRAMES    length of each take in samples
--   VELKOR_SETTLE    samples of silence exported (and thrown away) before
--                    each take, so the effect's conditioning has settled
--   VELKOR_TAKES     "name:Param=value,Param=value;name2:..." (plain values;
--                    each take starts from the settings of the one before)
-- Prints "velkor:" lines that the test script reads.

local function env(name)
  local v = os.getenv(name)
  if not v or v == "" then error("missing environment variable " .. name) end
  return v
end

local mode = env("VELKOR_MODE")
local session_dir = env("VELKOR_SESSION")
local export_dir = env("VELKOR_EXPORT")
local plugin_type = env("VELKOR_PLUGIN_TYPE")
local with_plugin = plugin_type ~= "none"
local plugin_name = with_plugin and env("VELKOR_PLUGIN") or ""
local player_name = env("VELKOR_PLAYER")
local frames = tonumber(env("VELKOR_FRAMES"))
local settle = tonumber(os.getenv("VELKOR_SETTLE") or "0")
local takes = os.getenv("VELKOR_TAKES") or ""
local rate = 48000
local session_name = session_dir:match("([^/]+)/*$")

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no Dummy backend (hidden?)")
AudioEngine:set_device_name("Silence")
AudioEngine:set_sample_rate(rate)
AudioEngine:set_buffer_size(512)

if mode == "create" then
  assert(create_session(session_dir, session_name, rate), "cannot create session")
else
  assert(load_session(session_dir, session_name), "cannot load session")
end
print("velkor: session " .. mode .. " " .. Session:name() .. " at " .. Session:nominal_sample_rate())

local types = { VST3 = ARDOUR.PluginType.VST3, LV2 = ARDOUR.PluginType.LV2, Lua = ARDOUR.PluginType.Lua }

local function find_effect(route)
  local i = 0
  while true do
    local proc = route:nth_plugin(i)
    if proc:isnil() then return nil end
    if proc:display_name() == plugin_name then return proc end
    i = i + 1
  end
end

local track
if mode == "create" then
  local tracks = Session:new_audio_track(1, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  track = tracks:front()
  local player = ARDOUR.LuaAPI.new_luaproc(Session, player_name)
  assert(not player:isnil(), "no clip player " .. player_name)
  assert(track:add_processor_by_index(player, 0, nil, true) == 0, "cannot add the clip player")
  if with_plugin then
    local effect = ARDOUR.LuaAPI.new_plugin(Session, plugin_name, types[plugin_type], "")
    assert(not effect:isnil(), "cannot instantiate " .. plugin_name)
    assert(track:add_processor_by_index(effect, 1, nil, true) == 0, "cannot add " .. plugin_name)
  end
else
  track = Session:route_by_name("Guitar")
  assert(not track:isnil(), "track lost on reload")
end

local effect, plugin
if with_plugin then
  effect = find_effect(track)
  assert(effect, plugin_name .. " not on the track")
  plugin = effect:to_insert():plugin(0)
  print("velkor: plugin " .. plugin:name() .. " maker " .. plugin:maker())
end

-- Input parameters by label: control index (as set_processor_param counts
-- them) and descriptor range.
local params = {}
local control = 0
for i = 0, (plugin and plugin:parameter_count() or 0) - 1 do
  if plugin:parameter_is_input(i) then
    local _, t = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
    local pd = t[2]
    params[pd.label] = { index = control, lower = pd.lower, upper = pd.upper }
    print(string.format("velkor: param %d %s [%g, %g] = %g", control, pd.label, pd.lower, pd.upper,
                        ARDOUR.LuaAPI.get_processor_param(effect, control, true)))
    control = control + 1
  end
end

local function apply(settings)
  for key, value in settings:gmatch("([%w ]+)=([-%d.]+)") do
    local p = params[key]
    assert(p, "no parameter " .. key)
    assert(ARDOUR.LuaAPI.set_processor_param(effect, p.index, tonumber(value)), "cannot set " .. key)
    print(string.format("velkor: set %s = %s (now %g)", key, value,
                        ARDOUR.LuaAPI.get_processor_param(effect, p.index, true)))
  end
end

local function export(name, folder, from, to)
  local e = Session:simple_export()
  e:set_name(name)
  e:set_folder(folder)
  e:set_range(from, to)
  assert(e:set_preset("0f3c6a2e-5b7d-4c1a-8e9f-2d4b6a8c0e11"), "no float WAV export preset")
  assert(e:check_outputs(), "nothing to export")
  assert(e:run_export(), "export of " .. name .. " failed")
  print("velkor: exported " .. name)
end

for take in takes:gmatch("[^;]+") do
  local name, settings = take:match("^([%w_]+):?(.*)$")
  apply(settings)
  if settle > 0 then
    -- Past the end of the clip the player is silent.
    export("settle_" .. name, export_dir .. "/settle", frames, frames + settle)
  end
  export(name, export_dir, 0, frames)
end

if mode == "create" then
  Session:save_state("", false, false, false, false, false)
  print("velkor: saved")
end
-- Nothing may still refer to the session's objects when it closes: the
-- collector would later run their finalisers on freed memory.
track, effect, plugin, params = nil, nil, nil, nil
collectgarbage()
collectgarbage()
close_session()
collectgarbage()
print("velkor: done")
