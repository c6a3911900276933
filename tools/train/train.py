"""Trains the overdrive network on the simulated knob grid.

Truncated backpropagation through time: each sequence starts from the
trained initial state, the first chunk carries a warm-up whose samples are
not scored, later chunks continue from the detached state. Loss, on the
error after the plug-in's 5 Hz high-pass: ESR + pre-emphasised ESR + a DC
term on the raw error's mean.
"""
import argparse
import json
import math
import os
import time

import numpy as np
import torch

import lstm_native
from evaluate import HP_G, PRE_EMPHASIS, highpass, idle_dc, pre_emphasis, score_sets
from model import HISTORY, OverdriveNet, forward_native, input_vectors, make_odd, odd_error


def load(work):
    data = np.load(os.path.join(work, "data.npz"))
    with open(os.path.join(work, "data.json")) as f:
        meta = json.load(f)
    train = [(data["train_x_%d" % i], data["train_y_%d" % i], p) for i, p in enumerate(meta["train"])]
    val = [(data["val_x_%d" % i], data["val_y_%d" % i], p) for i, p in enumerate(meta["train"])]
    return train, val, meta


class Targets:
    """Per training clip: the circuit output after the 5 Hz high-pass, its
    pre-emphasised form, and the mean powers of both over the whole clip."""

    def __init__(self, train):
        self.hp = [highpass(y) for _, y, _ in train]
        self.pre = [pre_emphasis(h) for h in self.hp]
        self.e_hp = [float(np.mean(h ** 2)) for h in self.hp]
        self.e_pre = [float(np.mean(p ** 2)) for p in self.pre]


def batches(train, targets, seg, skip, batch, rng, floor):
    """Yields (x [B, 8 + seg], y [B, seg], params [B, 4], den_hp [B], den_pre [B])
    over one epoch, each sequence with a random polarity (the circuit is odd:
    negated input, negated output). The denominators are the scored part's
    own power after the high-pass (plain and pre-emphasised) plus `floor`
    times the setting's power, so that quiet passages count nearly as much
    as loud ones and silence is scored against a fixed scale."""
    items = []
    for k, (x, _, _) in enumerate(train):
        off = int(rng.integers(HISTORY, HISTORY + seg))
        items += [(k, s) for s in range(off, len(x) - seg + 1, seg)]
    order = rng.permutation(len(items))
    for b in range(0, len(order) - batch + 1, batch):
        sel = [items[i] for i in order[b:b + batch]]
        sign = rng.choice([-1.0, 1.0], len(sel)).astype(np.float32)
        xs = np.stack([train[k][0][s - HISTORY:s + seg] for k, s in sel]) * sign[:, None]
        ys = np.stack([train[k][1][s:s + seg] for k, s in sel]) * sign[:, None]
        ps = np.array([train[k][2] for k, _ in sel], np.float32)
        d_hp = np.array([np.mean(targets.hp[k][s + skip:s + seg] ** 2) + floor * targets.e_hp[k]
                         for k, s in sel], np.float32)
        d_pre = np.array([np.mean(targets.pre[k][s + skip:s + seg] ** 2) + floor * targets.e_pre[k]
                          for k, s in sel], np.float32)
        yield tuple(torch.from_numpy(np.ascontiguousarray(a)) for a in (xs, ys, ps, d_hp, d_pre))


class ChunkFilters:
    """The 5 Hz high-pass and the pre-emphasis over a chunk of the error, as
    matrix products, with their state carried from chunk to chunk."""

    def __init__(self):
        self.mats = {}

    def mat(self, n):
        if n not in self.mats:
            k = torch.arange(n, dtype=torch.float64)
            lag = k[:, None] - k[None, :]
            L = torch.where(lag >= 0, HP_G ** lag.clamp_min(0), torch.zeros(()))
            self.mats[n] = ((HP_G * L).t().float().contiguous(),
                            (HP_G ** (k + 1)).float())
        return self.mats[n]

    def __call__(self, e, state):
        """e: [B, n] error; state: (last error, last high-passed, last
        pre-emphasis input) per sequence. Returns (hp, pre, new state)."""
        e_last, hp_last, _ = state
        LT, decay = self.mat(e.shape[1])
        d = e - torch.cat([e_last[:, None], e[:, :-1]], 1)
        hp = d @ LT + hp_last[:, None] * decay
        pre = hp - PRE_EMPHASIS * torch.cat([hp_last[:, None], hp[:, :-1]], 1)
        return hp, pre, (e[:, -1].detach(), hp[:, -1].detach(), None)


