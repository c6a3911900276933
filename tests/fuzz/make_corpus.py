#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (corpus/state, corpus/process).

The byte layouts follow the readers in fuzz_state.cpp and fuzz_process.cpp.
Run again after changing them; libFuzzer adds its own finds elsewhere.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NAN = float("nan")
INF = float("inf")


def state(values, bypass=0, extra=b""):
    return struct.pack("<6d", *values) + struct.pack("<i", bypass) + extra


def state_mode(host=0, misbehaviour=0, start=0):
    return bytes([host | (misbehaviour << 2) | (start << 4)])


DEFAULT = [0.0, 5.0, 1.0, 0.0, 0.0, 5.0]

STATE_SEEDS = {
    "default": state_mode() + state(DEFAULT),
    "all_set_bypassed": state_mode() + state([12.5, 7.3, 9.9, 1.0, 1.0, 2.5], bypass=1),
    "out_of_range": state_mode() + state([-30.0, 12.0, -1.0, 0.5, 0.49, 10.5]),
    "infinities": state_mode() + state([INF, -INF, INF, -INF, INF, 3.0]),
    "not_a_number": state_mode() + state([0.0, 5.0, NAN, 0.0, 0.0, 5.0]),
    "forty_eight_bytes": state_mode() + state(DEFAULT)[:48],
    "twenty_bytes": state_mode() + state(DEFAULT)[:20],
    "empty": state_mode(),
    "extra_bytes": state_mode() + state(DEFAULT, extra=bytes(range(200))),
    "wavelab_failing_reads": state_mode(host=1, misbehaviour=1) + state([3.0, 2.0, 8.0, 1.0, 0.0, 6.0]),
    "other_host_failing_reads": state_mode(host=0, misbehaviour=1, start=1) + state(DEFAULT, extra=bytes(150)),
    "elements_failing_reads": state_mode(host=2, misbehaviour=1) + state(DEFAULT),
    "one_failing_read": state_mode(misbehaviour=2, start=1) + state([2.0, 3.0, 4.0, 1.0, 0.0, 6.0], extra=bytes(100)),
    "wavelab_one_failing_read": state_mode(host=1, misbehaviour=2) + state([2.0, 3.0, 4.0, 1.0, 0.0, 6.0]),
    "bypass_read_fails": state_mode(misbehaviour=3, start=6) + state([1.0, 1.0, 1.0, 1.0, 1.0, 1.0]),
}


RATES = [8000, 22050, 44100, 48000, 88200, 96000, 176400, 192000]
CONFIGS = [(1, 1), (1, 2), (2, 2)]


def config(rate, max_block, double=False, channels=(2, 2), offline=False):
    shape = (1 if double else 0) | (CONFIGS.index(channels) << 1) | (0x40 if offline else 0)
    return bytes([RATES.index(rate)]) + struct.pack("<H", max_block - 1) + bytes([shape])


SILENCE, SINE, RAW, SPECIAL, NOISE, DC, IMPULSE = range(7)


def block(frames, kind=SINE, level=0.5, points=(), silence_flags=False, raw=b"", special_start=0):
    """points: (id, offset, value); a float value is sent as a proper
    normalised value, a ("raw", x) value as the double x itself."""
    op = 0x20 if silence_flags else 0x00
    out = bytes([op]) + struct.pack("<H", frames)
    out += bytes([kind]) + struct.pack("<H", int(level / 2.0 * 65535)) + struct.pack("<I", 12345)
    out += bytes([special_start]) + raw
    out += bytes([len(points)])
    for pid, offset, value in points:
        which = 6 if pid == 0x10000 else pid
        if isinstance(value, tuple):
            out += bytes([which | 0x40]) + struct.pack("<H", offset) + struct.pack("<d", value[1])
        else:
            out += bytes([which]) + struct.pack("<H", offset) + struct.pack("<H", int(value * 65535))
    return out


def restart(new_config=None):
    return bytes([0x1F]) + new_config if new_config else bytes([0x0F])


def controller_edit(index, value):
    if isinstance(value, tuple):
        return bytes([0x2E, index]) + struct.pack("<d", value[1])
    return bytes([0x0E, index]) + struct.pack("<H", int(value * 65535))


def raw_floats(values):
    return b"".join(struct.pack("<f", v) for v in values)


def raw_doubles(values):
    return b"".join(struct.pack("<d", v) for v in values)


PROCESS_SEEDS = {
    "sine_44k1_automation": config(44100, 512)
    + block(0, points=[(2, 0, 0.8), (1, 0, 0.3)])
    + block(512, points=[(0, 100, 0.75), (5, 300, 0.9)])
    + block(333, kind=NOISE)
    + block(1024, kind=SINE, points=[(3, 5, 1.0), (4, 6, 1.0)]),
    "specials_48k_double_mono": config(48000, 256, double=True, channels=(1, 1))
    + block(256, kind=SPECIAL)
    + block(256, kind=SPECIAL, special_start=3)
    + block(256, kind=SINE),
    "raw_floats_96k_mono_to_stereo": config(96000, 64, channels=(1, 2))
    + block(8, kind=RAW, raw=raw_floats([NAN, INF, -INF, 1e-40, -1e-45, 3.4e38, 0.0, 1.0]))
    + block(64, kind=SINE),
    "raw_doubles_22k05": config(22050, 128, double=True)
    + block(4, kind=RAW, raw=raw_doubles([NAN, 1e-310, -INF, 1e308]) * 2)
    + block(128, kind=IMPULSE, level=1.0),
    "bypass_and_restart_88k2": config(88200, 1024)
    + block(1000, kind=DC, level=1.5, points=[(0x10000, 0, 1.0)])
    + block(500, kind=SINE, points=[(0x10000, 0, 0.0)])
    + restart(config(192000, 4096, double=True))
    + block(8191, kind=NOISE)
    + restart()
    + block(17, kind=SINE),
    "tiny_blocks_8k": config(8000, 1) + b"".join(block(n, kind=SINE) for n in (0, 1, 2, 1, 0, 1)),
    "silence_flags_176k4": config(176400, 480, offline=True)
    + block(480, kind=SILENCE, silence_flags=True)
    + controller_edit(2, 1.0)
    + block(480, kind=SINE, silence_flags=True, points=[(2, 479, 1.0), (0, 0, 1.0), (5, 0, 1.0)]),
    "improper_parameter_values": config(48000, 256)
    + block(256, points=[(5, 10, ("raw", NAN)), (2, 0, ("raw", 7.5)), (0, 3, ("raw", -INF))])
    + controller_edit(1, ("raw", NAN))
    + block(256, points=[(3, 0, ("raw", 0.75)), (0x10000, 0, ("raw", NAN))]),
    "bypassed_specials": config(44100, 64)
    + block(0, points=[(0x10000, 0, 1.0)])
    + block(64, kind=SPECIAL)
    + block(64, kind=RAW, raw=raw_floats([1e-40, -1e-45, NAN, INF] * 16)),
    "output_zero_long_silence": config(44100, 4096)
    + block(4096, kind=SINE, points=[(5, 0, 0.0)])
    + b"".join(block(4096, kind=SILENCE) for _ in range(12)),
}


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("state", STATE_SEEDS)
    write("process", PROCESS_SEEDS)
