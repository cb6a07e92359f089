#!/usr/bin/env python3
"""The clipboard a script owns, on a private desktop (Xvfb, openbox, a private D-Bus session),
read by real programs: xclip reading it again and again while the script sleeps; Mousepad
pasting it with Ctrl+V during Sleep(3) and saving the file; after a console run, xclip still
reading it while the program goes on answering, and the program ending as soon as xclip takes
the clipboard; and with a clipboard manager (xfce4-clipman) running, the text kept once the
program has ended. Usage: check_clipboard.py TRESSALY"""
import ctypes
import os
import subprocess
import sys
import tempfile
import time

from desktop import Checks, Desktop, in_private_bus, require

in_private_bus()


class Run:
    """A console run of a script in the background."""

    def __init__(self, desktop, tressaly, script, home):
        path = os.path.join(home, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        self.process = subprocess.Popen([tressaly, "--console", path],
                                        env=dict(desktop.env, TRESSALY_HOME=home, HOME=home),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def finish(self, timeout):
        """(exit status, stderr); None for the status when the run is still going after timeout s."""
        try:
            _, err = self.process.communicate(timeout=timeout)
            return self.process.returncode, err.decode()
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
            return None, err.decode()


def xclip_out(desktop, timeout=10):
    """The clipboard's text as xclip reads it; None when nobody answers in time."""
    try:
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=desktop.env,
                              capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout.decode() if done.returncode == 0 else None


def take_clipboard(desktop):
    """xclip puts a text of its own into the clipboard (and stays in the background serving it)."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=b"taken", env=desktop.env,
                   timeout=10)


def first_read(desktop, expected, run):
    """Waits (bounded) until xclip reads `expected`; False when it never does."""
    deadline = time.time() + 15
    while time.time() < deadline and run.process.poll() is None:
        if xclip_out(desktop, timeout=5) == expected:
            return True
        time.sleep(0.1)
    return False


def read_during_sleep(desktop, tressaly, home, checks):
    # Twenty reads, each answered at once, fit into the rest of the five seconds the script
    # sleeps; answered only between the seconds of the Sleep, they would outlast it and read the
    # later text.
    run = Run(desktop, tressaly, "SetClipboardText('during sleep')\nSleep(5)\n"
              "SetClipboardText('after sleep')\n", home)
    checks.true("sleep: xclip reads the text", first_read(desktop, "during sleep", run))
    time.sleep(1)  # past the moment SetClipboardText itself answers, into the Sleep
    reads = [xclip_out(desktop) for _ in range(20)]
    checks.equal("sleep: twenty reads during the Sleep", reads, ["during sleep"] * 20)
    take_clipboard(desktop)
    checks.equal("sleep: run", run.finish(30), (0, ""))


def paste_into_mousepad(desktop, tressaly, home, checks):
    note = os.path.join(home, "note.txt")
    open(note, "w").close()
    mousepad = subprocess.Popen(["mousepad", "--disable-server", note], env=dict(desktop.env, HOME=home),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        run = Run(desktop, tressaly, """h = 0
REPEAT
  h = FindWindow('Mousepad')
  BREAKIF h <> 0
  Sleep(0.2)
SetClipboardText('pasted by Mousepad')
SendHotKey(h, MOD_CONTROL, 86)
Sleep(3)
SendHotKey(h, MOD_CONTROL, 83)
""", home)
        deadline = time.time() + 30
        while os.path.getsize(note) == 0 and run.process.poll() is None and time.time() < deadline:
            time.sleep(0.1)
        with open(note) as f:
            checks.equal("mousepad: the saved paste", f.read().rstrip("\n"), "pasted by Mousepad")
        take_clipboard(desktop)
        checks.equal("mousepad: run", run.finish(10), (0, ""))
    finally:
        mousepad.kill()
        mousepad.wait()


def kept_after_the_run(desktop, tressaly, home, checks):
    run = Run(desktop, tressaly, "SetClipboardText('after the run')\n", home)
    checks.true("after the run: xclip reads the text", first_read(desktop, "after the run", run))
    take_clipboard(desktop)
    # The program stops answering once another program owns the clipboard: well before the
    # 10 seconds it would otherwise wait.
    checks.equal("after the run: ends when the clipboard is taken", run.finish(5), (0, ""))


def selection_owner(desktop, name):
    """The window owning the named selection on the desktop's display (0 when none)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    display = ctypes.c_void_p(x11.XOpenDisplay(desktop.display.encode()))
    try:
        return x11.XGetSelectionOwner(display, ctypes.c_ulong(x11.XInternAtom(display, name.encode(), 0)))
    finally:
        x11.XCloseDisplay(display)


def kept_by_a_manager(desktop, tressaly, home, checks):
    manager = subprocess.Popen(["xfce4-clipman"], env=dict(desktop.env, HOME=home),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 15
        while not selection_owner(desktop, "CLIPBOARD_MANAGER") and time.time() < deadline:
            time.sleep(0.1)
        checks.true("manager: xfce4-clipman runs", selection_owner(desktop, "CLIPBOARD_MANAGER") != 0)
        status, values, err = desktop.run_script(tressaly, "SetClipboardText('kept by the manager')\n",
                                                 env=dict(desktop.env, HOME=home))
        checks.equal("manager: run", (status, err), (0, ""))
        # The manager takes the text over once its owner is gone.
        deadline = time.time() + 10
        text = xclip_out(desktop)
        while text != "kept by the manager" and time.time() < deadline:
            time.sleep(0.1)
            text = xclip_out(desktop)
        checks.equal("manager: the text after the program ended", text, "kept by the manager")
    finally:
        manager.kill()
        manager.wait()


GROUPS = [read_during_sleep, paste_into_mousepad, kept_after_the_run, kept_by_a_manager]


def main():
    tressaly = sys.argv[1]
    require("Xvfb", "openbox", "xprop", "dbus-run-session", "xclip", "mousepad", "xfce4-clipman")
    checks = Checks()
    with Desktop() as desktop:
        for group in GROUPS:
            with tempfile.TemporaryDirectory(prefix="tressaly-clip-") as home:
                group(desktop, tressaly, home, checks)
    checks.finish()


main()
