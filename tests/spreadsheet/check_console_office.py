#!/usr/bin/env python3
"""Console runs that use LibreOffice Calc, against real soffice processes on private pipes:
- a run ends with status 0 whether it leaves an office running or ends the one it started;
- an office the user started (its documents saved, unsaved and locked by another user) is still
  running with all of them after a run attached to it, and so is one that holds no document;
- soffice's own output goes to Temp/soffice.log, never to the run's stderr.
The test plays the user through the office's Python binding (python3-uno).
Usage: check_console_office.py PROGRAM"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

try:
    import uno
except ImportError:
    # The binding belongs to the system's Python.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

from com.sun.star.beans import PropertyValue

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
    return condition


def accepting(pipe):
    """Process ids of the soffice processes listening on the pipe."""
    wanted = f"--accept=pipe,name={pipe};urp;".encode()
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if wanted in f.read().split(b"\0"):
                    found.append(int(entry))
        except (OSError, ValueError):
            pass
    return found


class UserOffice:
    """An office started as a user would start one to be reached by the program, with a profile
    of its own, and a UNO link to it for the test's checks."""

    def __init__(self, folder, pipe):
        self.pipe = pipe
        self.log = open(os.path.join(folder, "user_office.log"), "wb")
        profile = uno.systemPathToFileUrl(os.path.join(folder, "user_profile"))
        self.process = subprocess.Popen(
            ["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
             f"--accept=pipe,name={pipe};urp;"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, start_new_session=True)
        self.bridge = None
        local = uno.getComponentContext()
        deadline = time.monotonic() + 90
        while self.bridge is None:
            try:
                connection = local.ServiceManager.createInstanceWithContext(
                    "com.sun.star.connection.Connector", local).connect(f"pipe,name={pipe}")
            except Exception:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("the user's office did not start")
                time.sleep(0.2)
                continue
            factory = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.BridgeFactory", local)
            self.bridge = factory.createBridge("", "urp", connection, None)
        remote = self.bridge.getInstance("StarOffice.ComponentContext")
        self.desktop = remote.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", remote)

    def load(self, path):
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        return self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0, (hidden,))

    def documents(self):
        """URL -> (modified, read-only, text of A2) of each open document."""
        found = {}
        components = self.desktop.Components.createEnumeration()
        while components.hasMoreElements():
            d = components.nextElement()
            a2 = d.Sheets.getByIndex(0).getCellByPosition(0, 1).getString()
            found[d.getURL()] = (d.isModified(), d.isReadonly(), a2)
        return found

    def close_all(self):
        components = self.desktop.Components.createEnumeration()
        while components.hasMoreElements():
            components.nextElement().close(True)

    def alive(self):
        return self.process.poll() is None

    def end(self):
        try:
            if self.bridge is not None:
                self.desktop = None
                self.bridge.dispose()  # while Python runs: pyuno crashes at exit with a bridge up
        finally:
            if self.alive():
                os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(30)
            self.log.close()


def run(program, folder, pipe, lines):
    with open(os.path.join(folder, "script.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, TRESSALY_HOME=os.path.join(folder, "home"), TRESSALY_CALC_PIPE=pipe,
               LANG="C", LC_ALL="", DISPLAY="", WAYLAND_DISPLAY="")
    done = subprocess.run([program, "--console", "--dump", "script.txt"], cwd=folder, env=env,
                          capture_output=True, timeout=150, stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def expect_run(program, folder, pipe, lines, status, dump, stderr=""):
    code, out, err = run(program, folder, pipe, lines)
    name = " / ".join(lines)
    check(code == status, f"{name}: exit status {code}, expected {status}; stderr: {err!r}")
    check(err == stderr, f"{name}: stderr {err!r}, expected {stderr!r}")
    for entry in dump:
        check(entry in out, f"{name}: {entry!r} not in the dump:\n{out}")


def own_office(program, folder):
    """The program starts soffice itself and, having no windows to leave it in, ends it."""
    pipe = f"tressaly_test_own_{os.getpid()}"
    expect_run(program, folder, pipe, ["ok = Excel_Open()", "v = Excel_Cell_SetValue(1, 1, 'x')"],
               0, ["ok\t<true>", "v\t<true>"])
    check(accepting(pipe) == [], "the program's own windowless office is still running after the run")
    check(os.path.exists(os.path.join(folder, "home", "Temp", "soffice.log")),
          "soffice's output did not go to Temp/soffice.log")


def user_office(program, folder):
    pipe = f"tressaly_test_user_{os.getpid()}"
    saved = os.path.join(folder, "saved.ods")
    locked = os.path.join(folder, "locked.ods")
    office = UserOffice(folder, pipe)
    try:
        # Two documents: one with an unsaved change, one another user holds the lock of (the
        # office with windows asks about it; without windows it opens it read-only).
        first = office.load("private:factory/scalc")
        first.Sheets.getByIndex(0).getCellByPosition(0, 0).setString("hello")
        first.storeAsURL(uno.systemPathToFileUrl(saved), ())
        first.Sheets.getByIndex(0).getCellByPosition(0, 1).setString("unsaved")
        shutil.copy(saved, locked)
        with open(os.path.join(folder, ".~lock.locked.ods#"), "w") as f:
            f.write(",Other User,otherhost,01.01.2026 10:00,file:///home/other/.config/libreoffice/4;\n")
        check(office.load(locked).isReadonly(), "the locked document did not open read-only")
        before = office.documents()

        # Attached and read; the office ran without windows, so the result is false.
        expect_run(program, folder, pipe, ["ok = Excel_Connect()", "v = Excel_Cell_GetValue(1, 1)"],
                   0, ["ok\t<false>", "v\t●hello●"])
        if check(office.alive(), "the user's office ended after Excel_Connect"):
            check(office.documents() == before, f"the user's documents changed: {office.documents()} != {before}")

        # A new workbook in the user's office, left there at the end.
        expect_run(program, folder, pipe, ["ok = Excel_Open()", "v = Excel_Cell_SetValue(1, 1, 'x')"],
                   0, ["ok\t<true>", "v\t<true>"])
        if check(office.alive(), "the user's office ended after Excel_Open"):
            after = office.documents()
            check(len(after) == 3 and all(after.get(url) == state for url, state in before.items()),
                  f"the user's documents after Excel_Open: {after}")

        # An office holding no document (as one does while it asks about a document before
        # loading it) is not a leftover of the program's: it is neither ended nor written to.
        office.close_all()
        expect_run(program, folder, pipe, ["ok = Excel_Connect()", "DB_Export_To_Excel(1, 1, 'select 1')"],
                   1, ["ok\t<false>"],
                   "A parasitic invisible EXCEL object was detected. Delete it manually using the task Manager.\n"
                   "\nLine 1.\n")
        check(office.alive(), "the user's office without documents ended")
        check(office.documents() == {}, "something was left in the user's office")
    finally:
        office.end()


def main():
    program = os.path.abspath(sys.argv[1])
    for case in (own_office, user_office):
        with tempfile.TemporaryDirectory(prefix="tressaly-console-office-") as folder:
            try:
                case(program, folder)
            except Exception as e:  # a broken link to the user's office is a failure too
                FAILURES.append(f"{case.__name__}: {type(e).__name__}: {e}")
    for f in FAILURES:
        print(f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
