"""Guitar-like DI material: FluidSynth MIDI riffs and chords, sweeps, noise."""
import os
import warnings
import struct
import subprocess
import tempfile

import numpy as np
from scipy.io import wavfile
from scipy.signal import butter, lfilter

FS = 48000
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
# General MIDI: 26 jazz guitar, 27 clean electric guitar, 28 muted guitar.
PROGRAMS = (26, 27, 28)
TICKS = 480          # per quarter note
TEMPO_US = 500000    # 120 bpm

# Scale degrees (semitones) and chord shapes used for the riffs.
PENTATONIC = (0, 3, 5, 7, 10, 12, 15, 17)
CHORDS = {
    "power": (0, 7, 12),
    "major": (0, 7, 12, 16, 19, 24),
    "minor": (0, 7, 12, 15, 19, 24),
    "seventh": (0, 7, 10, 16, 19),
}


def _varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def write_midi(path, events):
    """events: (seconds, bytes) pairs on one track."""
    events = sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90))
    ticks_per_s = TICKS * 1e6 / TEMPO_US
    body = bytearray(b"\x00\xFF\x51\x03" + TEMPO_US.to_bytes(3, "big"))
    last = 0
    for t, msg in events:
        tick = int(round(t * ticks_per_s))
        body += _varlen(tick - last) + msg
        last = tick
    body += b"\x00\xFF\x2F\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        f.write(b"MTrk" + struct.pack(">I", len(body)) + body)


def riff_events(rng, seconds):
    """A sequence of phrases: single-note lines, strummed chords, palm mutes."""
    events = []
    t = 0.2
    channel = 0
    while t < seconds - 0.6:
        program = int(rng.choice(PROGRAMS))
        events.append((t, bytes([0xC0 | channel, program])))
        t += 0.01
        root = int(rng.integers(40, 53))
        kind = rng.choice(["line", "chords", "mixed"])
        beat = float(rng.uniform(0.18, 0.45))
        phrase_end = min(t + rng.uniform(3.0, 6.0), seconds - 0.4)
        while t < phrase_end:
            vel = int(np.clip(rng.normal(90, 25), 35, 127))
            if kind == "line" or (kind == "mixed" and rng.random() < 0.5):
                note = root + int(rng.choice(PENTATONIC)) + 12 * int(rng.integers(0, 2))
                length = beat * float(rng.choice([0.5, 1, 1, 2]))
                events.append((t, bytes([0x90 | channel, note, vel])))
                events.append((t + length * 0.95, bytes([0x80 | channel, note, 0])))
                t += length
            else:
                shape = CHORDS[rng.choice(list(CHORDS))]
                base = root + int(rng.choice([0, 5, 7, -2]))
                length = beat * float(rng.choice([1, 2, 4]))
                down = rng.random() < 0.7
                notes = shape if down else tuple(reversed(shape))
                spread = float(rng.uniform(0.008, 0.03))
                for k, step in enumerate(notes):
                    n = int(np.clip(base + step, 36, 88))
                    v = int(np.clip(vel - 4 * k + rng.integers(-6, 7), 20, 127))
                    events.append((t + k * spread, bytes([0x90 | channel, n, v])))
                    events.append((t + length * 0.97, bytes([0x80 | channel, n, 0])))
                t += length
        t += float(rng.uniform(0.2, 0.8))  # let the last note ring, then a gap
    return events


def render_midi(events, seconds, workdir):
    mid = os.path.join(workdir, "riff.mid")
    wav = os.path.join(workdir, "riff.wav")
    write_midi(mid, events)
    subprocess.run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-r", str(FS),
                    "-g", "0.5", "-O", "float", "-T", "wav", "-F", wav, SOUNDFONT, mid],
                   check=True, capture_output=True)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # FluidSynth adds a chunk scipy skips
        rate, data = wavfile.read(wav)
    assert rate == FS
    mono = data.astype(np.float64).mean(axis=1) if data.ndim == 2 else data.astype(np.float64)
    out = np.zeros(int(seconds * FS))
    n = min(len(out), len(mono))
    out[:n] = mono[:n]
    return out


def normalise_phrases(audio, rng, window=4.0):
    """Scales successive windows to peaks between 0.1 and 0.5."""
    out = audio.copy()
    step = int(window * FS)
    for start in range(0, len(out), step):
        seg = out[start:start + step]
        peak = np.max(np.abs(seg))
        if peak > 1e-6:
            seg *= rng.uniform(0.1, 0.5) / peak
    # smooth the gain steps between windows
    return out


def sweep(rng, seconds):
    n = int(seconds * FS)
    t = np.arange(n) / FS
    f0, f1 = 40.0, float(rng.uniform(4000, 10000))
    k = np.log(f1 / f0)
    phase = 2 * np.pi * f0 * seconds / k * (np.exp(t / seconds * k) - 1)
    level = float(rng.uniform(0.05, 0.5))
    env = np.minimum(1, np.minimum(t, seconds - t) / 0.02)
    return level * env * np.sin(phase)


