#!/usr/bin/env python3
"""Commands through console mode against real programs: Ctrl+C ends the wait for a command
that never ends, and the command with what it started; the time limit ends xterm (on a private
X display) with the program running in its terminal, which lives in a session of its own;
CommandExitCode tells both. Usage: check_commands.py TRESSALY"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from desktop import Checks, Desktop, require


def running(name):
    """Identifiers of the live processes whose command name is `name` (zombies left out)."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        command, state = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2]
        if command == name and state != "Z":
            found.append(int(entry))
    return found


def gone_soon(name):
    deadline = time.time() + 5
    while running(name) and time.time() < deadline:
        time.sleep(0.05)
    return not running(name)


def dump_values(stdout):
    return dict(line.partition("\t")[::2] for line in stdout.decode().splitlines())


def ctrl_c_ends_a_command(tressaly, folder, nap, checks):
    script = os.path.join(folder, "endless.txt")
    with open(script, "w") as f:
        f.write(f"x = OS_ExecCommand('{nap} 300 & {nap} 301')\ny = 1\n")
    env = dict(os.environ, TRESSALY_HOME=folder, LANG="C", DISPLAY="")
    run = subprocess.Popen([tressaly, "--console", "--dump", script], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.time() + 10
    while len(running(os.path.basename(nap))) < 2 and time.time() < deadline:
        time.sleep(0.05)
    checks.equal("ctrl+c: both programs started", len(running(os.path.basename(nap))), 2)
    run.send_signal(signal.SIGINT)
    try:
        out, _ = run.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        run.kill()
        out, _ = run.communicate()
    values = dump_values(out)
    checks.equal("ctrl+c: exit status", run.returncode, 130)
    checks.equal("ctrl+c: the wait was ended (paused)", values.get("CommandExitCode", "").strip(), "-2")
    checks.true("ctrl+c: the line after it did not run", "y" not in values)
    checks.true("ctrl+c: the command's programs ended", gone_soon(os.path.basename(nap)))


def time_limit_ends_xterm(tressaly, folder, nap, checks):
    with Desktop() as desktop:
        status, values, err = desktop.run_script(
            tressaly, f"x = OS_ExecCommand('xterm -e {nap} 302', 1, 1, '', 3000)\n")
    checks.equal("xterm: exit status", (status, err), (0, ""))
    checks.equal("xterm: timed out", values.get("CommandExitCode", "").strip(), "-1")
    checks.true("xterm: the program in the terminal ended", gone_soon(os.path.basename(nap)))


def main():
    tressaly = sys.argv[1]
    require("Xvfb", "openbox", "xprop", "xterm")
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="tressaly-commands-") as folder:
        # A copy of sleep under a name no other process on the machine has.
        nap = os.path.join(folder, f"nap{os.getpid()}")
        shutil.copy(shutil.which("sleep"), nap)
        ctrl_c_ends_a_command(tressaly, folder, nap, checks)
        time_limit_ends_xterm(tressaly, folder, nap, checks)
    checks.finish()


main()
