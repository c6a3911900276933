"""Renders input audio and simulates the circuit over the knob grid.

Writes <work>/data.npz with, per training setting, the input and circuit
output of the training and validation audio; per held-out set, the test
clips; and the fixture clips. Held-out settings and their audio are fixed
here, before any training, and no training setting comes near them.
"""
import argparse
import json
import os
import time
from multiprocessing import Pool

import numpy as np
from scipy.stats import qmc

from netlist import Setting
from render import FS, render_mix, render_pool, steady_tone
from simulate import simulate

GAP = int(0.5 * FS)
COMBOS = [(t, c) for t in (0.0, 0.5) for c in (0.0, 0.1)]
TONE_FREQ = 187.5     # a whole number of cycles per 256 samples
TONE_AMPLITUDE = 0.2
TONE_SECONDS = 1.5


def S(t, c, d, n):
    """Setting from the switches and the Drive and Tone knobs (0-10)."""
    return Setting(t, c, d / 30.0, n / 10.0)


# Held-out settings, per set. Knob values here are never trained: training
# settings keep a distance of at least HELD_RADIUS knob steps from them.
HELD_MAIN = [S(0, 0, 7.5, 3.0), S(0.5, 0, 3.0, 8.0), S(0, 0.1, 6.0, 6.0), S(0.5, 0.1, 8.5, 4.0),
             S(0, 0, 2.0, 7.0), S(0.5, 0.1, 4.5, 1.5), S(0, 0.1, 9.5, 2.5), S(0.5, 0, 9.0, 6.5)]
HELD_QUIET = [S(0, 0, 8.0, 5.5), S(0.5, 0.1, 9.2, 3.5), S(0, 0.1, 3.5, 4.5), S(0.5, 0, 6.5, 8.5)]
QUIET_LEVELS = (-40.0, -50.0)
HELD_HOT = [S(0, 0.1, 6.5, 0.0), S(0.5, 0.1, 3.0, 0.0), S(0, 0, 9.5, 5.5), S(0.5, 0, 1.0, 7.5)]
HELD_D10 = [S(t, c, 10.0, 5.0) for t, c in COMBOS]
HELD_RADIUS = 0.6


def held_settings():
    return HELD_MAIN + HELD_QUIET + HELD_HOT + HELD_D10


def _near_held(t, c, d, n):
    for h in held_settings():
        if h.tight == t and h.clipping == c and np.hypot(h.drive * 30 - d, h.tone * 10 - n) < HELD_RADIUS:
            return True
    return False


def grid(quick):
    """Training settings: per switch combination the four corners, Drive 10
    at two more tones and a scrambled Sobol design over Drive and Tone whose
    drive axis is warped toward high drive (density grows with the drive)."""
    train = []
    per_combo = 0 if quick else 14
    for k, (t, c) in enumerate(COMBOS):
        knobs = [(0, 0), (0, 10), (10, 0), (10, 10), (10, 2.5), (10, 7.5)]
        if quick:
            knobs = [(10, 10)]
        sob = qmc.Sobol(2, scramble=True, seed=100 + k)
        pts = []
        while len(pts) < per_combo:
            for u, v in sob.random(16):
                d = round(10.0 * u ** 0.6, 1)
                n = round(10.0 * v, 1)
                if not _near_held(t, c, d, n) and all(np.hypot(d - a, n - b) > 0.5 for a, b in knobs + pts):
                    pts.append((d, n))
                if len(pts) == per_combo:
                    break
        for d, n in knobs + pts:
            train.append(S(t, c, d, n))
    return train


def _job(args):
    kind, index, setting, make, cache = args
    name, builder = make
    path = os.path.join(cache, "%s_%s.npz" % (name, setting.label()))
    if os.path.exists(path):
        c = np.load(path)
        return kind, index, c["x"], c["y"], int(c["n_main"]), 0.0
    parts = [builder(p) for p in builder.parts] if hasattr(builder, "parts") else [builder()]
    full = parts[0] if len(parts) == 1 else np.concatenate([parts[0], np.zeros(GAP, np.float32), parts[1]])
    t0 = time.time()
    y = simulate(setting, full.astype(np.float64)).astype(np.float32)
    np.savez(path, x=full, y=y, n_main=len(parts[0]))
    return kind, index, full, y, len(parts[0]), time.time() - t0


class Mix:
    """Audio of one job, built in the worker (picklable)."""

    def __init__(self, *specs):
        self.parts = specs

    def __call__(self, spec):
        seed, seconds, level = spec
        if level == "tone":
            return steady_tone(TONE_FREQ, TONE_AMPLITUDE, seconds["tone"])
        return render_mix(seed, seconds, level)


def fixture_input(quick):
    """0.5 s of unseen guitar with a 50 ms silent lead, shared by three settings."""
    x = render_pool(424242, 4.0, 0.0)
    seg = int(0.45 * FS)
    energy = np.convolve(x.astype(np.float64) ** 2, np.ones(seg), "valid")
    start = int(np.argmax(energy))
    clip = np.concatenate([np.zeros(int(0.05 * FS), np.float32), x[start:start + seg]])
    ramp = np.minimum(1.0, np.arange(seg)[::-1] / (0.01 * FS))  # no cut-off click
    clip[-seg:] *= ramp.astype(np.float32)
    return clip


