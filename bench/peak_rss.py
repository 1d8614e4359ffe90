#!/usr/bin/env python3
"""Peak resident memory of one or more builds, side by side (figures for the performance notes).

  bench/peak_rss.py window AUGUR... [--runs 5]   the window under Xvfb: start, idle menu, a tap
                                                 on each tab of the menu, then the peak (VmHWM)
  bench/peak_rss.py flows AUGUR... [--runs 1]    each end-to-end flow headless (--script), the
                                                 largest peak of all flows (/usr/bin/time -v)

Runs of several builds are interleaved; medians are printed.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "perf"))
from xvfb import start_xvfb as _start  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "tests", "e2e")
FLOWS = ["menu_navigation", "face_age", "magic_animal", "love_test", "tarot_full_draw", "palm_reading",
         "psychology_love", "love_horoscope_pairing", "horoscope_daily", "camera_permission_denied"]
# Tab centres of the menu's tab bar in a 540 x 960 window (five tabs across its width).
TABS = [(54, 180), (162, 180), (270, 180), (378, 180), (486, 180)]


def start_xvfb():
    return _start(250, 350)


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def window_run(augur, display):
    data = tempfile.mkdtemp(prefix="augur-rss-")
    env = dict(os.environ, DISPLAY=display)
    app = subprocess.Popen([os.path.abspath(augur), "--data-dir", data, "--no-ads"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Augur$"], env=env,
                             capture_output=True, text=True, timeout=20).stdout.split()[0]
        time.sleep(1.5)
        for x, y in TABS:
            subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"], env=env)
            time.sleep(0.7)
        return peak_kb(app.pid)
    finally:
        app.terminate()
        app.wait()
        shutil.rmtree(data, ignore_errors=True)


def flows_run(augur):
    worst = 0
    for flow in FLOWS:
        data = tempfile.mkdtemp(prefix="augur-rss-")
        r = subprocess.run(["/usr/bin/time", "-v", os.path.abspath(augur), "--headless", "--data-dir", data, "--script",
                            os.path.join(E2E, flow + ".augur")], cwd=data, capture_output=True, text=True)
        shutil.rmtree(data, ignore_errors=True)
        m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", r.stderr)
        if m:
            worst = max(worst, int(m.group(1)))
    return worst


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["window", "flows"])
    p.add_argument("augur", nargs="+")
    p.add_argument("--runs", type=int, default=5)
    a = p.parse_args()
    peaks = {x: [] for x in a.augur}
    xvfb = None
    try:
        if a.what == "window":
            xvfb, display = start_xvfb()
        for _ in range(a.runs):
            for augur in a.augur:
                peaks[augur].append(window_run(augur, display) if a.what == "window" else flows_run(augur))
    finally:
        if xvfb:
            xvfb.kill()
    for augur, kb in peaks.items():
        print(f"{augur}: {a.what} peak RSS {statistics.median(kb) / 1024:.1f} MB median of {len(kb)} "
              f"(min {min(kb) / 1024:.1f}, max {max(kb) / 1024:.1f})")


if __name__ == "__main__":
    main()
