#!/usr/bin/env python3
"""The real tavrilo.exe of the Windows delivery under Wine, on an X server of its own (run it under
xvfb-run): it refuses to start without its settings file beside it; with it, its window shows with
its captions; a recording is opened through the menu and the file dialog and plays (no sound
device under Wine: the player falls back to no sound); Chinese entered (pasted: Wine takes no
keys of characters missing from the keyboard) and saved is a GB18030 file with CR LF beside the
recording; the desktop shortcut is a shell link to the executable; a recording named on the command
line opens, in the running window when there is one.

Usage: smoke-test.py <program folder> [linux program]   Prints the start-up times (a window shown
after launching) and, given the Linux program, their ratio."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run")
MAIN_WINDOW = "Tavrilo速记助手V7.0"
# The system's own message boxes (the start-up check) and the program's notices, captioned with
# the application's title.
SYSTEM_BOX = "提示"
NOTICE = "^Tavrilo$"
failures = []
passes = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    (passes if condition else failures).append(what)
    return condition


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.strip()


def find_window(name, timeout):
    """The X window whose name is name (a regular expression), within timeout seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdotool("search", "--onlyvisible", "--name", name).split()
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def gone(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not xdotool("search", "--onlyvisible", "--name", name):
            return True
        time.sleep(0.2)
    return False


def key(window, keys):
    # Pressed on the keyboard (XTEST) in the active window: Wine loses the release of keys sent
    # to a window, and the key repeats.
    xdotool("windowactivate", "--sync", window)
    time.sleep(0.3)
    xdotool("key", "--clearmodifiers", "--delay", "120", *keys.split())
    time.sleep(0.2)


def type_text(window, text):
    xdotool("windowactivate", "--sync", window)
    xdotool("type", "--delay", "60", text)


def paste_text(window, text):
    """Chinese reaches a program under Wine through the clipboard: Wine takes no keys of characters
    missing from the keyboard, as an input method's would be. xclip serves the clipboard until it is
    stopped: Wine asks more than once (the targets, then the text)."""
    clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clipboard.stdin.write(text.encode("utf-8"))
    clipboard.stdin.close()
    time.sleep(0.5)
    key(window, "ctrl+v")
    time.sleep(1)
    clipboard.kill()
    clipboard.wait()


def click(window, x, y):
    xdotool("windowactivate", "--sync", window)
    xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], capture_output=True)


def coloured_pixels(window, x, y, width, height):
    """How many pixels of that part of the window are plainly red, and how many plainly blue
    (ImageMagick reads the screen)."""
    geometry = "%dx%d+%d+%d" % (width, height, x, y)
    ppm = subprocess.run(["import", "-window", window, "-crop", geometry, "-depth", "8", "ppm:-"],
                         capture_output=True).stdout
    # P6, width, height, maximum value, then the pixels.
    fields = ppm.split(maxsplit=4)
    if len(fields) < 5 or fields[0] != b"P6":
        return 0, 0
    pixels = fields[4]
    red = blue = 0
    for i in range(0, len(pixels) - 2, 3):
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        red += r > 180 and g < 70 and b < 70
        blue += b > 180 and r < 70 and g < 70
    return red, blue


def close_notice(timeout):
    """Closes the notice box when one shows within timeout seconds. A box just shown under Wine
    may not take the first key yet: Return is pressed until it is gone."""
    notice = find_window(NOTICE, timeout)
    if not notice:
        return False
    for _ in range(5):
        time.sleep(0.5)
        key(notice, "Return")
        if gone(NOTICE, 3):
            return True
    return False


