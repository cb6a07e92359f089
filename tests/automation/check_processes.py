#!/usr/bin/env python3
"""Processes and the missing display through console mode, without any X server:
Processes_List with and without a sample, Process_Terminate of a program the script started
(it leaves the list at once), of a missing identifier, of another user's process (run as
nobody), of process 1 of a namespace of its own and of the program itself (an error, not its end), and the clear error of a window
function in both languages. Usage: check_processes.py TRESSALY"""
import os
import shutil
import subprocess
import sys
import tempfile

from desktop import Checks


def run(tressaly, script, *options, as_user=None, inside=()):
    """Runs the script in console mode; as_user: a user identifier to run it as (needs root);
    inside: the command that runs the program."""
    with tempfile.TemporaryDirectory(prefix="tressaly-proc-") as home:
        path = os.path.join(home, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        env = {"TRESSALY_HOME": home, "LANG": "C", "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        command = [*inside, tressaly, "--console", "--dump", *options, path]
        if as_user is not None:
            for folder, _, files in os.walk(home):
                for name in [folder] + [os.path.join(folder, f) for f in files]:
                    os.chown(name, as_user, as_user)
            command = ["setpriv", f"--reuid={as_user}", f"--regid={as_user}", "--clear-groups"] + command
        done = subprocess.run(command, env=env, capture_output=True, timeout=60)
    values = dict(line.partition("\t")[::2] for line in done.stdout.decode().splitlines())
    return done.returncode, values, done.stderr.decode()


def main():
    tressaly = sys.argv[1]
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="tressaly-nap-") as folder:
        # A copy of sleep under a name no other process on the machine has.
        nap = os.path.join(folder, f"nap{os.getpid()}")
        shutil.copy(shutil.which("sleep"), nap)
        status, values, err = run(tressaly, f"""OS_ExecCommand('{nap} 30', 1, 0)
before = Processes_List('NAP{os.getpid()}')
id = before[1,1]
ok = Process_Terminate(Str_ToFloat(id))
after = Processes_List('nap{os.getpid()}')
missing = Process_Terminate(2147483000)
all = Processes_List()
first = all[1,1]
""")
        checks.equal("processes: exit status", (status, err), (0, ""))
        row = values.get("before[]", "")
        checks.true(f"the started program is listed by its name: {row}", f"'nap{os.getpid()}'" in row and row.count("(") == 2)
        checks.equal("terminated", values.get("ok"), "<true>")
        checks.equal("gone from the list", values.get("after[]"), "()")
        checks.equal("missing identifier", values.get("missing"), "<false>")
        lowest = min(int(p) for p in os.listdir("/proc") if p.isdigit())
        checks.equal("the first row is the lowest identifier", values.get("first"), f"●{lowest}●")

    check_refusals(tressaly, checks)
    for lang, text in (("en", "No X display"), ("ru", "Нет дисплея X")):
        status, values, err = run(tressaly, "h = FindWindow('Anything')\n", "--lang", lang)
        checks.true(f"no display ({lang}): {status} {err!r}", status == 1 and err.startswith(text))
    checks.finish()


def usable_by_anyone(program):
    """The program and every folder above it may be entered and run by any user."""
    path = os.path.realpath(program)
    while True:
        if not os.stat(path).st_mode & 0o001:
            return False
        if path == "/":
            return True
        path = os.path.dirname(path)


def check_refusals(tressaly, checks):
    """Process_Terminate where nothing may or can be ended: false, or an error, and never the
    end of the program itself."""
    # The program's own identifier: the parent of the shell it starts.
    for lang, text in (("en", "Function Process_Terminate: process "), ("ru", "Функция Process_Terminate: процесс ")):
        status, values, err = run(tressaly, """me = Str_Trim(OS_ExecCommand('echo $PPID'))
ok = Process_Terminate(Str_ToFloat(me))
""", "--lang", lang)
        checks.true(f"own process refused ({lang}): {status} {err!r}", status == 1 and err.startswith(text))

    if os.geteuid() != 0:
        print("NOTICE: a process namespace and another user need root; those cases are not run here")
        return
    # Process 1 of a process namespace of the test's own (a shell that waits for the program):
    # the signal is delivered and ignored, and the process survives the wait.
    namespace = ["unshare", "--pid", "--fork", "--mount-proc", "sh", "-c", '"$@"; exit $?', "sh"]
    status, values, err = run(tressaly, "ok = Process_Terminate(1)\n", inside=namespace)
    checks.equal("process 1 of a namespace", (status, values.get("ok"), err), (0, "<false>", ""))

    # A process of another user: the signal is not delivered, and it goes on running.
    if not usable_by_anyone(tressaly):
        print("NOTICE: the program is not open to every user; another user's process is not tried")
        return
    other = subprocess.Popen(["sleep", "30"])
    try:
        status, values, err = run(tressaly, f"ok = Process_Terminate({other.pid})\n", as_user=65534)
        checks.equal("another user's process", (status, values.get("ok"), err), (0, "<false>", ""))
        checks.equal("it is still running", other.poll(), None)
    finally:
        other.kill()
        other.wait()


main()
