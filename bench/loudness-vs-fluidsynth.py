#!/usr/bin/env python3
"""Compares the loudness over time of orlim-render's and FluidSynth's renders of the
same MIDI files through the same bank. A note that rings on where FluidSynth is
silent shows as windows where our render is loud and FluidSynth's is quiet.

Usage: bench/loudness-vs-fluidsynth.py ORLIM-RENDER [FILE.mid ...]
Without files it takes the songs of Debian's openttd-openmsx package. Prints per
file the seconds of each render, the share of 100 ms windows where ours is above
-45 dBFS while FluidSynth's is below -65 dBFS ("rings on"), the reverse ("missing"),
and the render wall times.
"""
import array
import glob
import math
import os
import subprocess
import sys
import tempfile
import time
import wave

BANK = "/usr/share/sounds/sf2/TimGM6mb.sf2"
WINDOW = 0.1


def levels(path):
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        if width != 2:
            raise SystemExit(f"{path}: expected 16-bit samples")
        samples = array.array("h", w.readframes(w.getnframes()))
    frames = len(samples) // channels
    step = int(rate * WINDOW)
    result = []
    for start in range(0, frames - step + 1, step):
        chunk = samples[start * channels:(start + step) * channels]
        power = sum(s * s for s in chunk) / len(chunk)
        result.append(10 * math.log10(power / 32768.0 ** 2) if power > 0 else -120.0)
    return result, frames / rate


def timed(command):
    began = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - began


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    orlim = sys.argv[1]
    files = sys.argv[2:] or sorted(glob.glob("/usr/share/games/openttd/baseset/openmsx/*.mid"))
    library = os.path.join(os.path.dirname(os.path.abspath(orlim)), "soundfont")
    with tempfile.TemporaryDirectory() as work:
        os.environ["ORLIM_CONFIG_DIR"] = os.path.join(work, "settings")
        print(f"{'file':28} {'ours-s':>7} {'fluid-s':>7} {'rings-on':>8} {'missing':>8} {'ours-wall':>9} {'fluid-wall':>10}")
        for path in files:
            ours, fluid = os.path.join(work, "ours.wav"), os.path.join(work, "fluid.wav")
            ours_wall = timed([orlim, path, ours, "--library", library])
            fluid_wall = timed(["fluidsynth", "-ni", "-F", fluid, "-r", "44100", "-R", "0", "-C", "0", BANK, path])
            a, a_seconds = levels(ours)
            b, b_seconds = levels(fluid)
            n = min(len(a), len(b))
            rings = sum(1 for i in range(n) if a[i] > -45 and b[i] < -65) / max(n, 1)
            missing = sum(1 for i in range(n) if b[i] > -45 and a[i] < -65) / max(n, 1)
            print(f"{os.path.basename(path):28} {a_seconds:7.1f} {b_seconds:7.1f} {rings:8.1%} {missing:8.1%}"
                  f" {ours_wall:9.2f} {fluid_wall:10.2f}")


if __name__ == "__main__":
    main()
