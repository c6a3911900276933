"""Runs the reference circuit in ngspice over a block of audio."""
import os
import subprocess
import tempfile

import numpy as np

from netlist import netlist

FS = 48000


def write_source(path, audio, fs=FS):
    t = np.arange(len(audio), dtype=np.float64) / fs
    np.savetxt(path, np.column_stack([t, audio.astype(np.float64)]), fmt="%.9g")


def read_raw(path):
    """Reads a binary ngspice raw file with real vectors; returns the last."""
    with open(path, "rb") as f:
        data = f.read()
    marker = b"Binary:\n"
    head_end = data.index(marker)
    header = data[:head_end].decode("latin-1").splitlines()
    n_vars = n_points = None
    for line in header:
        if line.startswith("No. Variables:"):
            n_vars = int(line.split(":")[1])
        elif line.startswith("No. Points:"):
            n_points = int(line.split(":")[1])
    values = np.frombuffer(data, dtype="<f8", offset=head_end + len(marker),
                           count=n_vars * n_points)
    values = values.reshape(n_points, n_vars)
    return values[:, 0], values[:, -1]


def simulate(setting, audio, fs=FS, workdir=None):
    """Returns the circuit output for `audio` (float64, same length)."""
    own = workdir is None
    tmp = tempfile.mkdtemp(prefix="velkor-spice-") if own else workdir
    src = os.path.join(tmp, "in.txt")
    raw = os.path.join(tmp, "out.raw")
    cir = os.path.join(tmp, "circuit.cir")
    write_source(src, audio, fs)
    duration = (len(audio) - 1) / fs
    with open(cir, "w") as f:
        f.write(netlist(setting, src, raw, duration, fs))
    proc = subprocess.run(["ngspice", "-b", cir], cwd=tmp, capture_output=True, text=True)
    if proc.returncode != 0 or not os.path.exists(raw):
        raise RuntimeError("ngspice failed for %s:\n%s" % (setting.label(), proc.stdout[-2000:] + proc.stderr[-2000:]))
    t, v = read_raw(raw)
    grid = np.arange(len(audio)) / fs
    out = np.interp(grid, t, v)
    if own:
        for p in (src, raw, cir):
            os.remove(p)
        os.rmdir(tmp)
    return out