def noise_burst(rng, seconds):
    n = int(seconds * FS)
    lo = float(rng.uniform(60, 300))
    hi = float(rng.uniform(2000, 8000))
    b, a = butter(2, [lo / (FS / 2), hi / (FS / 2)], btype="band")
    x = lfilter(b, a, rng.standard_normal(n))
    t = np.arange(n) / FS
    decay = float(rng.uniform(0.05, 0.6))
    env = np.exp(-t / decay) * np.minimum(1, t / 0.002)
    x *= env
    return x * float(rng.uniform(0.1, 0.5)) / (np.max(np.abs(x)) + 1e-12)


def synthetic(rng, seconds):
    """Sweeps and noise bursts with short gaps, `seconds` long."""
    parts = [np.zeros(0)]
    total = 0
    n = int(seconds * FS)
    while total < n:
        if rng.random() < 0.5:
            p = sweep(rng, float(rng.uniform(0.8, 2.5)))
        else:
            p = noise_burst(rng, float(rng.uniform(0.3, 1.2)))
        gap = np.zeros(int(rng.uniform(0.02, 0.2) * FS))
        parts += [p, gap]
        total += len(p) + len(gap)
    return np.concatenate(parts)[:n]


def render_pool(seed, guitar_seconds, synth_seconds, workdir=None):
    """One mono 48 kHz stream: rendered guitar followed by sweeps and noise."""
    rng = np.random.default_rng(seed)
    own = workdir is None
    tmp = tempfile.mkdtemp(prefix="velkor-render-") if own else workdir
    guitar = render_midi(riff_events(rng, guitar_seconds), guitar_seconds, tmp)
    guitar = normalise_phrases(guitar, rng)
    synth = synthetic(rng, synth_seconds)
    if own:
        for f in os.listdir(tmp):
            os.remove(os.path.join(tmp, f))
        os.rmdir(tmp)
    return np.concatenate([guitar, synth]).astype(np.float32)


# ---- own material: plucked strings, bass, levels from quiet to clipped ----

GUITAR_MIDI = (40, 76)   # E2 .. E5
BASS_MIDI = (28, 52)     # E1 .. E3


def _hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def pluck(rng, freq, seconds, brightness, decay_s):
    """One Karplus-Strong string: a filtered noise burst circulating in a
    delay line with a two-point average (fractional delay by an all-pass)."""
    n = int(seconds * FS)
    period = FS / freq
    N = int(np.floor(period - 0.5))
    frac = period - 0.5 - N          # delay left for the all-pass
    c = (1.0 - frac) / (1.0 + frac)
    # loop gain per period for a 60 dB decay in decay_s
    rho = 10.0 ** (-3.0 * period / (FS * decay_s))
    burst = rng.uniform(-1, 1, N)
    b, a = butter(1, min(0.95, brightness), btype="low")
    burst = lfilter(b, a, burst)
    pos = float(rng.uniform(0.1, 0.45))   # pick position: comb on the burst
    lag = max(1, int(pos * N))
    burst[lag:] -= burst[:-lag].copy()
    burst -= burst.mean()
    buf = np.zeros(n + N + 2)
    buf[:N] = burst
    out = np.empty(n)
    ap_x = ap_y = 0.0
    prev = 0.0
    # sample loop over the string; n is small (a note lasts a few seconds)
    for i in range(n):
        v = buf[i]
        avg = 0.5 * (v + prev) * rho
        prev = v
        y = c * avg + ap_x - c * ap_y
        ap_x, ap_y = avg, y
        buf[i + N] += y
        out[i] = v
    return out


def _env_cut(x, release_s):
    """Damps the tail of a note over release_s at its end."""
    r = min(len(x), max(1, int(release_s * FS)))
    x[-r:] *= np.linspace(1.0, 0.0, r) ** 2
    return x


def pluck_phrase(rng, seconds, bass=False):
    """A line or strummed chords on Karplus-Strong strings, with the last
    note left to ring out into exact silence."""
    n = int(seconds * FS)
    out = np.zeros(n + 4 * FS)
    lo, hi = BASS_MIDI if bass else GUITAR_MIDI
    root = int(rng.integers(lo, lo + 12))
    beat = float(rng.uniform(0.15, 0.5))
    t = 0
    while t < n:
        chord = (not bass) and rng.random() < 0.35
        notes = [root + int(rng.choice(PENTATONIC))]
        if chord:
            shape = CHORDS[rng.choice(list(CHORDS))]
            notes = [min(hi, root + s) for s in shape]
        length = int(beat * float(rng.choice([0.5, 1, 1, 2, 3])) * FS)
        last = t + length >= n
        ring = (2.5 if bass else 1.8) if last else length / FS + 0.02
        for k, note in enumerate(notes):
            note = int(np.clip(note, lo, hi))
            decay = float(rng.uniform(0.8, 3.0) if bass else rng.uniform(0.5, 2.5))
            bright = float(rng.uniform(0.08, 0.3) if bass else rng.uniform(0.2, 0.9))
            s = pluck(rng, _hz(note), ring, bright, decay)
            s = _env_cut(s, 0.01 if not last else 0.3)
            vel = float(rng.uniform(0.4, 1.0)) * (1 - 0.08 * k)
            at = t + int(k * rng.uniform(0.006, 0.02) * FS)
            out[at:at + len(s)] += vel * s[:len(out) - at]
        t += length
    end = n + int((2.5 if bass else 1.8) * FS)
    return out[:end]


