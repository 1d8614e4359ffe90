"""A private virtual X server for the window measurements."""
import os
import subprocess
import sys
import time


def start_xvfb(first=150, last=350):
    """Starts Xvfb on the first free display in [first, last); returns (process, ":N")."""
    for n in range(first, last):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        display = f":{n}"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return xvfb, display
            time.sleep(0.05)
        xvfb.kill()
    sys.exit("no free X display")
