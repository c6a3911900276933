"""Renders input audio and simulates the circuit over the knob grid.

Writes <work>/data.npz with, per setting, the input and circuit output of
the training, validation and test audio, and the fixture clips.
"""
import argparse
import json
import os
import time
from multiprocessing import Pool

import numpy as np

from netlist import Setting
from render import FS, render_pool
from simulate import simulate

GAP = int(0.5 * FS)


def grid(quick):
    """Training settings and held-out settings (knob values never trained)."""
    rng = np.random.default_rng(7)
    combos = [(t, c) for t in (0.0, 0.5) for c in (0.0, 0.1)]
    train = []
    for t, c in combos:
        knobs = [(0, 0), (0, 10), (10, 0), (10, 10), (5, 5)]
        if not quick:
            knobs += [(float(rng.uniform(1, 9)), float(rng.uniform(1, 9))) for _ in range(2)]
        else:
            knobs = knobs[3:4]
        for d, n in knobs:
            train.append(Setting(t, c, round(d, 1) / 30.0, round(n, 1) / 10.0))
    if not quick:
        # the treble boost changes fastest near the top of the tone pot
        for t, c in combos:
            for d, n in [(2.5, 9.0), (7.0, 7.0), (8.5, 9.5), (4.0, 2.0)]:
                train.append(Setting(t, c, d / 30.0, n / 10.0))
    held = [Setting(0.0, 0.0, 7.5 / 30, 0.3), Setting(0.5, 0.0, 3.0 / 30, 0.8),
            Setting(0.0, 0.1, 6.0 / 30, 0.6), Setting(0.5, 0.1, 8.5 / 30, 0.4),
            Setting(0.0, 0.0, 2.0 / 30, 0.7), Setting(0.5, 0.1, 4.5 / 30, 0.15)]
    if quick:
        held = held[:3]
    return train, held


def _job(args):
    kind, index, setting, seed, guitar_s, synth_s, val, cache = args
    path = os.path.join(cache, "%s_%s_%d_%g_%g_%s.npz" % (kind, setting.label(), seed, guitar_s, synth_s, val))
    if os.path.exists(path):
        c = np.load(path)
        return kind, index, c["x"], c["y"], int(c["n_main"]), 0.0
    x = render_pool(seed, guitar_s, synth_s)
    parts = [x]
    if val is not None:
        v = render_pool(seed + 50000, *val)
        parts = [x, np.zeros(GAP, np.float32), v]
    full = np.concatenate(parts)
    t0 = time.time()
    y = simulate(setting, full.astype(np.float64)).astype(np.float32)
    np.savez(path, x=full, y=y, n_main=len(x))
    return kind, index, full, y, len(x), time.time() - t0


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    train, held = grid(args.quick)
    if args.quick:
        train_len, val_len, test_len = (1.5, 0.5), (0.4, 0.1), (0.8, 0.2)
    else:
        train_len, val_len, test_len = (15.0, 3.0), (2.5, 0.5), (6.5, 1.5)
    cache = os.path.join(args.work, "cache")
    os.makedirs(cache, exist_ok=True)
    jobs = [("train", i, s, 1000 + i, *train_len, val_len, cache) for i, s in enumerate(train)]
    jobs += [("test", i, s, 9000 + i, *test_len, None, cache) for i, s in enumerate(held)]
    clip = fixture_input(args.quick)
    fixture_settings = held[:3]
    t0 = time.time()
    with Pool(args.jobs) as pool:
        fixture_jobs = [pool.apply_async(simulate, (s, clip.astype(np.float64))) for s in fixture_settings]
        results = pool.map(_job, jobs)
        fixture_out = [j.get().astype(np.float32) for j in fixture_jobs]
    out = {}
    sim_seconds = 0.0
    for kind, i, x, y, n_main, dt in results:
        sim_seconds += dt
        if kind == "train":
            out["train_x_%d" % i], out["train_y_%d" % i] = x[:n_main], y[:n_main]
            out["val_x_%d" % i], out["val_y_%d" % i] = x[n_main + GAP:], y[n_main + GAP:]
        else:
            out["test_x_%d" % i], out["test_y_%d" % i] = x, y
    out["fixture_x"] = clip
    for k, y in enumerate(fixture_out):
        out["fixture_y_%d" % k] = y
    np.savez(os.path.join(args.work, "data.npz"), **out)
    meta = {
        "train": [s.conditioning() for s in train],
        "held_out": [s.conditioning() for s in held],
        "fixture": [s.conditioning() for s in fixture_settings],
        "train_labels": [s.label() for s in train],
        "held_labels": [s.label() for s in held],
        "seconds": {"train": train_len, "val": val_len, "test": test_len},
        "wall_seconds": time.time() - t0,
        "sim_seconds": sim_seconds,
        "reused_jobs": sum(1 for r in results if r[5] == 0.0),
    }
    with open(os.path.join(args.work, "data.json"), "w") as f:
        json.dump(meta, f, indent=1)
    print("data: %d training settings, %d held out, %.1f s wall" % (len(train), len(held), meta["wall_seconds"]))


if __name__ == "__main__":
    main()
