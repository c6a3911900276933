#!/usr/bin/python3
"""Writes an Ardour Lua DSP script that plays a mono 16-bit WAV file by the
transport position (silence while stopped or outside the clip). Ardour's DSP
scripts cannot open files and run in a small memory pool, so the samples are
written into the script as strings of little-endian 16-bit values."""
import sys
import wave


def lua_string(data):
    parts = []
    for i, b in enumerate(data):
        c = chr(b)
        if 32 < b < 127 and c not in '\\"':
            # A digit right after a decimal escape would extend it.
            if c.isdigit() and parts and parts[-1].startswith("\\"):
                parts.append("\\%03d" % b)
            else:
                parts.append(c)
        else:
            parts.append("\\%d" % b)
        if i % 64 == 63:
            parts.append("\\z\n")  # \z skips the line break (spaces are escaped)
    return '"' + "".join(parts) + '"'


def main(wav_path, lua_path, name):
    with wave.open(wav_path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2:
            sys.exit("clip must be mono 16-bit")
        frames = w.readframes(w.getnframes())
    with open(lua_path, "w") as out:
        out.write('ardour { ["type"] = "dsp", name = "%s", category = "Utility", license = "MIT",\n'
                  '  author = "Velkor tests", description = [[Plays a fixed clip at the transport position]] }\n\n'
                  % name)
        out.write("function dsp_ioconfig () return { { audio_in = 1, audio_out = 1 } } end\n\n")
        # Small strings: the parser's buffer never grows past one of them.
        chunk = 8192
        pieces = [lua_string(frames[i:i + chunk]) for i in range(0, len(frames), chunk)]
        out.write("local clip = {\n" + ",\n".join(pieces) + "\n}\n")
        out.write("local chunk = %d\n" % chunk)
        out.write("local length = %d\n\n" % (len(frames) // 2))
        out.write("""function dsp_run (ins, outs, n_samples)
  local out = outs[1]:array()
  local pos = Session:transport_sample()
  local rolling = Session:transport_rolling()
  for s = 1, n_samples do
    local i = pos + s
    if rolling and i >= 1 and i <= length then
      local at = 2 * i - 2
      local piece = clip[at // chunk + 1]
      local lo, hi = string.byte(piece, at % chunk + 1, at % chunk + 2)
      local v = lo + 256 * hi
      if v >= 32768 then v = v - 65536 end
      out[s] = v / 32768.0
    else
      out[s] = 0.0
    end
  end
end
""")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make_clip_player.py CLIP.wav OUT.lua NAME")
    main(sys.argv[1], sys.argv[2], sys.argv[3])