def scaled(sec, f):
    return {k: v * f for k, v in sec.items()}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--jobs", type=int, default=6)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    train = grid(args.quick)
    f = 0.1 if args.quick else 1.0
    train_sec = scaled({"guitar": 5.5, "pluck": 3.0, "bass": 2.5, "synth": 2.0}, f)
    val_sec = scaled({"guitar": 1.0, "pluck": 0.5, "bass": 0.5, "synth": 0.5}, f)
    test_sec = scaled({"guitar": 3.5, "pluck": 1.5, "bass": 1.5, "synth": 1.5}, f)
    short_sec = scaled({"guitar": 2.0, "pluck": 1.0, "bass": 1.0}, f)
    d10_sec = scaled({"guitar": 4.0}, f)
    tone_sec = {"tone": max(0.3, TONE_SECONDS * f)}
    q = (lambda xs: xs[:1]) if args.quick else (lambda xs: xs)
    cache = os.path.join(args.work, "cache")
    os.makedirs(cache, exist_ok=True)
    jobs = [("train", i, s, ("train%d" % i, Mix((1000 + i, train_sec, "mixed"), (51000 + i, val_sec, "mixed"))), cache)
            for i, s in enumerate(train)]
    sets = {}   # name -> list of (setting, description)

    def add(set_name, settings, seed0, sec, level, desc):
        for j, s in enumerate(settings):
            k = len(sets.setdefault(set_name, []))
            sets[set_name].append((s, desc))
            jobs.append(("%s" % set_name, k, s, ("%s%d" % (set_name, k), Mix((seed0 + j, sec, level))), cache))

    add("main", q(HELD_MAIN), 9000, test_sec, "mixed", "mixed material, -50 to 0 dBFS")
    for lv in QUIET_LEVELS:
        add("quiet", q(HELD_QUIET), 9100 + int(-lv), short_sec, lv, "%g dBFS peak" % lv)
    add("hot", q(HELD_HOT), 9200, short_sec, "hot", "clipped at 0 dBFS")
    add("d10", q(HELD_D10), 9300, d10_sec, "normal", "guitar, -20 to -6 dBFS")
    add("tone", q(HELD_MAIN + HELD_D10), 0, tone_sec, "tone", "sine %g Hz, peak %g" % (TONE_FREQ, TONE_AMPLITUDE))
    clip = fixture_input(args.quick)
    fixture_settings = HELD_MAIN[:3]
    t0 = time.time()
    with Pool(args.jobs) as pool:
        fixture_jobs = [pool.apply_async(simulate, (s, clip.astype(np.float64))) for s in fixture_settings]
        # longest first keeps the pool busy to the end
        results = pool.map(_job, sorted(jobs, key=lambda j: -sum(sum(p[1].values()) for p in j[3][1].parts)),
                           chunksize=1)
        fixture_out = [j.get().astype(np.float32) for j in fixture_jobs]
    out = {}
    sim_seconds = 0.0
    for kind, i, x, y, n_main, dt in results:
        sim_seconds += dt
        if kind == "train":
            out["train_x_%d" % i], out["train_y_%d" % i] = x[:n_main], y[:n_main]
            out["val_x_%d" % i], out["val_y_%d" % i] = x[n_main + GAP:], y[n_main + GAP:]
        else:
            out["%s_x_%d" % (kind, i)], out["%s_y_%d" % (kind, i)] = x, y
    out["fixture_x"] = clip
    for k, y in enumerate(fixture_out):
        out["fixture_y_%d" % k] = y
    np.savez(os.path.join(args.work, "data.npz"), **out)
    meta = {
        "train": [s.conditioning() for s in train],
        "train_labels": [s.label() for s in train],
        "held_out": [s.conditioning() for s, _ in sets["main"]],
        "held_labels": [s.label() for s, _ in sets["main"]],
        "sets": {name: [{"setting": s.conditioning(), "label": s.label(), "material": d} for s, d in v]
                 for name, v in sets.items()},
        "fixture": [s.conditioning() for s in fixture_settings],
        "seconds": {"train": sum(train_sec.values()), "val": sum(val_sec.values()),
                    "test": sum(test_sec.values()), "short": sum(short_sec.values()),
                    "d10": sum(d10_sec.values()), "tone": tone_sec["tone"]},
        "material": {"train": train_sec, "test": test_sec},
        "tone": {"freq": TONE_FREQ, "amplitude": TONE_AMPLITUDE},
        "held_radius": HELD_RADIUS,
        "wall_seconds": time.time() - t0,
        "sim_seconds": sim_seconds,
        "jobs": len(jobs),
        "reused_jobs": sum(1 for r in results if r[5] == 0.0),
    }
    with open(os.path.join(args.work, "data.json"), "w") as f:
        json.dump(meta, f, indent=1)
    print("data: %d training settings, %d held-out clips, %.1f s wall" % (
        len(train), len(jobs) - len(train), meta["wall_seconds"]))


if __name__ == "__main__":
    main()
