#!/usr/bin/env python3
"""Console runs that use LibreOffice Calc against a hostile machine and a failing office:
- another user listening on the program's pipe socket first receives nothing, and the run still
  gets an office of its own (the socket's owner is checked before anything is sent);
- two runs with different program folders use different pipes; the second run's
  Excel_SaveAndClose ends only its own office, by process id: neither the first run's office
  nor processes that merely carry its command line (the user's own, another user's) are ended;
- an office stopped (SIGSTOP) in the middle of a cell loop: the call gives up after the time
  limit of tressaly.ini, or at Ctrl+C, and the run ends;
- an office killed (SIGKILL) in the middle of a cell loop stops the run with an error that TRY
  catches.
The cases with a second user need root (useradd); elsewhere they are skipped with a notice.
Usage: check_hostile_office.py PROGRAM"""
import os
import pwd
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

FAILURES = []
PROBE_USER = "tressaly_probe"
SYSTEM_PYTHON = "/usr/bin/python3"  # one the second user can run


def check(condition, what):
    if not condition:
        FAILURES.append(what)
    return condition


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def accepting(pipe):
    """Process ids (and their command lines) of the processes listening on the pipe."""
    wanted = f"--accept=pipe,name={pipe};urp;".encode()
    found = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                words = f.read().split(b"\0")
            if wanted in words:
                found[int(entry)] = words
        except (OSError, ValueError):
            pass
    return found


def offices(pipe):
    """The office processes on the pipe (the launcher and soffice.bin), not the decoys."""
    return [pid for pid, words in accepting(pipe).items() if b"python3" not in os.path.basename(words[0])]


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def probe_user():
    """The test's second user and whether the test made it; None (with a notice) where there
    cannot be one."""
    try:
        return pwd.getpwnam(PROBE_USER), False
    except KeyError:
        pass
    if os.geteuid() != 0:
        print("notice: not root, the cases with a second user are skipped")
        return None, False
    done = subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", PROBE_USER],
                          capture_output=True)
    if done.returncode != 0:
        print(f"notice: useradd failed ({done.stderr.decode().strip()}), the cases with a second user are skipped")
        return None, False
    return pwd.getpwnam(PROBE_USER), True


def as_user(user):
    return {"user": user.pw_uid, "group": user.pw_gid, "extra_groups": []} if user else {}


