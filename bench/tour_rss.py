#!/usr/bin/env python3
"""Resident memory of the window through tours of every screen (figures for the performance notes).

  bench/tour_rss.py AUGUR... [--tours 6] [--runs 3] [--cores 0,1]

Each run starts the window under a virtual X server (pinned to --cores with taskset), the camera
allowed beforehand, then tours every screen: each tab of the menu, each of its entries (the
camera ones take their photo and show their result), the journal, privacy and display, each
left with the Escape key. The window's places come from a headless run at its 540 x 960 size.
Prints, per build, VmRSS and the peak VmHWM after the start and after each tour, in MB (the
median of the runs, with min and max); runs of several builds interleave.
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

PAGES = "/Canvas/MainMenu/Pager/Pages/"
TABS = [("FaceTab", "OnFaceClicked"), ("PalmTab", "OnPalmClicked"), ("PsychologyTab", "OnPsychologyClicked"),
        ("HoroscopeTab", "OnHoroscopeClicked"), ("TarotTab", "OnTarotClicked")]
# Entries per tab and how each is left: "camera" takes the photo first (the reading and its
# result), "quiz" confirms leaving the quiz, "" is one Escape.
ENTRIES = {
    "FaceTab": [("FacePage/List/FaceAgeEntry", "camera"), ("FacePage/List/MagicAnimalEntry", "camera"),
                ("FacePage/List/LoveTestEntry", "camera")],
    "PalmTab": [("PalmPage/List/PalmReadingEntry", ""), ("PalmPage/List/PalmExpertEntry", ""),
                ("PalmPage/List/PalmLinesEntry", "")],
    "PsychologyTab": [("PsychologyPage/List/MoneyEntry", "quiz"), ("PsychologyPage/List/RomanceEntry", "quiz"),
                      ("PsychologyPage/List/LoveRelianceEntry", "quiz")],
    "HoroscopeTab": [("HoroscopePage/List/DailyHoroscopeEntry", ""), ("HoroscopePage/List/LoveHoroscopeEntry", "")],
    "TarotTab": [("TarotPage/List/DailyTarotEntry", "")],
}
HEADER = ["JournalButton", "PrivacyButton", "DisplayButton"]
SHUTTER = "/Canvas/CameraScreen/BottomBar/Shutter"
LEAVE = "/Canvas/PsychologyScreen/ExitPrompt/Panel/Leave"  # a quiz left half way asks first


def places(augur):
    """Window points (x, y from the top) of every control the tour taps."""
    lines = ["start", "frames 10"]
    for h in HEADER:
        lines.append(f"get /Canvas/MainMenu/Header/{h}.center")
    for tab, op in TABS:
        lines += [f"get /Canvas/MainMenu/TabBar/{tab}.center", f"press MainMenuManager.{op}", "wait 1"]
        lines += [f"get {PAGES}{e}.center" for e, _ in ENTRIES[tab]]
    lines += ["press MainMenuManager.OnPsychologyClicked", "wait 1", f"press {PAGES}PsychologyPage/List/MoneyEntry", "frames 30", "key escape", "frames 30", f"get {LEAVE}.center",
              f"press {LEAVE}", "wait 1"]
    lines += ["press MainMenuManager.OnFaceClicked", "wait 1", f"press {PAGES}FacePage/List/FaceAgeEntry", "frames 2",
              f"get {SHUTTER}.center"]
    data = tempfile.mkdtemp(prefix="augur-tour-places-")
    try:
        out = subprocess.run([augur, "--headless", "--screen", "540x960", "--data-dir", data, "--script", "-"],
                             input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=120).stdout
    finally:
        shutil.rmtree(data, ignore_errors=True)
    got = {}
    for line in out.splitlines():
        if ".center = " in line:
            ref, value = line.split(".center = ", 1)
            xy = value.strip("[] ").split(",")
            if len(xy) >= 2:
                got[ref.strip()] = (int(float(xy[0])), 960 - int(float(xy[1])))
    return got


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def run(augur, display, where, tours, cores):
    data = tempfile.mkdtemp(prefix="augur-tour-")
    # The camera allowed, as a user who said yes once.
    subprocess.run([augur, "--headless", "--data-dir", data, "--script", "-"], input="start\npermission camera granted\n",
                   capture_output=True, text=True, timeout=60)
    env = dict(os.environ, DISPLAY=display)
    app = subprocess.Popen(["taskset", "-c", cores, augur, "--data-dir", data, "--no-ads"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = []
    try:
        win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Augur$"], env=env,
                             capture_output=True, text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowmove", win, "0", "0"], env=env)

        def tap(ref, pause):
            x, y = where[ref]
            subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"], env=env)
            time.sleep(pause)

        def back(pause=1.0):
            subprocess.run(["xdotool", "key", "--window", win, "Escape"], env=env)
            time.sleep(pause)

        time.sleep(3)
        figures.append((status_kb(app.pid, "VmRSS"), status_kb(app.pid, "VmHWM")))
        for _ in range(tours):
            for tab, _op in TABS:
                tap(f"/Canvas/MainMenu/TabBar/{tab}", 1.0)
                for entry, leave in ENTRIES[tab]:
                    tap(PAGES + entry, 1.5)
                    if leave == "camera":
                        tap(SHUTTER, 4.0)  # the photo, the reading and its result
                    back()
                    if leave == "quiz":
                        tap(LEAVE, 1.0)
            for h in HEADER:
                tap(f"/Canvas/MainMenu/Header/{h}", 1.5)
                back()
            figures.append((status_kb(app.pid, "VmRSS"), status_kb(app.pid, "VmHWM")))
    finally:
        app.terminate()
        app.wait()
        shutil.rmtree(data, ignore_errors=True)
    return figures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("augur", nargs="+")
    p.add_argument("--tours", type=int, default=6)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--cores", default="0,1")
    a = p.parse_args()
    augurs = [os.path.abspath(x) for x in a.augur]
    where = places(augurs[0])
    missing = [r for r in [SHUTTER, LEAVE] + [f"/Canvas/MainMenu/TabBar/{t}" for t, _ in TABS] if r not in where]
    if missing:
        sys.exit("not found in the layout: " + ", ".join(missing))
    results = {x: [] for x in augurs}
    xvfb, display = start_xvfb(350, 450)
    try:
        for _ in range(a.runs):
            for augur in augurs:
                results[augur].append(run(augur, display, where, a.tours, a.cores))
    finally:
        xvfb.kill()
    for augur, runs in results.items():
        print(augur)
        for i in range(a.tours + 1):
            rss = [r[i][0] / 1024 for r in runs if len(r) > i]
            hwm = [r[i][1] / 1024 for r in runs if len(r) > i]
            if not rss:
                continue
            label = "start" if i == 0 else f"tour {i}"
            print(f"  {label:8} VmRSS {statistics.median(rss):6.1f} MB ({min(rss):.1f}-{max(rss):.1f})"
                  f"  VmHWM {statistics.median(hwm):6.1f} MB ({min(hwm):.1f}-{max(hwm):.1f})")


if __name__ == "__main__":
    main()
