"""Error-to-signal ratio of the network against the circuit.

Protocol: the network starts from its trained initial state, settles on
24,000 samples of silence at the setting's conditioning values (as the
engine does at every reset), then runs the clip; the ESR covers the clip.
"""
import numpy as np
import torch

from model import HISTORY, forward_native, input_vectors

SETTLE = 24000


def run_settled(net, xs, params):
    """xs: [B, T] float32 clips; params: [B, 4]. Returns outputs [B, T]."""
    xs = torch.as_tensor(np.asarray(xs, np.float32))
    params = torch.as_tensor(np.asarray(params, np.float32))
    B = xs.shape[0]
    with torch.no_grad():
        state = net.initial_state(B)
        silence = torch.zeros(B, HISTORY + SETTLE)
        _, state = forward_native(net, input_vectors(silence, params), state)
        x = torch.cat([torch.zeros(B, HISTORY), xs], 1)
        y, _ = forward_native(net, input_vectors(x, params), state)
    return y.numpy()


def esr(pred, target):
    pred = np.asarray(pred, np.float64)
    target = np.asarray(target, np.float64)
    return float(np.sum((pred - target) ** 2) / max(np.sum(target ** 2), 1e-20))
