"""Trains the overdrive network on the simulated knob grid.

Truncated backpropagation through time: each sequence starts from the
trained initial state, the first chunk carries a warm-up whose samples are
not scored, later chunks continue from the detached state. Loss: ESR.
"""
import argparse
import json
import math
import os
import time

import numpy as np
import torch

import lstm_native
from evaluate import esr, run_settled
from model import HISTORY, OverdriveNet, forward_native, input_vectors


def load(work):
    data = np.load(os.path.join(work, "data.npz"))
    with open(os.path.join(work, "data.json")) as f:
        meta = json.load(f)
    train = [(data["train_x_%d" % i], data["train_y_%d" % i], p) for i, p in enumerate(meta["train"])]
    val = [(data["val_x_%d" % i], data["val_y_%d" % i], p) for i, p in enumerate(meta["train"])]
    test = [(data["test_x_%d" % i], data["test_y_%d" % i], p) for i, p in enumerate(meta["held_out"])]
    return train, val, test, meta


def batches(train, seg, batch, rng):
    """Yields (x [B, 8 + seg], y [B, seg], params [B, 4], energy [B]) over one
    epoch; energy is the mean square of the circuit output of each sequence's
    setting, so that quiet settings (dark tone, tight) weigh as much as loud ones."""
    items = []
    energy = [float(np.mean(y.astype(np.float64) ** 2)) for _, y, _ in train]
    for k, (x, _, _) in enumerate(train):
        off = int(rng.integers(HISTORY, HISTORY + seg))
        items += [(k, s) for s in range(off, len(x) - seg + 1, seg)]
    order = rng.permutation(len(items))
    for b in range(0, len(order) - batch + 1, batch):
        sel = [items[i] for i in order[b:b + batch]]
        xs = np.stack([train[k][0][s - HISTORY:s + seg] for k, s in sel])
        ys = np.stack([train[k][1][s:s + seg] for k, s in sel])
        ps = np.array([train[k][2] for k, _ in sel], np.float32)
        es = np.array([energy[k] for k, _ in sel], np.float32)
        yield torch.from_numpy(xs), torch.from_numpy(ys), torch.from_numpy(ps), torch.from_numpy(es)


def esr_loss(pred, target, energy):
    """Mean over sequences of the error power relative to the setting's signal power."""
    return (((pred - target) ** 2).mean(1) / energy).mean()


def evaluate(net, sets):
    xs = np.stack([x for x, _, _ in sets])
    ps = np.array([p for _, _, p in sets], np.float32)
    out = run_settled(net, xs, ps)
    return [esr(o, y) for o, (_, y, _) in zip(out, sets)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--batch", type=int, default=128)
    ap.add_argument("--chunk", type=int, default=1024)
    ap.add_argument("--chunks", type=int, default=16)
    ap.add_argument("--warmup", type=int, default=1024)
    ap.add_argument("--lr", type=float, default=4e-3)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--resume", default=None)
    args = ap.parse_args()

    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    lstm_native.init(os.path.join(args.work, "build"), args.threads)
    train, val, test, meta = load(args.work)
    net = OverdriveNet(seed=args.seed)
    if args.resume:
        net.load_table(np.load(args.resume))
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    rng = np.random.default_rng(args.seed)
    seg = args.warmup + args.chunk * args.chunks
    batch = min(args.batch, sum((len(x) - HISTORY) // seg for x, _, _ in train))
    budget = args.minutes * 60.0
    t0 = time.time()
    best = (math.inf, net.to_table(), -1)
    log = []
    epoch = 0
    updates = 0
    while time.time() - t0 < budget:
        epoch += 1
        losses = []
        for xb, yb, pb, eb in batches(train, seg, batch, rng):
            state = net.initial_state(xb.shape[0])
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
                loss = esr_loss(y[:, skip:], yb[:, pos + skip:pos + n], eb)
                opt.zero_grad()
                loss.backward()
                torch.nn.utils.clip_grad_norm_(net.parameters(), 1.0)
                opt.step()
                updates += 1
                losses.append(loss.item())
                state = tuple(s.detach() for s in state)
                pos += n
            if time.time() - t0 >= budget:
                break
        v = evaluate(net, val)
        mean_v = float(np.mean(v))
        if mean_v < best[0]:
            best = (mean_v, net.to_table(), epoch)
        entry = {"epoch": epoch, "minutes": (time.time() - t0) / 60, "updates": updates,
                 "train_esr": float(np.mean(losses)) if losses else None, "val_esr": mean_v,
                 "val_max": float(np.max(v))}
        log.append(entry)
        print("epoch %d  %.1f min  updates %d  train %.4f  val %.4f (max %.4f)" % (
            epoch, entry["minutes"], updates, entry["train_esr"] or 0, mean_v, entry["val_max"]),
            flush=True)
        np.save(os.path.join(args.work, "weights_latest.npy"), net.to_table())
        np.save(os.path.join(args.work, "weights_best.npy"), best[1])
    net.load_table(best[1])
    test_esr = evaluate(net, test)
    val_esr = evaluate(net, val)
    result = {"best_epoch": best[2], "val_esr": val_esr, "test_esr": test_esr,
              "test_mean": float(np.mean(test_esr)), "test_max": float(np.max(test_esr)),
              "minutes": (time.time() - t0) / 60, "epochs": epoch, "updates": updates,
              "log": log, "args": vars(args)}
    with open(os.path.join(args.work, "train.json"), "w") as f:
        json.dump(result, f, indent=1)
    np.save(os.path.join(args.work, "weights.npy"), best[1])
    print("held-out ESR: mean %.4f max %.4f" % (result["test_mean"], result["test_max"]))


if __name__ == "__main__":
    main()
