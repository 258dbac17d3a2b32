#!/usr/bin/env python3
"""Start-up of the Windows program under Wine beside its floor: the time from launching to the
main window shown on the X server, for tavrilo.exe and for windows_startup_floor.exe (a Qt Widgets
main window around a plain text area, of the same Windows build), started alternately so that the
machine's load falls on both alike. Prints every start, the medians, their ratio and the load.

Usage (on an X server, e.g. under xvfb-run with a window manager, as scripts/windows/startup-bench
runs it):
    startup-bench.py [--runs N] [--cold] <program folder> <floor exe>
The program folder is the delivery's (build/windows/stage/Tavrilo); the floor is started from a
copy of it, so that both find the same DLLs, plugins and qt.conf. Wine's own services are kept
running between starts, as Windows' are (--cold: every start with a new Wine session).
Fails, never skips, when the measurement cannot run: no X display, no Wine, a window not shown."""
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run")
PROGRAM_WINDOW = "Tavrilo速记助手V7.0"
FLOOR_WINDOW = "Tavrilo start-up floor"


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2


class Screen:
    """The X server's windows, asked directly (no program started per look, which would load the
    machine while the starts are timed)."""

    def __init__(self):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        # A window that goes while it is looked at is no failure.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x.XSetErrorHandler(self.handler)
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")
        self.root = x.XDefaultRootWindow(self.display)
        self.net_wm_name = x.XInternAtom(self.display, b"_NET_WM_NAME", 0)
        self.wm_name = x.XInternAtom(self.display, b"WM_NAME", 0)

    def name(self, window):
        for atom in (self.net_wm_name, self.wm_name):
            kind, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            if self.x.XGetWindowProperty(self.display, window, atom, 0, 1024, 0, 0, ctypes.byref(kind),
                                         ctypes.byref(form), ctypes.byref(count), ctypes.byref(after),
                                         ctypes.byref(data)) != 0 or not data.value:
                continue
            text = ctypes.string_at(data.value, count.value) if form.value == 8 else b""
            self.x.XFree(data)
            if text:
                return text.decode("utf-8", errors="replace")
        return ""

    def shown(self, name, window=None):
        """Whether a viewable window whose caption starts with name is on the screen."""
        window = self.root if window is None else window
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return False
        found = False
        try:
            for i in range(count.value):
                child = children[i]
                attributes = XWindowAttributes()
                if not self.x.XGetWindowAttributes(self.display, child, ctypes.byref(attributes)) \
                        or attributes.map_state != IS_VIEWABLE:
                    continue
                if self.name(child).startswith(name) or self.shown(name, child):
                    found = True
                    break
        finally:
            if children:
                self.x.XFree(children)
        return found


