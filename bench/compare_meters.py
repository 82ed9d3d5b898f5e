#!/usr/bin/env python3
"""Command-line meters on one generated 10-minute 48 kHz stereo file, as real-time factors.

quorvel-meter, ffmpeg's ebur128 filter and a minimal libebur128 + libsndfile meter run in turn,
interleaved, each several times; the median wall-clock time of each gives its factor, and the
median processor time (user and system) a second one, which other work on a shared machine
disturbs less.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

SECONDS = 600


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the benchmark build folder")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    programme = os.path.join(args.build, "programme-10min.wav")
    if not os.path.exists(programme):
        print(f"writing {programme}")
        subprocess.run([os.path.join(args.build, "bench", "write_programme"), programme + ".tmp",
                        str(SECONDS)], check=True)
        os.replace(programme + ".tmp", programme)

    meters = {
        "quorvel-meter": [os.path.join(args.build, "tools", "quorvel-meter"), programme],
        "ffmpeg ebur128": ["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", programme,
                           "-af", "ebur128=framelog=verbose", "-f", "null", "-"],
        "libebur128 meter": [os.path.join(args.build, "bench", "ebur128_meter"), programme],
    }
    wall = {name: [] for name in meters}
    cpu = {name: [] for name in meters}
    for _ in range(args.runs):
        for name, command in meters.items():
            start = time.perf_counter()
            child = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(child.pid, 0)
            wall[name].append(time.perf_counter() - start)
            cpu[name].append(usage.ru_utime + usage.ru_stime)
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit(f"{name} failed: {' '.join(command)}")

    print(f"\n{SECONDS // 60}-minute 48 kHz stereo 16-bit WAV, medians of {args.runs} "
          "interleaved runs")
    print(f"{'':18} {'wall s':>8} {'x real time':>12} {'CPU s':>8} {'x real time':>12}")
    for name in meters:
        w = statistics.median(wall[name])
        c = statistics.median(cpu[name])
        print(f"{name:18} {w:8.3f} {SECONDS / w:12.0f} {c:8.3f} {SECONDS / c:12.0f}")


if __name__ == "__main__":
    sys.exit(main())