class Run:
    """A console run of a script, left running so that the test can act on it meanwhile."""

    def __init__(self, program, folder, home, lines, pipe=None, ini=None):
        os.makedirs(home, exist_ok=True)
        if ini:
            with open(os.path.join(home, "tressaly.ini"), "w") as f:
                f.write(ini)
        script = os.path.join(home, "script.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        self.env = dict(os.environ, TRESSALY_HOME=home, LANG="C", LC_ALL="", DISPLAY="", WAYLAND_DISPLAY="")
        self.env.pop("TRESSALY_CALC_PIPE", None)
        if pipe:
            self.env["TRESSALY_CALC_PIPE"] = pipe
        self.marker = os.path.join(home, "marker")
        self.process = subprocess.Popen([program, "--console", "--dump", script], cwd=folder, env=self.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def reached_marker(self, seconds=90):
        return wait_for(lambda: os.path.exists(self.marker) or self.process.poll() is not None, seconds) \
            and os.path.exists(self.marker)

    def finish(self, answer="", seconds=120):
        try:
            out, err = self.process.communicate(answer.encode(), timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, err = self.process.communicate()
            return None, out.decode(), err.decode()
        return self.process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def pipe_of(program, home):
    done = subprocess.run([program, "--calc-pipe"], env=dict(os.environ, TRESSALY_HOME=home), capture_output=True,
                          timeout=30, stdin=subprocess.DEVNULL)
    return done.stdout.decode().strip()


def cell_text(path):
    with zipfile.ZipFile(path) as z:
        return z.read("content.xml").decode()


MARK = "File_WriteStr('marker', 'open')"  # relative to the program folder


def squatted_pipe(program, folder, user):
    """Another user binds the program's pipe socket first and logs every connection it gets."""
    if not user:
        return
    pipe = f"tressaly_test_squat_{os.getpid()}"
    socket_path = f"/tmp/OSL_PIPE_{os.getuid()}_{pipe}"
    log = os.path.join(folder, "squatter.log")
    os.chmod(folder, 0o777)
    listener = subprocess.Popen(
        [SYSTEM_PYTHON, "-c",
         "import socket, sys\n"
         "s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(5)\n"
         "open(sys.argv[2], 'w').close()\n"
         "while True:\n"
         "    c, _ = s.accept(); open(sys.argv[2], 'a').write('connection\\n'); c.close()\n",
         socket_path, log], **as_user(user))
    try:
        if not check(wait_for(lambda: os.path.exists(log), 20), "the other user's listener did not start"):
            return
        run = Run(program, folder, os.path.join(folder, "home"), [
            "c = Excel_Connect()", "ok = Excel_Open()", "v = Excel_Cell_SetValue(1, 1, 'private')",
            f"s = Excel_SaveAndClose('{folder}/squat.ods')"], pipe=pipe)
        code, out, err = run.finish()
        name = "a run with another user on its pipe"
        check(code == 0, f"{name}: exit status {code}; stderr {err!r}")
        for entry in ("c\t<false>", "ok\t<true>", "v\t<true>", "s\t<true>"):
            check(entry in out, f"{name}: {entry!r} not in the dump:\n{out}")
        check(os.path.exists(os.path.join(folder, "squat.ods")), f"{name}: the workbook was not saved")
        with open(log) as f:
            check(f.read() == "", f"{name}: the other user's listener received a connection")
        check(offices(pipe) == [] and offices(f"{pipe}_{run.process.pid}") == [],
              f"{name}: the program's own office is still running")
    finally:
        listener.kill()
        listener.wait()
        if os.path.exists(socket_path):
            os.unlink(socket_path)


def two_program_folders(program, folder, user):
    """Run A waits with its office open while run B, in another program folder, saves and
    closes; decoys carry B's office command line, one of them as another user."""
    home_a, home_b = os.path.join(folder, "a"), os.path.join(folder, "b")
    pipe_a, pipe_b = pipe_of(program, home_a), pipe_of(program, home_b)
    check(pipe_a.startswith("tressaly_calc_") and pipe_b.startswith("tressaly_calc_") and pipe_a != pipe_b,
          f"the program folders' pipes: {pipe_a!r}, {pipe_b!r}")
    run_a = Run(program, folder, home_a, [
        "ok = Excel_Open()", "v = Excel_Cell_SetValue(1, 1, 'first run')", MARK,
        "wait = InputString('save?')", f"s = Excel_SaveAndClose('{folder}/a.ods')"])
    decoys = []
    try:
        if not check(run_a.reached_marker(), "run A did not open its workbook"):
            return
        check(offices(pipe_a) != [], "run A's office does not listen on its program folder's pipe")
        office_a = offices(pipe_a)
        profile_b = "file://" + os.path.join(home_b, "Temp", f"calc_profile_{pipe_b}")
        decoy_words = [f"--accept=pipe,name={pipe_b};urp;", f"-env:UserInstallation={profile_b}"]
        sleeper = [SYSTEM_PYTHON, "-c", "import time; time.sleep(300)"]
        decoys.append(subprocess.Popen(sleeper + decoy_words))
        if user:
            decoys.append(subprocess.Popen(sleeper + decoy_words, **as_user(user)))

        run_b = Run(program, folder, home_b, [
            "ok = Excel_Open()", "v = Excel_Cell_SetValue(1, 1, 'second run')",
            f"s = Excel_SaveAndClose('{folder}/b.ods')"])
        code, out, err = run_b.finish()
        check(code == 0 and "s\t<true>" in out, f"run B: exit status {code}, dump {out!r}, stderr {err!r}")
        check(offices(pipe_b) == [], "run B's own office is still running")
        check(all(alive(pid) for pid in office_a), "run B ended run A's office")
        for decoy in decoys:
            check(decoy.poll() is None, f"run B ended a process (user {decoy.args}) that only carried its command line")
    finally:
        code, out, err = run_a.finish("\n")
        for decoy in decoys:
            decoy.kill()
            decoy.wait()
    check(code == 0 and "s\t<true>" in out, f"run A: exit status {code}, dump {out!r}, stderr {err!r}")
    saved = os.path.join(folder, "a.ods")
    check(os.path.exists(saved) and "first run" in cell_text(saved), "run A's workbook was not saved")


def loop_script(try_cells=False):
    cell = "TRY v = Excel_Cell_SetValue(i, 1, 'x')" if try_cells else "v = Excel_Cell_SetValue(i, 1, 'x')"
    lines = ["Error = ''", "ok = Excel_Open()", MARK, "for i = 1, 200000", f"  {cell}"]
    if try_cells:
        lines += ["  breakif LenStr(Error) > 0", "caught = Error"]
    return lines


def remove_socket(pipe):
    """A killed office leaves its socket file behind."""
    path = f"/tmp/OSL_PIPE_{os.getuid()}_{pipe}"
    if os.path.exists(path):
        os.unlink(path)


def signal_office(pipe, sig):
    pids = offices(pipe)
    for pid in pids:
        os.kill(pid, sig)
    return pids


def stopped_office(program, folder):
    """SIGSTOP during the loop: the call gives up after CallTimeout; Ctrl+C ends the run."""
    for number, (case, ini) in enumerate((("time limit", "[Spreadsheet]\nCallTimeout=3\n"), ("Ctrl+C", None))):
        pipe = f"tressaly_test_stop_{os.getpid()}_{number}"
        run = Run(program, folder, os.path.join(folder, f"stop{number}"), loop_script(), pipe=pipe, ini=ini)
        stopped = []
        try:
            if not check(run.reached_marker(), f"{case}: the loop did not start"):
                continue
            time.sleep(0.5)  # a few cells are written
            stopped = signal_office(pipe, signal.SIGSTOP)
            if case == "Ctrl+C":
                time.sleep(1)
                run.process.send_signal(signal.SIGINT)
            code, out, err = run.finish(seconds=60)
            if case == "time limit":
                check(code == 1 and "LibreOffice Calc did not answer within 3 s" in err and "\nLine " in err,
                      f"{case}: exit status {code}, stderr {err!r}")
            else:
                check(code == 130, f"{case}: exit status {code} (expected 130), stderr {err!r}")
            # The program's own windowless office is ended at the end, stopped or not.
            check(wait_for(lambda: offices(pipe) == [], 10), f"{case}: the stopped office is still there")
        finally:
            for pid in stopped:
                if alive(pid):
                    os.kill(pid, signal.SIGKILL)
            remove_socket(pipe)


def killed_office(program, folder):
    """SIGKILL during the loop stops the run with an error; under TRY the error is caught."""
    for try_cells in (False, True):
        pipe = f"tressaly_test_kill_{os.getpid()}_{int(try_cells)}"
        run = Run(program, folder, os.path.join(folder, f"kill{int(try_cells)}"), loop_script(try_cells), pipe=pipe)
        if not check(run.reached_marker(), "the loop did not start"):
            run.finish()
            continue
        time.sleep(0.5)
        signal_office(pipe, signal.SIGKILL)
        code, out, err = run.finish(seconds=60)
        remove_socket(pipe)
        lost = "LibreOffice Calc is no longer running"
        if try_cells:
            check(code == 0 and err == "" and f"caught\t●{lost}" in out,
                  f"under TRY: exit status {code}, stderr {err!r}, dump {out!r}")
        else:
            check(code == 1 and lost in err and "\nLine " in err, f"without TRY: exit status {code}, stderr {err!r}")


def main():
    program = os.path.abspath(sys.argv[1])
    user, made = probe_user()
    cases = [(squatted_pipe, (user,)), (two_program_folders, (user,)), (stopped_office, ()), (killed_office, ())]
    for case, extra in cases:
        with tempfile.TemporaryDirectory(prefix=f"tressaly-{case.__name__}-") as folder:
            try:
                case(program, folder, *extra)
            except Exception as e:  # a case that breaks down is a failure too
                FAILURES.append(f"{case.__name__}: {type(e).__name__}: {e}")
    if made:
        subprocess.run(["userdel", PROBE_USER], capture_output=True)
    print("\n".join(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
