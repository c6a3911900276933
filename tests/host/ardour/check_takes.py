#!/usr/bin/python3
"""Checks the takes that Ardour exported through the effect.
  check_takes.py make-sine OUT.wav        writes the test clip (quiet 220 Hz sine)
  check_takes.py check EXPORT_DIR         checks the takes of the Ardour test
"""
import os
import sys
import wave

import numpy as np

import wavfile

RATE = 48000
FREQ = 220.0


def make_sine(path, seconds=2.0, amplitude=0.03):
    t = np.arange(int(seconds * RATE)) / RATE
    x = np.round(amplitude * np.sin(2 * np.pi * FREQ * t) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(x.tobytes())


def off_fundamental(x, start):
    """Share of the energy off the best-fitting sine at FREQ (distortion)."""
    x = x[start:]
    t = np.arange(start, start + len(x)) / RATE
    basis = np.stack([np.sin(2 * np.pi * FREQ * t), np.cos(2 * np.pi * FREQ * t), np.ones_like(t)], axis=1)
    coeffs, *_ = np.linalg.lstsq(basis, x, rcond=None)
    residual = x - basis @ coeffs
    centred = x - x.mean()
    return float(np.sum(residual ** 2) / np.sum(centred ** 2))


def check(export_dir):
    failures = []

    def expect(ok, message):
        print(("ok   " if ok else "FAIL ") + message)
        if not ok:
            failures.append(message)

    takes = {}
    for name in ("clean", "driven", "settings", "quiet", "reloaded"):
        path = os.path.join(export_dir, name + ".wav")
        if not os.path.exists(path):
            expect(False, name + ".wav exported")
            continue
        audio, rate = wavfile.read(path)
        takes[name] = audio
        half = len(audio) // 2
        rms = float(np.sqrt(np.mean(audio[half:, 0] ** 2)))
        expect(rate == RATE and audio.shape[1] == 2, "%s: stereo at %d Hz" % (name, RATE))
        expect(bool(np.all(np.isfinite(audio))), "%s: finite" % name)
        expect(rms > 1e-3, "%s: not silent (rms %.4f)" % (name, rms))
        expect(bool(np.array_equal(audio[:, 0], audio[:, 1])), "%s: same signal on both channels" % name)
    if failures:
        return failures
    start = len(takes["clean"]) // 2
    clean = off_fundamental(takes["clean"][:, 0], start)
    driven = off_fundamental(takes["driven"][:, 0], start)
    expect(driven > 5 * clean and driven > 0.001,
           "Drive 10 distorts more than Drive 0 (off-fundamental energy %.4f vs %.4f)" % (driven, clean))
    settings, quiet = takes["settings"][start:, 0], takes["quiet"][start:, 0]
    ratio = float(np.sqrt(np.mean(quiet ** 2) / np.mean(settings ** 2)))
    expected = 10 ** ((3 * 2 - 3 * 7) / 20)
    expect(abs(ratio / expected - 1) < 0.01, "Output 2 vs 7: level ratio %.4f (expected %.4f)" % (ratio, expected))
    diff = float(np.max(np.abs(takes["reloaded"] - takes["settings"])))
    peak = float(np.max(np.abs(takes["settings"])))
    expect(diff <= 1e-3 * peak, "reloaded session sounds the same (max difference %.3g, peak %.3g)" % (diff, peak))
    return failures


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "make-sine":
        make_sine(sys.argv[2])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        failures = check(sys.argv[2])
        print("%d failed" % len(failures))
        return 1 if failures else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