def val_score(net, val):
    s = score_sets(net, val)
    return [r["hp"] for r in s], [r["raw"] for r in s]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--batch", type=int, default=64)
    ap.add_argument("--chunk", type=int, default=1024)
    ap.add_argument("--chunks", type=int, default=16)
    ap.add_argument("--warmup", type=int, default=1024)
    ap.add_argument("--lr", type=float, default=1e-3)
    ap.add_argument("--floor", type=float, default=1e-2, help="silence scale, relative to the setting's power")
    ap.add_argument("--dc-weight", type=float, default=1.0)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--resume", default=None, help="a .npy table, or engine for the engine's current table")
    ap.add_argument("--odd", action="store_true",
                    help="keep the table exactly odd-symmetric (paired units; see model.make_odd)")
    args = ap.parse_args()

    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    lstm_native.init(os.path.join(args.work, "build"), args.threads)
    train, val, meta = load(args.work)
    targets = Targets(train)
    filters = ChunkFilters()
    net = OverdriveNet(seed=args.seed)
    if args.resume == "engine":   # start from the table the engine has now
        from assess import table_from_cpp
        net.load_table(table_from_cpp())
    elif args.resume:
        net.load_table(np.load(args.resume))
    if args.odd:
        make_odd(net)
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    rng = np.random.default_rng(args.seed)
    seg = args.warmup + args.chunk * args.chunks
    batch = min(args.batch, sum((len(x) - HISTORY) // seg for x, _, _ in train))
    budget = args.minutes * 60.0
    t0 = time.time()
    best = (math.inf, net.to_table(), -1)
    if args.resume:   # the starting table competes too
        v0, _ = val_score(net, val)
        best = (float(np.mean(v0)), net.to_table(), 0)
        print("start  val hp %.4f (max %.4f)" % (best[0], float(np.max(v0))), flush=True)
    log = []
    epoch = 0
    updates = 0
    while time.time() - t0 < budget:
        epoch += 1
        losses = []
        for xb, yb, pb, dh, dp in batches(train, targets, seg, args.warmup, batch, rng, args.floor):
            state = net.initial_state(xb.shape[0])
            fstate = (torch.zeros(xb.shape[0]), torch.zeros(xb.shape[0]), None)
            pos = 0
            for c in range(args.chunks):
                frac = min((time.time() - t0) / budget, 1.0)
                lr = args.lr * (0.02 + 0.98 * 0.5 * (1 + math.cos(math.pi * frac)))
                for g in opt.param_groups:
                    g["lr"] = lr
                n = args.chunk + (args.warmup if c == 0 else 0)
                X = input_vectors(xb[:, pos:pos + HISTORY + n], pb)
                y, state = forward_native(net, X, state)
                skip = args.warmup if c == 0 else 0
                e = y - yb[:, pos:pos + n]
                hp, pre, fstate = filters(e, fstate)
                e, hp, pre = e[:, skip:], hp[:, skip:], pre[:, skip:]
                loss = ((hp ** 2).mean(1) / dh + (pre ** 2).mean(1) / dp
                        + args.dc_weight * e.mean(1) ** 2 / dh).mean()
                opt.zero_grad()
                loss.backward()
                if args.odd:
                    make_odd(net, grads=True)
                torch.nn.utils.clip_grad_norm_(net.parameters(), 1.0)
                opt.step()
                if args.odd:
                    make_odd(net)   # rounding drift only
                updates += 1
                losses.append(loss.item())
                state = tuple(s.detach() for s in state)
                pos += n
            if time.time() - t0 >= budget:
                break
        v, v_raw = val_score(net, val)
        dc = float(np.max(np.abs(idle_dc(net, [p for _, _, p in train[::4]]))))
        mean_v = float(np.mean(v))
        if mean_v < best[0]:
            best = (mean_v, net.to_table(), epoch)
        entry = {"epoch": epoch, "minutes": (time.time() - t0) / 60, "updates": updates,
                 "train_loss": float(np.mean(losses)) if losses else None, "val_hp_esr": mean_v,
                 "val_hp_max": float(np.max(v)), "val_raw_esr": float(np.mean(v_raw)), "train_idle_dc": dc,
                 "odd_error": odd_error(net)}
        log.append(entry)
        print("epoch %d  %.1f min  updates %d  loss %.4f  val hp %.4f (max %.4f) raw %.4f  idle dc %.4f" % (
            epoch, entry["minutes"], updates, entry["train_loss"] or 0, mean_v, entry["val_hp_max"],
            entry["val_raw_esr"], dc), flush=True)
        np.save(os.path.join(args.work, "weights_latest.npy"), net.to_table())
        np.save(os.path.join(args.work, "weights_best.npy"), best[1])
    net.load_table(best[1])
    v, v_raw = val_score(net, val)
    result = {"best_epoch": best[2], "val_hp_esr": v, "val_raw_esr": v_raw,
              "minutes": (time.time() - t0) / 60, "epochs": epoch, "updates": updates,
              "log": log, "args": vars(args)}
    with open(os.path.join(args.work, "train.json"), "w") as f:
        json.dump(result, f, indent=1)
    np.save(os.path.join(args.work, "weights.npy"), best[1])
    print("validation after the high-pass: mean %.4f max %.4f" % (np.mean(v), np.max(v)))


if __name__ == "__main__":
    main()
