#!/usr/bin/env python3
"""The --dump of console mode never passes a control character to the terminal: CR, LF, TAB
and backslash as \\r, \\n, \\t, \\\\, every other control character (C0, DEL, C1) as \\xNN.
A script builds values that would clear the screen, ring the bell or start a C1 sequence.
Usage: check_dump_escapes.py PROGRAM"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import Checks  # noqa: E402  (shared with the other script-driven tests)

SCRIPT = "\n".join([
    "esc = Char(27) + '[2J' + Char(7) + Char(0) + Char(127) + Char(155) + Char(159) + 'x'",
    "kept = 'a' + Char(13) + Char(10) + Char(9) + '\\' + Char(160) + Char(1234)",
    "array lines[2]string = (Char(27) + ']0;title' + Char(7), 'plain')",
    "stop",
]) + "\n"

EXPECTED = [
    "esc\t●\\x1b[2J\\x07\\x00\\x7f\\x9b\\x9fx●",
    "kept\t●a\\r\\n\\t\\\\\u00a0\u04d2●",
]


def main():
    program = sys.argv[1]
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="tressaly-escapes-") as home:
        script = os.path.join(home, "escapes.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write(SCRIPT)
        env = dict(os.environ, TRESSALY_HOME=home, LANG="C", LC_ALL="")
        run = subprocess.run([program, "--console", "--dump", script], env=env,
                             capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
    out = run.stdout.decode("utf-8")
    checks.equal("exit status", run.returncode, 0)
    lines = out.split("\n")
    for want in EXPECTED:
        checks.true("dump line", want in lines, repr(want))
    array_line = next((l for l in lines if l.startswith("lines[]\t")), "")
    checks.true("array cell escaped", "\\x1b]0;title\\x07" in array_line, repr(array_line))
    raw = [c for c in out if (ord(c) < 32 and c not in "\t\n") or 0x7F <= ord(c) <= 0x9F]
    checks.equal("raw control characters on stdout", raw, [])
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