def draw_level(rng):
    """Peak level of a passage: mostly -50 to 0 dBFS, sometimes driven into
    clipping at 0 dBFS. Returns (peak, clipped)."""
    if rng.random() < 0.12:
        return float(rng.uniform(1.5, 5.0)), True
    return float(10.0 ** (rng.uniform(-52.0, 0.0) / 20.0)), False


def place(x, peak, clipped):
    x = np.asarray(x, np.float64)
    m = np.max(np.abs(x))
    if m < 1e-12:
        return x
    y = x * (peak / m)
    return np.clip(y, -1.0, 1.0) if clipped else y


def passages(audio, rng, min_s=0.8, max_s=3.0):
    """Cuts a long render into passages, each faded out into silence."""
    out = []
    pos = 0
    while pos < len(audio) - int(0.3 * FS):
        n = int(rng.uniform(min_s, max_s) * FS)
        seg = audio[pos:pos + n].copy()
        pos += n
        if np.max(np.abs(seg)) < 1e-6:
            continue
        k = min(len(seg), int(0.002 * FS))
        seg[:k] *= np.linspace(0, 1, k)
        out.append(_env_cut(seg, float(rng.uniform(0.03, 0.3))))
    return out


def render_mix(seed, seconds, level="mixed"):
    """A stream of passages with exact silence between them, `seconds` long.

    seconds: dict with the seconds of "guitar" (FluidSynth), "pluck", "bass"
    (Karplus-Strong) and "synth" (sweeps, noise bursts).
    level: "mixed" (-50 to 0 dBFS peaks, some clipped), a number (every
    passage at that peak in dBFS), "hot" (every passage clipped at 0 dBFS) or
    "normal" (-20 to -6 dBFS)."""
    rng = np.random.default_rng(seed)
    parts = []
    g = seconds.get("guitar", 0.0)
    if g > 0:
        tmp = tempfile.mkdtemp(prefix="velkor-render-")
        try:
            gtr = render_midi(riff_events(rng, g + 1.0), g + 1.0, tmp)
        finally:
            for f in os.listdir(tmp):
                os.remove(os.path.join(tmp, f))
            os.rmdir(tmp)
        parts += passages(gtr, rng)
    for kind, bass in (("pluck", False), ("bass", True)):
        left = seconds.get(kind, 0.0)
        while left > 0.3:
            p = pluck_phrase(rng, float(rng.uniform(0.6, 2.0)), bass)
            parts.append(p)
            left -= len(p) / FS
    s = seconds.get("synth", 0.0)
    if s > 0:
        parts += passages(synthetic(rng, s), rng, 0.5, 2.0)
    order = rng.permutation(len(parts))
    out = []
    for i in order:
        if level == "mixed":
            peak, clipped = draw_level(rng)
        elif level == "hot":
            peak, clipped = float(rng.uniform(2.0, 5.0)), True
        elif level == "normal":
            peak, clipped = float(10.0 ** (rng.uniform(-20.0, -6.0) / 20.0)), False
        else:
            peak, clipped = float(10.0 ** (float(level) / 20.0)), False
        out.append(place(parts[i], peak, clipped))
        gap = rng.uniform(1.0, 2.0) if rng.random() < 0.15 else rng.uniform(0.05, 0.6)
        out.append(np.zeros(int(gap * FS)))
    total = int(sum(seconds.values()) * FS)
    x = np.concatenate(out) if out else np.zeros(total)
    if len(x) < total:
        x = np.concatenate([x, np.zeros(total - len(x))])
    x = x[:total].copy()
    k = min(len(x), int(0.01 * FS))
    x[-k:] *= np.linspace(1, 0, k)   # no cut-off step at the end
    return x.astype(np.float32)


def steady_tone(freq, amplitude, seconds):
    """A sine with a 20 ms fade-in, for the harmonic measurements."""
    n = int(seconds * FS)
    t = np.arange(n) / FS
    return (amplitude * np.minimum(1.0, t / 0.02) * np.sin(2 * np.pi * freq * t)).astype(np.float32)
