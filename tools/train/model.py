"""The overdrive network in PyTorch, computing what the C++ MyModel computes.

Per sample: input vector [8 previous inputs, current input, tight, clipping,
drive, tone] -> LSTM(13 -> 12) -> LSTM(12 -> 12) -> hidden state history;
the output is a causal 4-tap convolution with bias over that history.
Gates in the order i, f, g, o; the cell uses the rational fast tanh and
fast sigmoid = (fast_tanh(x / 2) + 1) / 2.
"""
import numpy as np
import torch
from torch import nn

HISTORY = 8
PARAMS = 4
INPUTS = HISTORY + 1 + PARAMS   # 13
HIDDEN = 12
TAPS = 4
WEIGHT_COUNT = (4 * HIDDEN * (INPUTS + HIDDEN) + 6 * HIDDEN) \
    + (4 * HIDDEN * (2 * HIDDEN) + 6 * HIDDEN) + HIDDEN * TAPS + 1  # 2545


def fast_tanh(x):
    a = x.abs()
    q = x * x
    n = (a * 0.82122666 + 0.89322984) * q
    n = n + (a * 2.4555075 + 2.4555075)
    n = n * x
    d = (x * 0.8146427) * a + x
    d = d.abs() * (q + 2.4450665) + 2.4450665
    return n / d


def _gate_scale():
    s = torch.full((4 * HIDDEN,), 0.5)
    s[2 * HIDDEN:3 * HIDDEN] = 1.0
    return s


class OverdriveNet(nn.Module):
    def __init__(self, seed=0):
        super().__init__()
        g = torch.Generator().manual_seed(seed)
        k0 = 1.0 / np.sqrt(HIDDEN)

        def uni(*shape, k=k0):
            return nn.Parameter((torch.rand(*shape, generator=g) * 2 - 1) * k)

        self.w0 = uni(4 * HIDDEN, INPUTS + HIDDEN)
        self.b0 = uni(4 * HIDDEN)
        self.h0 = nn.Parameter(torch.zeros(HIDDEN))
        self.c0 = nn.Parameter(torch.zeros(HIDDEN))
        self.w1 = uni(4 * HIDDEN, 2 * HIDDEN)
        self.b1 = uni(4 * HIDDEN)
        self.h1 = nn.Parameter(torch.zeros(HIDDEN))
        self.c1 = nn.Parameter(torch.zeros(HIDDEN))
        with torch.no_grad():  # forget gates open at the start
            self.b0[HIDDEN:2 * HIDDEN] += 1.0
            self.b1[HIDDEN:2 * HIDDEN] += 1.0
        self.head_w = uni(HIDDEN, TAPS, k=0.1)  # [unit j, tap k]
        self.head_b = nn.Parameter(torch.zeros(1))
        self.register_buffer("scale", _gate_scale())

    def initial_state(self, batch):
        e = lambda p: p.unsqueeze(0).expand(batch, HIDDEN)
        return (e(self.h0), e(self.c0), e(self.h1), e(self.c1),
                torch.zeros(batch, TAPS - 1, HIDDEN))

    def _cell(self, z, c):
        t = fast_tanh(z * self.scale)
        s = (t + 1.0) * 0.5
        i = s[:, :HIDDEN]
        f = s[:, HIDDEN:2 * HIDDEN]
        gg = t[:, 2 * HIDDEN:3 * HIDDEN]
        o = s[:, 3 * HIDDEN:]
        c = i * gg + f * c
        return o * fast_tanh(c), c

    def forward(self, x, params, state):
        """x: [B, T + 8] input with 8 samples of lead history; params: [B, 4].
        Returns (y [B, T], new state)."""
        h0, c0, h1, c1, hist = state
        T = x.shape[1] - HISTORY
        frames = x.unfold(1, HISTORY + 1, 1)              # [B, T, 9]
        w0x = self.w0[:, :HISTORY + 1]
        w0p = self.w0[:, HISTORY + 1:INPUTS]
        w0h = self.w0[:, INPUTS:].t()
        w1x = self.w1[:, :HIDDEN].t()
        w1h = self.w1[:, HIDDEN:].t()
        proj = frames @ w0x.t() + (params @ w0p.t() + self.b0).unsqueeze(1)
        outs = []
        for p_t in proj.unbind(1):
            h0, c0 = self._cell(torch.addmm(p_t, h0, w0h), c0)
            h1, c1 = self._cell(torch.addmm(torch.addmm(self.b1, h0, w1x), h1, w1h), c1)
            outs.append(h1)
        hs = torch.cat([hist, torch.stack(outs, 1)], 1)   # [B, T + 3, 12]
        win = hs.unfold(1, TAPS, 1)                       # [B, T, 12, 4]
        y = (win * self.head_w).sum((2, 3)) + self.head_b
        return y, (h0, c0, h1, c1, hs[:, -(TAPS - 1):])

    # Weight table in the order the C++ model reads it.
    def to_table(self):
        parts = [self.w0.reshape(-1), self.b0, self.h0, self.c0,
                 self.w1.reshape(-1), self.b1, self.h1, self.c1,
                 self.head_w.reshape(-1), self.head_b]
        table = torch.cat([p.detach().float().reshape(-1) for p in parts]).numpy()
        assert table.size == WEIGHT_COUNT
        return table.astype(np.float32)

    def load_table(self, table):
        table = torch.as_tensor(np.asarray(table, dtype=np.float32))
        assert table.numel() == WEIGHT_COUNT
        pos = 0
        with torch.no_grad():
            for p in [self.w0, self.b0, self.h0, self.c0, self.w1, self.b1,
                      self.h1, self.c1, self.head_w, self.head_b]:
                n = p.numel()
                p.copy_(table[pos:pos + n].reshape(p.shape))
                pos += n


