"""Scores a weight table on every held-out set; writes a json record.

Sets (from make_data.py): main (mixed material and levels), quiet (-40 and
-50 dBFS), hot (clipped 0 dBFS input), d10 (Drive 10, mid Tone); ESR raw
and after the 5 Hz high-pass, each with and without pre-emphasis. Also the
idle DC over a grid of settings and the harmonics of a steady tone next to
the circuit's.
"""
import argparse
import json
import os
import re

import numpy as np
import torch

import lstm_native
from evaluate import harmonics, idle_dc, run_settled, score_sets
from model import WEIGHT_COUNT, OverdriveNet

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEIGHTS_CPP = os.path.join(ROOT, "engine", "model", "my_model_weights.cpp")
SCORED_SETS = ("main", "quiet", "hot", "d10")
DC_DRIVE = (0.0, 2.5, 5.0, 7.5, 10.0)
DC_TONE = (0.0, 2.5, 5.0, 7.5, 10.0)


def table_from_cpp(path=WEIGHTS_CPP):
    """The weight table as written into the C++ source."""
    text = open(path).read()
    body = text[text.index("{") + 1:text.rindex("}")]
    vals = [float(v) for v in re.findall(r"[-+]?[0-9.]+(?:e[-+]?[0-9]+)?(?=f)", body)]
    assert len(vals) == WEIGHT_COUNT, len(vals)
    return np.array(vals, np.float32)


def dc_grid():
    return [[t, c, d / 30.0, n / 10.0] for t in (0.0, 0.5) for c in (0.0, 0.1)
            for d in DC_DRIVE for n in DC_TONE]


def assess(net, data, meta):
    out = {"sets": {}}
    for name in SCORED_SETS:
        entries = meta["sets"].get(name, [])
        sets = [(data["%s_x_%d" % (name, k)], data["%s_y_%d" % (name, k)], e["setting"])
                for k, e in enumerate(entries)]
        res = score_sets(net, sets) if sets else []
        rows = [dict(e, **r) for e, r in zip(entries, res)]
        summary = {m: {"mean": float(np.mean([r[m] for r in rows])), "max": float(np.max([r[m] for r in rows]))}
                   for m in ("raw", "raw_pre", "hp", "hp_pre")} if rows else {}
        out["sets"][name] = {"clips": rows, "summary": summary}
    grid = dc_grid()
    dc = idle_dc(net, grid)
    out["idle_dc"] = [{"setting": s, "dc": v} for s, v in zip(grid, dc)]
    out["idle_dc_max"] = float(np.max(np.abs(dc)))
    tones = meta["sets"].get("tone", [])
    freq = meta["tone"]["freq"]
    xs = np.stack([data["tone_x_%d" % k] for k in range(len(tones))]) if tones else None
    rows = []
    if tones:
        ys = run_settled(net, xs, [e["setting"] for e in tones])
        for k, e in enumerate(tones):
            hn = harmonics(ys[k], freq)
            hc = harmonics(data["tone_y_%d" % k], freq)
            db = lambda h: [float(20 * np.log10(max(v, 1e-12) / h[0])) for v in h[1:]]
            rows.append(dict(e, net_db=db(hn), circuit_db=db(hc),
                             net_even_db=float(max(db(hn)[0], db(hn)[2], db(hn)[4])),
                             circuit_even_db=float(max(db(hc)[0], db(hc)[2], db(hc)[4])),
                             net_h1=hn[0], circuit_h1=hc[0]))
    out["tone"] = rows
    out["even_worst_db"] = float(max(r["net_even_db"] for r in rows)) if rows else None
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--weights", default=None, help=".npy table (default: the engine's C++ table)")
    ap.add_argument("--out", required=True)
    ap.add_argument("--threads", type=int, default=6)
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    lstm_native.init(os.path.join(args.work, "build"), args.threads)
    table = np.load(args.weights) if args.weights else table_from_cpp()
    net = OverdriveNet()
    net.load_table(table)
    data = np.load(os.path.join(args.work, "data.npz"))
    with open(os.path.join(args.work, "data.json")) as f:
        meta = json.load(f)
    res = assess(net, data, meta)
    with open(args.out, "w") as f:
        json.dump(res, f, indent=1)
    s = res["sets"]
    for name in SCORED_SETS:
        if s[name]["summary"]:
            h = s[name]["summary"]["hp"]
            print("assess %-5s hp ESR mean %.4f max %.4f" % (name, h["mean"], h["max"]))
    print("assess idle DC max %.4g, even harmonics worst %s dB" % (res["idle_dc_max"], res["even_worst_db"]))


if __name__ == "__main__":
    main()
