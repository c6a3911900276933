"""Checks the native kernel against the plain-torch network: outputs, final
states and every parameter gradient, on a small random batch."""
import argparse
import sys

import torch

import lstm_native
from model import OverdriveNet, forward_native, input_vectors


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    torch.set_num_threads(2)
    lstm_native.init(args.work + "/build", 2)
    torch.manual_seed(0)
    net = OverdriveNet(seed=3)
    with torch.no_grad():
        for p in (net.h0, net.c0, net.h1, net.c1):
            p.normal_(0, 0.1)
    B, T = 5, 300
    x = torch.randn(B, T + 8) * 0.3
    params = torch.rand(B, 4)
    target = torch.randn(B, T)

    def loss_of(y, state):
        return ((y - target) ** 2).mean() + 0.1 * (state[2] ** 2).sum()

    y_ref, s_ref = net(x, params, net.initial_state(B))
    g_ref = torch.autograd.grad(loss_of(y_ref, s_ref), list(net.parameters()))
    y_nat, s_nat = forward_native(net, input_vectors(x, params), net.initial_state(B))
    g_nat = torch.autograd.grad(loss_of(y_nat, s_nat), list(net.parameters()))

    failures = []
    out_diff = (y_ref - y_nat).abs().max().item()
    state_diff = max((a - b).abs().max().item() for a, b in zip(s_ref, s_nat))
    if out_diff > 1e-6 or state_diff > 1e-6:
        failures.append("forward differs: output %.2e, state %.2e" % (out_diff, state_diff))
    for (name, _), a, b in zip(net.named_parameters(), g_ref, g_nat):
        rel = ((a - b).norm() / a.norm().clamp_min(1e-12)).item()
        if rel > 1e-4:
            failures.append("gradient of %s differs: relative %.2e" % (name, rel))
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("kernel check: forward max diff %.1e, all gradients match" % max(out_diff, state_diff))


if __name__ == "__main__":
    main()
