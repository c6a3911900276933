"""The recurrent core as a native kernel behind a torch autograd Function.

PyTorch's per-op overhead makes a Python loop over 48,000 steps a second far
too slow on a CPU; the kernel runs the same cell arithmetic (fast tanh and
fast sigmoid, gates i, f, g, o) and its exact gradient in C++.
"""
import ctypes
import os
import subprocess

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "lstm_kernel.cpp")
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))  # includes name files from the repository root
_lib = None
THREADS = 6


def _load(build_dir):
    global _lib
    if _lib is not None:
        return _lib
    os.makedirs(build_dir, exist_ok=True)
    so = os.path.join(build_dir, "liblstm_kernel.so")
    if not os.path.exists(so) or os.path.getmtime(so) < os.path.getmtime(SOURCE):
        subprocess.run(["g++", "-O3", "-march=native", "-ffp-contract=off", "-fopenmp",
                        "-shared", "-fPIC", "-I", ROOT, "-o", so, SOURCE], check=True)
    lib = ctypes.CDLL(so)
    f = ctypes.c_void_p
    lib.velkor_forward.argtypes = [ctypes.c_int, ctypes.c_int] + [f] * 8
    lib.velkor_backward.argtypes = [ctypes.c_int, ctypes.c_int] + [f] * 10 + [ctypes.c_int]
    lib.velkor_cache_floats_per_step.restype = ctypes.c_int
    _lib = lib
    return lib


def init(build_dir, threads=6):
    global THREADS
    THREADS = threads
    os.environ.setdefault("OMP_NUM_THREADS", str(threads))
    _load(build_dir)


def _ptr(t):
    return ctypes.c_void_p(t.data_ptr())


def _c(t):
    return t.detach().contiguous().float()


class LSTMChunk(torch.autograd.Function):
    """(X [B,T,13], W0, b0, W1, b1, state0 [B,4,12]) -> (H1 [B,T,12], state [B,4,12])."""

    @staticmethod
    def forward(ctx, X, W0, b0, W1, b1, state0):
        lib = _lib
        X, W0c, b0c, W1c, b1c = _c(X), _c(W0), _c(b0), _c(W1), _c(b1)
        B, T, _ = X.shape
        s0 = _c(state0).clone()
        state = s0.clone()
        out = torch.empty(B, T, 12)
        need = ctx.needs_input_grad[1] or ctx.needs_input_grad[5]
        cache = torch.empty(B, T, lib.velkor_cache_floats_per_step()) if need else None
        lib.velkor_forward(B, T, _ptr(X), _ptr(W0c), _ptr(b0c), _ptr(W1c), _ptr(b1c),
                           _ptr(state), _ptr(out), _ptr(cache) if need else None)
        if need:
            ctx.save_for_backward(W0c, W1c, s0, cache)
        return out, state

    @staticmethod
    def backward(ctx, dout, dstate):
        W0, W1, s0, cache = ctx.saved_tensors
        B, T = cache.shape[0], cache.shape[1]
        dout = torch.zeros(B, T, 12) if dout is None else _c(dout)
        ds = torch.zeros(B, 4, 12) if dstate is None else _c(dstate).clone()
        dW0 = torch.zeros_like(W0)
        db0 = torch.zeros(W0.shape[0])
        dW1 = torch.zeros_like(W1)
        db1 = torch.zeros(W1.shape[0])
        _lib.velkor_backward(B, T, _ptr(W0), _ptr(W1), _ptr(s0), _ptr(cache), _ptr(dout),
                             _ptr(ds), _ptr(dW0), _ptr(db0), _ptr(dW1), _ptr(db1), THREADS)
        return None, dW0, db0, dW1, db1, ds