def open_recording(window, recording):
    """Through the menu 打开 (a click) and its first item 加载音视频 (the keyboard: no font's widths
    matter), Qt's file dialog and the notice that follows."""
    click(window, 20, 10)
    key(window, "Down Return")
    dialog = find_window("请选择录音文件", 30)
    if not dialog:
        return False
    type_text(dialog, wine_path(recording))
    key(dialog, "Return")
    return close_notice(60)


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def start(folder, environment):
    return subprocess.Popen([WINE_RUN, os.path.join(folder, "tavrilo.exe")], cwd=folder, env=environment,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(process, environment):
    subprocess.run(["wineserver", "-k"], env=environment)
    process.wait(timeout=30)


def startup_seconds(command, environment, name):
    began = time.monotonic()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = find_window(name, 120)
    seconds = time.monotonic() - began
    process.kill()
    process.wait()
    return seconds if shown else None


def main():
    stage, linux_program = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else None)
    work = tempfile.mkdtemp(prefix="tavrilo-windows-")
    shots = os.environ.get("TAVRILO_SCREENSHOTS", work)
    os.makedirs(shots, exist_ok=True)
    # The program where a typist unpacks it: a folder with a blank and Chinese in its name.
    folder = os.path.join(work, "听打 软件", "Tavrilo")
    shutil.copytree(stage, folder)
    recordings = os.path.join(work, "recordings")
    os.makedirs(recordings)
    recording = os.path.join(recordings, "meeting 1.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", recording, "synth", "12", "sine", "440",
                    "vol", "0.3"], check=True)

    environment = dict(os.environ)
    # Wine in Chinese; its Unix file names in UTF-8 whether or not the Chinese locale is installed.
    environment["LANG"] = "zh_CN.UTF-8"
    environment["LC_CTYPE"] = "C.UTF-8"
    # No sound device: the player goes on without sound, as it does on a machine without one.
    environment["WINEDLLOVERRIDES"] = "mscoree,mshtml,winemenubuilder.exe=;winealsa.drv,winepulse.drv,wineoss.drv="
    environment.pop("QT_QPA_PLATFORM", None)
    environment.pop("QT_PLUGIN_PATH", None)
    subprocess.run([WINE_RUN, "cmd", "/c", "exit"], env=environment, capture_output=True)
    prefix = environment.get("WINEPREFIX") or os.path.join(
        os.environ.get("TAVRILO_WINDOWS_CACHE", "/var/cache/tavrilo-windows"), "wineprefix")
    desktops = [os.path.join(prefix, "drive_c", "users", user, "Desktop")
                for user in os.listdir(os.path.join(prefix, "drive_c", "users"))]
    for desktop in desktops:
        link = os.path.join(desktop, "Tavrilo软件.lnk")
        if os.path.lexists(link):
            os.remove(link)

    # Without its settings file, a notice and no window.
    settings = os.path.join(folder, "Time.ini")
    kept = settings + ".kept"
    os.rename(settings, kept)
    process = start(folder, environment)
    notice = find_window(SYSTEM_BOX, 120)
    check(notice is not None, "without Time.ini a message box shows")
    check(find_window(MAIN_WINDOW, 1) is None, "without Time.ini no main window")
    if notice:
        key(notice, "Return")
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        pass
    stop(process, environment)
    os.rename(kept, settings)

    # With it, the window and its captions.
    process = start(folder, environment)
    window = find_window(MAIN_WINDOW, 120)
    if not check(window is not None, "the main window shows"):
        screenshot(os.path.join(shots, "windows-no-window.png"))
        stop(process, environment)
        return
    xdotool("windowmove", "--sync", window, "0", "0")
    time.sleep(2)
    check(xdotool("getwindowname", window).startswith(MAIN_WINDOW), "the window's caption")

    # A recording through the menu and Qt's file dialog.
    check(open_recording(window, recording), "a recording is chosen in the file dialog, and the notice closed")
    transcripts = os.path.join(recordings, "meeting 1")
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not os.path.isdir(transcripts):
        time.sleep(0.2)
    check(os.path.isdir(transcripts), "the recording opens (its transcripts' folder is made beside it)")

    # Chinese entered; Space plays and pauses, F8 marks the time reached; Ctrl+S saves.
    time.sleep(1)
    click(window, 400, 300)
    paste_text(window, "你好")
    key(window, "Return")
    paste_text(window, "世界")
    key(window, "space")
    time.sleep(3)
    key(window, "space")
    key(window, "F8")
    key(window, "ctrl+s")
    deadline = time.monotonic() + 20
    saved = []
    while time.monotonic() < deadline and not saved:
        saved = sorted(name for name in os.listdir(transcripts) if re.fullmatch(r"\d{14}\.txt", name)) \
            if os.path.isdir(transcripts) else []
        time.sleep(0.2)
    screenshot(os.path.join(shots, "windows-main-window.png"))
    if check(len(saved) == 1, "Ctrl+S saves a transcript beside the recording"):
        data = open(os.path.join(transcripts, saved[0]), "rb").read()
        text = data.decode("gb18030", errors="replace")
        check(re.fullmatch(r"你好\r\n世界-00:00:0[1-9]-", text) is not None,
              "the transcript is GB18030 with CR LF, marked after playing: %r" % text)
        check(text.encode("gb18030") == data, "the transcript's bytes are GB18030")

    # The desktop shortcut, through the menu: a shell link to the executable.
    # 打开, two menus to the right 更多功能 (its first item lit), its third item 创建桌面快捷方式.
    click(window, 20, 10)
    key(window, "Right Right")
    screenshot(os.path.join(shots, "windows-more-menu.png"))
    key(window, "Down Down Return")
    close_notice(20)
    links = [os.path.join(d, "Tavrilo软件.lnk") for d in desktops if os.path.isfile(os.path.join(d, "Tavrilo软件.lnk"))]
    if check(len(links) == 1, "the desktop shortcut is made"):
        link = open(links[0], "rb").read()
        check(link[:4] == b"L\0\0\0", "it is a shell link")
        target = wine_path(os.path.join(folder, "tavrilo.exe"))
        check(target.encode("utf-16-le") in link or target.lower().encode("utf-16-le") in link.lower()
              or "tavrilo.exe".encode("utf-16-le") in link, "it points at the executable")

    # A video, red for 2 s and blue after: its picture beside the text, at the top of the column on
    # the window's right, first red, then blue once it plays.
    video = os.path.join(recordings, "meeting 2.mp4")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=320x180:r=10:d=2",
                    "-f", "lavfi", "-i", "color=c=blue:s=320x180:r=10:d=3",
                    "-f", "lavfi", "-i", "sine=frequency=440:duration=5",
                    "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0[v]", "-map", "[v]", "-map", "2:a",
                    "-pix_fmt", "yuv420p", "-shortest", video], check=True)
    if check(open_recording(window, video), "a video is chosen in the file dialog, and the notice closed"):
        width = int(xdotool("getwindowgeometry", "--shell", window).split("WIDTH=")[1].split()[0])

        def shows(colour):
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                counted = coloured_pixels(window, width - 160, 0, 160, 250)[colour]
                if counted >= 2000:
                    return counted
                time.sleep(0.5)
            return counted

        red = shows(0)
        screenshot(os.path.join(shots, "windows-video.png"))
        check(red >= 2000, "the video's picture shows (%d red pixels)" % red)
        key(window, "space")  # the toggle key plays
        blue = shows(1)
        screenshot(os.path.join(shots, "windows-video-playing.png"))
        check(blue >= 2000, "the picture follows the playing video (%d blue pixels)" % blue)

    # A recording named on the command line: a later start hands it to the running window and ends;
    # with no copy running, a start opens it in a window of its own.
    def named_recording(name):
        path = os.path.join(recordings, name + ".wav")
        subprocess.run(["sox", "-n", "-r", "16000", "-c", "1", "-b", "16", path, "synth", "3", "sine", "330"],
                       check=True)
        return path, os.path.join(recordings, name)

    def opened(transcripts_folder):
        close_notice(60)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and not os.path.isdir(transcripts_folder):
            time.sleep(0.2)
        return os.path.isdir(transcripts_folder)

    exe = os.path.join(folder, "tavrilo.exe")
    handed, handed_folder = named_recording("meeting 3")
    later = subprocess.run([WINE_RUN, exe, wine_path(handed)], cwd=folder, env=environment, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(later.returncode == 0, "a later start with a recording ends at once (exit %d)" % later.returncode)
    check(opened(handed_folder), "the running window opens the recording handed to it")
    stop(process, environment)
    named, named_folder = named_recording("meeting 4")
    process = subprocess.Popen([WINE_RUN, exe, wine_path(named)], cwd=folder, env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(find_window(MAIN_WINDOW, 120) is not None and opened(named_folder),
          "tavrilo.exe FILE opens the recording in its own window")
    stop(process, environment)

    # Start-up: launching to a window shown, Wine against the Linux build on this machine.
    windows_seconds = startup_seconds([WINE_RUN, os.path.join(folder, "tavrilo.exe")], environment, MAIN_WINDOW)
    subprocess.run(["wineserver", "-k"], env=environment)
    print("start-up under Wine: %.2f s" % windows_seconds if windows_seconds else "start-up under Wine: no window")
    if linux_program and windows_seconds:
        linux_folder = os.path.join(work, "linux")
        os.makedirs(linux_folder)
        shutil.copy(linux_program, linux_folder)
        shutil.copy(settings, linux_folder)
        linux_environment = dict(environment, QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=os.path.join(work, "data"))
        # Qt on X11 writes the caption's UTF-8 into WM_NAME as Latin-1, where xdotool looks: the
        # caption's ASCII parts find it.
        linux_seconds = startup_seconds([os.path.join(linux_folder, os.path.basename(linux_program))],
                                        linux_environment, r"^Tavrilo.*V7\.0")
        if linux_seconds:
            print("start-up on Linux: %.2f s; Wine / Linux = %.1f" % (linux_seconds, windows_seconds / linux_seconds))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
    print("smoke: %d passed, %d failed" % (len(passes), len(failures)))
    sys.exit(1 if failures or not passes else 0)
