#!/usr/bin/env python3
"""UI-thread work per frame in the window under a virtual X server, for SDL's renderers side by side.

  bench/window_frames.py AUGUR [--runs 3]

Each run starts the window with --frame-log, taps every tab of the menu, opens Face Age (its
camera screen, the camera allowed in its prompt) and lets the preview run, once with the
renderer the app chooses, once with OpenGL forced (SDL_RENDER_DRIVER=opengl) and once with SDL's
own software renderer forced (SDL_RENDER_DRIVER=software); runs interleave. Prints p50, p99 and max in ms of the menu part and
the camera part (the frame log: UI-thread work, the present excluded), the whole process's CPU
time per frame (present and start included), and the app's log line naming the renderer.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peak_rss import TABS, start_xvfb  # noqa: E402

FACE_AGE = (270, 415)  # the first entry of the face page in a 540 x 960 window
ALLOW = (377, 577)     # the camera prompt's "Allow"


def pct(v, p):
    v = sorted(v)
    return v[max(0, min(len(v) - 1, int(-(-p * len(v) // 1)) - 1))] if v else 0.0


def run(augur, display, env_extra, shot=None):
    data = tempfile.mkdtemp(prefix="augur-frames-")
    log = os.path.join(data, "frames.log")
    env = dict(os.environ, DISPLAY=display, AUGUR_LOG_ECHO="1", **env_extra)
    app = subprocess.Popen([os.path.abspath(augur), "--data-dir", data, "--no-ads", "--frame-log", log], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Augur$"], env=env,
                             capture_output=True, text=True, timeout=20).stdout.split()[0]
        time.sleep(1.0)

        def tap(x, y, wait):
            subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"], env=env)
            time.sleep(wait)

        for x, y in TABS:
            tap(x, y, 0.5)
        tap(*TABS[0], 0.5)
        with open(log) as f:
            menu_frames = sum(1 for _ in f)
        tap(*FACE_AGE, 1.0)
        tap(*ALLOW, 3.0)
        if shot:
            subprocess.run(["import", "-window", win, shot], env=env)
        with open(f"/proc/{app.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        cpu_s = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    finally:
        app.terminate()
        _, err = app.communicate(timeout=10)
    ms = []
    with open(log) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                ms.append(float(parts[1]))
    shutil.rmtree(data, ignore_errors=True)
    chosen = [l for l in err.splitlines() if "Renderer:" in l]
    return ms[:menu_frames], ms[menu_frames:], chosen[-1] if chosen else "-", cpu_s


def main():
    p = argparse.ArgumentParser()
    p.add_argument("augur")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--shot", help="PREFIX: keeps the camera screen of each as PREFIX-KIND.png")
    a = p.parse_args()
    kinds = {"chosen": {}, "opengl": {"SDL_RENDER_DRIVER": "opengl"},
             "software": {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}}
    res = {k: {"menu": [], "camera": [], "log": "-", "cpu": []} for k in kinds}
    xvfb, display = start_xvfb()
    try:
        for _ in range(a.runs):
            for k, env in kinds.items():
                menu, camera, chosen, cpu = run(a.augur, display, env, a.shot and f"{a.shot}-{k}.png")
                res[k]["cpu"].append(cpu * 1000 / max(1, len(menu) + len(camera)))
                res[k]["menu"] += menu
                res[k]["camera"] += camera
                res[k]["log"] = chosen
    finally:
        xvfb.kill()
    for k, r in res.items():
        for part in ("menu", "camera"):
            v = r[part]
            print(f"{k:9} {part:7} frames {len(v):5}  p50 {pct(v, .5):6.2f}  p99 {pct(v, .99):6.2f}  "
                  f"max {max(v) if v else 0:6.2f} ms")
        print(f"{k:9} whole process CPU per frame (present and start included): "
              f"{statistics.median(r['cpu']):.2f} ms median of {len(r['cpu'])}")
        print(f"{k:9} log: {r['log']}")


if __name__ == "__main__":
    main()
