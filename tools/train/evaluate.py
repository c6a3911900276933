"""How the network is scored against the circuit.

Protocol: the network starts from its trained initial state, settles on
24,000 samples of silence at the setting's conditioning values (as the
engine does at every reset), then runs the clip; the circuit clip starts
from rest. Scores: ESR raw and after the plug-in's 5 Hz high-pass (run over
the settling as well, as in the plug-in), each with and without a
first-order pre-emphasis; idle DC; harmonic levels of a steady tone.
"""
import numpy as np
import torch
from scipy.signal import lfilter

from model import HISTORY, forward_native, input_vectors

SETTLE = 24000
RATE = 48000.0
HP_OMEGA = 2 * np.pi * 5.0
HP_G = 1.0 / (HP_OMEGA / RATE + 1.0)   # the plug-in's output high-pass
PRE_EMPHASIS = 0.85


def highpass(x, axis=-1):
    """y[n] = g (x[n] - x[n-1]) + g y[n-1], from rest."""
    return lfilter([HP_G, -HP_G], [1.0, -HP_G], np.asarray(x, np.float64), axis=axis)


def pre_emphasis(x, axis=-1):
    return lfilter([1.0, -PRE_EMPHASIS], [1.0], np.asarray(x, np.float64), axis=axis)


def run_settled(net, xs, params, with_settle=False):
    """xs: [B, T] float32 clips; params: [B, 4]. Returns outputs [B, T]
    (or [B, SETTLE + T] with the settling output in front)."""
    xs = torch.as_tensor(np.asarray(xs, np.float32))
    params = torch.as_tensor(np.asarray(params, np.float32))
    B = xs.shape[0]
    with torch.no_grad():
        state = net.initial_state(B)
        silence = torch.zeros(B, HISTORY + SETTLE)
        y0, state = forward_native(net, input_vectors(silence, params), state)
        x = torch.cat([torch.zeros(B, HISTORY), xs], 1)
        y, _ = forward_native(net, input_vectors(x, params), state)
    if with_settle:
        return torch.cat([y0, y], 1).numpy()
    return y.numpy()


def esr(pred, target):
    pred = np.asarray(pred, np.float64)
    target = np.asarray(target, np.float64)
    return float(np.sum((pred - target) ** 2) / max(np.sum(target ** 2), 1e-20))


def scores(pred_full, target):
    """pred_full: network output over settling + clip; target: circuit clip.
    Returns the four ESRs: raw, raw_pre, hp, hp_pre."""
    pred = pred_full[SETTLE:]
    p_hp = highpass(pred_full)[SETTLE:]
    t_hp = highpass(target)
    return {"raw": esr(pred, target), "raw_pre": esr(pre_emphasis(pred), pre_emphasis(target)),
            "hp": esr(p_hp, t_hp), "hp_pre": esr(pre_emphasis(p_hp), pre_emphasis(t_hp))}


def score_sets(net, sets):
    """sets: list of (x, y, params). Returns a list of score dicts."""
    out = []
    for b in range(0, len(sets), 32):
        part = sets[b:b + 32]
        n = max(len(x) for x, _, _ in part)
        xs = np.zeros((len(part), n), np.float32)
        for k, (x, _, _) in enumerate(part):
            xs[k, :len(x)] = x
        ys = run_settled(net, xs, [p for _, _, p in part], with_settle=True)
        for k, (x, y, _) in enumerate(part):
            out.append(scores(ys[k, :SETTLE + len(x)], y))
    return out


def idle_dc(net, params, seconds=1.0):
    """Mean network output on silence after the settling (the circuit gives 0)."""
    n = int(seconds * RATE)
    ys = run_settled(net, np.zeros((len(params), n), np.float32), params)
    return [float(np.mean(y[n // 2:])) for y in ys]


def harmonics(y, freq, count=6, rate=RATE):
    """Amplitudes of harmonics 1..count over the second half of y."""
    y = np.asarray(y, np.float64)
    seg = y[len(y) // 2:]
    period = rate / freq
    n = int(len(seg) // period * period)
    seg = seg[:n]
    t = np.arange(n)
    return [float(2 * np.abs(np.sum(seg * np.exp(-2j * np.pi * freq * k * t / rate))) / n)
            for k in range(1, count + 1)]