def _pair_perm():
    """Unit j pairs with unit j + 6."""
    return torch.cat([torch.arange(HIDDEN // 2, HIDDEN), torch.arange(HIDDEN // 2)])


def _mirror(net):
    """The parameters of the network whose response to -x is minus this
    network's response to x, units of a pair swapping roles: h -> -P h for
    both layers' states (P swaps the units of each pair), the i, f, o gates
    of a pair swapping and the g gate swapping with a sign change. A table
    equal to its mirror is exactly odd: y(-x) = -y(x), and 0 on silence."""
    P = _pair_perm()
    rows = torch.cat([P + k * HIDDEN for k in range(4)])      # same permutation in each gate block
    s = torch.ones(4 * HIDDEN)                                 # +1 for i, f, o; -1 for g
    s[2 * HIDDEN:3 * HIDDEN] = -1.0
    s = s[:, None]
    w0 = net.w0[rows]
    sig = HISTORY + 1
    w0 = torch.cat([-s * w0[:, :sig],                          # input samples are negated
                    s * w0[:, sig:INPUTS],                     # conditioning values are not
                    -s * w0[:, INPUTS:][:, P]], 1)             # layer-0 state h -> -P h
    w1 = -s * net.w1[rows][:, torch.cat([P, P + HIDDEN])]
    return {"w0": w0, "b0": s[:, 0] * net.b0[rows],
            "h0": -net.h0[P], "c0": -net.c0[P],
            "w1": w1, "b1": s[:, 0] * net.b1[rows],
            "h1": -net.h1[P], "c1": -net.c1[P],
            "head_w": net.head_w[P], "head_b": -net.head_b}


def make_odd(net, grads=False):
    """Projects the parameters (or their gradients) onto the odd-symmetric
    tables: the mean of each and its mirror."""
    with torch.no_grad():
        if grads:
            saved = {n: p.detach().clone() for n, p in net.named_parameters()}
            for n, p in net.named_parameters():
                p.copy_(p.grad if p.grad is not None else torch.zeros_like(p))
        m = _mirror(net)
        for n, p in net.named_parameters():
            p.copy_(0.5 * (p + m[n]))
        if grads:
            for n, p in net.named_parameters():
                if p.grad is not None:
                    p.grad.copy_(p)
                p.copy_(saved[n])


def odd_error(net):
    """Largest difference between the table and its mirror (0 if exactly odd)."""
    with torch.no_grad():
        m = _mirror(net)
        return max(float((p - m[n]).abs().max()) for n, p in net.named_parameters())


def input_vectors(x, params):
    """x: [B, T + 8] with 8 lead samples; params: [B, 4] or [B, T, 4].
    Returns the per-step input vectors [B, T, 13]."""
    frames = x.unfold(1, HISTORY + 1, 1)
    T = frames.shape[1]
    if params.dim() == 2:
        params = params.unsqueeze(1).expand(-1, T, -1)
    return torch.cat([frames, params], 2)


def forward_native(net, X, state):
    """Same as OverdriveNet.forward, with the recurrence in the native kernel.
    X: [B, T, 13] input vectors; state as from initial_state."""
    import lstm_native
    h0, c0, h1, c1, hist = state
    s0 = torch.stack([h0, c0, h1, c1], 1)
    hs, s = lstm_native.LSTMChunk.apply(X, net.w0, net.b0, net.w1, net.b1, s0)
    full = torch.cat([hist, hs], 1)
    win = full.unfold(1, TAPS, 1)
    y = (win * net.head_w).sum((2, 3)) + net.head_b
    return y, (s[:, 0], s[:, 1], s[:, 2], s[:, 3], full[:, -(TAPS - 1):])
