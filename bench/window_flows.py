#!/usr/bin/env python3
"""Frame times of each flow in the window under a virtual X server, pinned to two cores.

  bench/window_flows.py AUGUR... [--runs 3] [--cores 0,1] [--flow NAME ...]

Each run starts the window afresh (taskset to --cores, the camera allowed beforehand) and walks
one flow by taps as a user would: the tab, the entry, then the flow's own controls (the shutter,
a card, a line test...). The places of the controls come from the same walk run headless at the
window's 540 x 960 size. Every frame's time is the frame log's UI-thread work plus the present
that follows it (the window's fourth field). Prints, per build and flow, p50, p99 and max in ms
over all runs, the max of each run, and the same per step (a screen opening is the step of the
tap that opens it); runs of several builds interleave. Timed only when run by hand.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "perf"))
from xvfb import start_xvfb  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_frames import pct  # noqa: E402

MENU = "/Canvas/MainMenu/"
PAGES = MENU + "Pager/Pages/"
TAB = MENU + "TabBar/"
SHUTTER = "/Canvas/CameraScreen/BottomBar/Shutter"
# Each flow: (step name, control tapped, seconds let run after the tap). The step's frames are
# those from its tap to the next one.
FLOWS = {
    "face_age": [("tab", TAB + "FaceTab", 1.0), ("camera_open", PAGES + "FacePage/List/FaceAgeEntry", 2.0),
                 ("shot_result", SHUTTER, 4.0)],
    "magic_animal": [("tab", TAB + "FaceTab", 1.0), ("camera_open", PAGES + "FacePage/List/MagicAnimalEntry", 2.0),
                     ("shot_result", SHUTTER, 4.0)],
    "love_test": [("tab", TAB + "FaceTab", 1.0), ("first_camera", PAGES + "FacePage/List/LoveTestEntry", 2.0),
                  ("first_shot", SHUTTER, 3.0)],
    "palm_reading": [("tab", TAB + "PalmTab", 1.0), ("palm_camera", PAGES + "PalmPage/List/PalmReadingEntry", 2.0),
                     ("scan_result", SHUTTER, 6.0)],
    "palm_expert": [("tab", TAB + "PalmTab", 1.0), ("intro", PAGES + "PalmPage/List/PalmExpertEntry", 1.5),
                    ("palm_camera", "/Canvas/PalmScreens/PalmExpertIntro/Scroll/Body/Action/Read", 2.0),
                    ("scan_result", SHUTTER, 6.0)],
    "palm_line_test": [("tab", TAB + "PalmTab", 1.0), ("lines_open", PAGES + "PalmPage/List/PalmLinesEntry", 1.5),
                       ("test_open", "/Canvas/PalmScreens/PalmLinesMain/Scroll/Grid/LifeTest", 1.5),
                       ("answer", "/Canvas/PalmScreens/LifeLineTest/Scroll/Choices/Choice2", 1.5)],
    "love_horoscope": [("tab", TAB + "HoroscopeTab", 1.0),
                       ("open", PAGES + "HoroscopePage/List/LoveHoroscopeEntry", 2.0)],
    "daily_horoscope": [("tab", TAB + "HoroscopeTab", 1.0),
                        ("open", PAGES + "HoroscopePage/List/DailyHoroscopeEntry", 2.0)],
    "tarot": [("tab", TAB + "TarotTab", 1.0), ("open", PAGES + "TarotPage/List/DailyTarotEntry", 2.0),
              ("first_card", "/Canvas/DailyTarotScreen/Board/Spread/BackArea/Backs/Back0", 2.5),
              ("go_ahead", "/Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead", 2.0)],
    "display": [("open", MENU + "Header/DisplayButton", 1.5)],
}
HEIGHT = 960


def places(augur, steps):
    """Window points (x, y from the top) of the flow's controls, walked headless."""
    lines = ["start", "permission camera granted", "frames 10"]
    for _, ref, pause in steps:
        lines += [f"get {ref}.center", f"press {ref}", f"wait {pause}"]
    data = tempfile.mkdtemp(prefix="augur-flow-places-")
    try:
        done = subprocess.run([augur, "--headless", "--screen", f"540x{HEIGHT}", "--data-dir", data, "--script", "-"],
                              input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    if done.returncode != 0:
        sys.exit(f"the headless walk failed: {done.stderr.strip()}")
    got = {}
    for line in done.stdout.splitlines():
        if ".center = " in line:
            ref, value = line.split(".center = ", 1)
            xy = value.strip("[] ").split(",")
            got[ref.strip()] = (int(float(xy[0])), HEIGHT - int(float(xy[1])))
    return got


def read_log(path):
    frames = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 4:
                frames.append(float(parts[1]) + float(parts[3]))
            elif len(parts) >= 2:
                frames.append(float(parts[1]))
    return frames


def run(augur, display, cores, steps, where):
    """The frames of each step of one walk: {step: [ms, ...]}."""
    data = tempfile.mkdtemp(prefix="augur-flow-")
    log = os.path.join(data, "frames.log")
    subprocess.run([augur, "--headless", "--data-dir", data, "--script", "-"], input="start\npermission camera granted\n",
                   capture_output=True, text=True, timeout=60)
    env = dict(os.environ, DISPLAY=display)
    app = subprocess.Popen(["taskset", "-c", cores, augur, "--data-dir", data, "--no-ads", "--screen", f"540x{HEIGHT}",
                            "--frame-log", log], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    marks = []
    try:
        win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Augur$"], env=env,
                             capture_output=True, text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowmove", win, "0", "0"], env=env)
        time.sleep(2.0)
        for name, ref, pause in steps:
            marks.append((name, len(read_log(log))))
            x, y = where[ref]
            subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"], env=env)
            time.sleep(pause)
        marks.append(("end", len(read_log(log))))
    finally:
        app.terminate()
        app.wait(timeout=20)
    frames = read_log(log)
    shutil.rmtree(data, ignore_errors=True)
    out = {}
    for (name, a), (_, b) in zip(marks, marks[1:]):
        out[name] = frames[a:b]
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("augur", nargs="+")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--cores", default="0,1")
    p.add_argument("--flow", action="append", choices=sorted(FLOWS), help="only these flows")
    a = p.parse_args()
    augurs = [os.path.abspath(x) for x in a.augur]
    flows = {k: v for k, v in FLOWS.items() if not a.flow or k in a.flow}
    where = {}
    for steps in flows.values():
        where.update(places(augurs[0], steps))
    results = {(x, f): [] for x in augurs for f in flows}
    xvfb, display = start_xvfb(350, 450)
    try:
        for _ in range(a.runs):
            for flow, steps in flows.items():
                for augur in augurs:
                    results[(augur, flow)].append(run(augur, display, a.cores, steps, where))
    finally:
        xvfb.kill()
    for augur in augurs:
        print(augur)
        for flow, steps in flows.items():
            runs = results[(augur, flow)]
            every = [ms for r in runs for v in r.values() for ms in v]
            maxes = " / ".join(f"{max((ms for v in r.values() for ms in v), default=0):.1f}" for r in runs)
            print(f"  {flow:16} frames {len(every):5}  p50 {pct(every, .5):6.2f}  p99 {pct(every, .99):6.2f}  "
                  f"max {max(every, default=0):6.2f} ms  (max per run {maxes})")
            for name, _, _ in steps:
                v = [ms for r in runs for ms in r.get(name, [])]
                print(f"    {name:14} frames {len(v):5}  p50 {pct(v, .5):6.2f}  p99 {pct(v, .99):6.2f}  "
                      f"max {max(v, default=0):6.2f} ms  median of run maxes "
                      f"{statistics.median([max(r.get(name) or [0]) for r in runs]):.2f}")


if __name__ == "__main__":
    main()
