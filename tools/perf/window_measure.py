#!/usr/bin/env python3
"""Window measurements under a virtual X server (not a test: figures for the performance notes).

  window_measure.py idle AUGUR [--seconds 10]     CPU of the idle main menu, % of one core
  window_measure.py start AUGUR [--runs 10]       exec to the end of the first frame, median ms

`start` needs a build with --frame-log: the first frame's line marks the end of that frame.
Several programs may be given to interleave their runs (before/after side by side).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from xvfb import start_xvfb as _start


def start_xvfb():
    return _start(150, 250)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def launch(augur, display, data, extra=()):
    env = dict(os.environ, DISPLAY=display)
    return subprocess.Popen([augur, "--data-dir", data, "--no-ads", *extra], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def idle(augurs, seconds, display):
    for augur in augurs:
        data = tempfile.mkdtemp(prefix="augur-idle-")
        app = launch(augur, display, data)
        try:
            time.sleep(4)  # the start and its first screens settle
            c0, t0 = cpu_seconds(app.pid), time.monotonic()
            time.sleep(seconds)
            c1, t1 = cpu_seconds(app.pid), time.monotonic()
            print(f"{augur}: idle menu {100 * (c1 - c0) / (t1 - t0):.2f} % of one core over {t1 - t0:.1f} s")
        finally:
            app.terminate()
            app.wait()
            shutil.rmtree(data, ignore_errors=True)


def start(augurs, runs, display):
    times = {a: [] for a in augurs}
    for _ in range(runs):
        for augur in augurs:  # interleaved
            data = tempfile.mkdtemp(prefix="augur-start-")
            log = os.path.join(data, "frames.log")
            t0 = time.monotonic()
            app = launch(augur, display, data, ["--frame-log", log])
            try:
                while True:
                    if os.path.exists(log) and os.path.getsize(log) > 0:
                        break
                    if app.poll() is not None:
                        sys.exit(f"{augur} ended before its first frame")
                    time.sleep(0.0005)
                times[augur].append(1000 * (time.monotonic() - t0))
            finally:
                app.terminate()
                app.wait()
                shutil.rmtree(data, ignore_errors=True)
    for augur, t in times.items():
        print(f"{augur}: first frame {statistics.median(t):.0f} ms median of {len(t)} "
              f"(min {min(t):.0f}, max {max(t):.0f})")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["idle", "start"])
    p.add_argument("augur", nargs="+")
    p.add_argument("--seconds", type=float, default=10)
    p.add_argument("--runs", type=int, default=10)
    a = p.parse_args()
    xvfb, display = start_xvfb()
    try:
        if a.what == "idle":
            idle(a.augur, a.seconds, display)
        else:
            start(a.augur, a.runs, display)
    finally:
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    main()
