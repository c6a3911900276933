"""What the C++ MyModel outputs for a stream of blocks, step for step.

Mirrors construction (settling at the default targets), the one-pole
smoothing of the conditioning values, the block-wise input fade and the
per-sample output fade, all in single precision as the engine does them.
"""
import numpy as np
import torch

from model import HIDDEN, HISTORY, TAPS, forward_native

DEFAULT_TARGETS = np.array([0.0, 0.0, 0.033333335, 0.5], np.float32)
SETTLE = 24000
FADE = 8192
RATE = 48000.0


def _settled_state(net):
    """State after construction: 24,000 zero samples at the default targets."""
    X = torch.zeros(1, SETTLE, HISTORY + 1 + 4)
    X[0, :, HISTORY + 1:] = torch.from_numpy(DEFAULT_TARGETS)
    with torch.no_grad():
        state = net.initial_state(1)
        state = (*state[:4], torch.zeros(1, TAPS - 1, HIDDEN))  # history buffer cleared
        _, state = forward_native(net, X, state)
    return state


def _trajectory(targets, n):
    """Smoothed conditioning values for n samples after construction."""
    coeff = np.float32(4.8 / RATE)
    cur = DEFAULT_TARGETS.copy()
    tgt = np.asarray(targets, np.float32)
    out = np.empty((n, 4), np.float32)
    for i in range(n):
        d = tgt - cur
        move = np.abs(d.astype(np.float64)) > 1e-5
        cur = np.where(move, cur + d * coeff, cur).astype(np.float32)
        out[i] = cur
    return out


def input_vectors(x, targets, blocks):
    """Per-step input vectors and output fade weights for blocks after construction."""
    x = np.asarray(x, np.float32)
    n = len(x)
    assert sum(blocks) == n
    params = _trajectory(targets, n)
    faded = np.empty(n, np.float32)
    out_w = np.ones(n, np.float64)
    counter = 0
    pos = 0
    for b in blocks:
        w_in = np.float32(min(max(np.float32(counter) / np.float32(FADE), 0.0), 1.0)) if counter < FADE else None
        for i in range(b):
            if w_in is not None:
                faded[pos + i] = np.float32(x[pos + i] * w_in)
            else:
                faded[pos + i] = x[pos + i]
            if counter < FADE:
                out_w[pos + i] = float(np.float32(min(max(np.float32(counter) / np.float32(FADE), 0.0), 1.0)))
                counter += 1
        pos += b
    padded = np.concatenate([np.zeros(HISTORY, np.float32), faded])
    frames = np.lib.stride_tricks.sliding_window_view(padded, HISTORY + 1)[:n]
    X = np.concatenate([frames, params], 1).astype(np.float32)
    return X, out_w


def run(net, x, targets, blocks):
    """Output of a freshly built model whose targets are set to `targets`
    before it processes x in the given block sizes."""
    X, out_w = input_vectors(x, targets, blocks)
    state = _settled_state(net)
    with torch.no_grad():
        y, _ = forward_native(net, torch.from_numpy(X).unsqueeze(0), state)
    return y[0].double().numpy() * out_w


def run_eager(net, x, targets, blocks, steps):
    """The first `steps` outputs of `run`, with the recurrence in plain torch."""
    X, out_w = input_vectors(x, targets, blocks)
    X = torch.from_numpy(X[:steps]).unsqueeze(0)
    h0, c0, h1, c1, hist = _settled_state(net)
    w0h = net.w0[:, 13:].t()
    w1x, w1h = net.w1[:, :HIDDEN].t(), net.w1[:, HIDDEN:].t()
    outs = []
    with torch.no_grad():
        proj = X @ net.w0[:, :13].t() + net.b0
        for t in range(steps):
            h0, c0 = net._cell(proj[:, t] + h0 @ w0h, c0)
            h1, c1 = net._cell(h0 @ w1x + h1 @ w1h + net.b1, c1)
            outs.append(h1)
        full = torch.cat([hist, torch.stack(outs, 1)], 1)
        win = full.unfold(1, TAPS, 1)
        y = (win * net.head_w).sum((2, 3)) + net.head_b
    return y[0].double().numpy() * out_w[:steps]