def cpu_seconds(pid):
    """The processor time the process has taken so far, all its threads (Wine runs a Windows
    program as a process of its own). Less swayed by the machine's load than the time it waits."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def start_seconds(screen, exe, folder, environment, name, cold):
    """The time from launching to the window shown, and the processor time the program took."""
    if cold:
        subprocess.run(["wineserver", "-k"], env=environment, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=environment, capture_output=True)
    began = time.monotonic()
    process = subprocess.Popen([WINE_RUN, exe], cwd=folder, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    seconds = cpu = None
    while time.monotonic() - began < 120:
        if screen.shown(name):
            seconds = time.monotonic() - began
            cpu = cpu_seconds(process.pid)
            break
        if process.poll() is not None:
            break
        time.sleep(0.005)
    process.kill()
    process.wait()
    # Gone from the screen before the next start.
    deadline = time.monotonic() + 10
    while screen.shown(name) and time.monotonic() < deadline:
        time.sleep(0.05)
    # Wine tidies up after the ended program for a while: the next start does not wait on it.
    time.sleep(1.5)
    return seconds, cpu


def fail(message):
    print("startup-bench: " + message + " (not measured)", file=sys.stderr)
    sys.exit(1)


def main():
    arguments = sys.argv[1:]
    runs, cold = 9, False
    if "--cold" in arguments:
        arguments.remove("--cold")
        cold = True
    if "--runs" in arguments:
        at = arguments.index("--runs")
        runs = int(arguments[at + 1])
        del arguments[at:at + 2]
    if len(arguments) != 2:
        fail("usage: startup-bench.py [--runs N] [--cold] <program folder> <floor exe>")
    stage, floor = arguments
    if not os.environ.get("DISPLAY"):
        fail("no X display: run it on an X server (xvfb-run)")
    if not shutil.which("wineserver") or not (os.path.exists("/usr/lib/wine/wine64") or shutil.which("wine64")
                                              or shutil.which("wine")):
        fail("Wine is not installed")
    for path in (os.path.join(stage, "tavrilo.exe"), floor):
        if not os.path.isfile(path):
            fail(path + " is missing")
    try:
        screen = Screen()
    except (OSError, RuntimeError) as error:
        fail("the X server cannot be asked: %s" % error)

    work = tempfile.mkdtemp(prefix="tavrilo-startup-")
    folder = os.path.join(work, "Tavrilo")
    shutil.copytree(stage, folder)
    shutil.copy(floor, os.path.join(folder, "windows_startup_floor.exe"))

    environment = dict(os.environ)
    # As the smoke test starts it: Wine in Chinese, no sound device, no menu builder.
    environment["LANG"] = "zh_CN.UTF-8"
    environment["LC_CTYPE"] = "C.UTF-8"
    environment["WINEDLLOVERRIDES"] = "mscoree,mshtml,winemenubuilder.exe=;winealsa.drv,winepulse.drv,wineoss.drv="
    environment.pop("QT_QPA_PLATFORM", None)
    subprocess.run([WINE_RUN, "cmd", "/c", "exit"], env=environment, capture_output=True)
    session = None
    if not cold:
        # A Windows process that waits on its input keeps Wine's services up between the starts.
        session = subprocess.Popen([WINE_RUN, "cmd"], env=environment, stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3)

    figures = {"floor": [], "tavrilo.exe": []}
    processor = {"floor": [], "tavrilo.exe": []}
    starts = [("floor", "windows_startup_floor.exe", FLOOR_WINDOW),
              ("tavrilo.exe", "tavrilo.exe", PROGRAM_WINDOW)]
    loads = [os.getloadavg()[0]]
    try:
        # One start of each first, not counted: the disk's cache is then warm for both.
        for run in range(runs + 1):
            for label, exe, name in (starts if run % 2 == 0 else starts[::-1]):
                seconds, cpu = start_seconds(screen, os.path.join(folder, exe), folder, environment, name, cold)
                if seconds is None or cpu is None:
                    fail("%s showed no window" % label)
                if run > 0:
                    figures[label].append(seconds)
                    processor[label].append(cpu)
                    print("%-12s %6.0f ms   processor %4.0f ms" % (label, seconds * 1000, cpu * 1000), flush=True)
            loads.append(os.getloadavg()[0])
    finally:
        if session:
            session.stdin.close()
            session.kill()
            session.wait()
        subprocess.run(["wineserver", "-k"], env=environment, capture_output=True)
        shutil.rmtree(work, ignore_errors=True)

    floor_median = statistics.median(figures["floor"])
    program_median = statistics.median(figures["tavrilo.exe"])
    print("start-up under Wine (%s Wine session), medians of %d alternating starts:" % (
        "a new" if cold else "a running", runs))
    print("  floor        %6.0f ms   (%.0f to %.0f)" % (floor_median * 1000, min(figures["floor"]) * 1000,
                                                       max(figures["floor"]) * 1000))
    print("  tavrilo.exe  %6.0f ms   (%.0f to %.0f)" % (program_median * 1000,
                                                       min(figures["tavrilo.exe"]) * 1000,
                                                       max(figures["tavrilo.exe"]) * 1000))
    print("  tavrilo.exe / floor = %.2f" % (program_median / floor_median))
    floor_cpu, program_cpu = statistics.median(processor["floor"]), statistics.median(processor["tavrilo.exe"])
    print("processor time until the window shows (medians; 10 ms steps):")
    print("  floor %.0f ms, tavrilo.exe %.0f ms, tavrilo.exe / floor = %.2f" % (
        floor_cpu * 1000, program_cpu * 1000, program_cpu / floor_cpu))
    print("  load average (1 min) while measuring: %.1f to %.1f on %d cores" % (min(loads), max(loads),
                                                                              os.cpu_count()))


if __name__ == "__main__":
    main()
