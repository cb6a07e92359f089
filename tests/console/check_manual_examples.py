#!/usr/bin/env python3
"""The examples of the manual page run as printed on a fresh installation: each command line of
its EXAMPLES section (roff escapes undone) runs through /bin/sh with the program first on PATH,
in an empty folder, against a new program folder; each must end with status 0, print nothing
to stderr, and write the files it names with --picture.
Usage: check_manual_examples.py PROGRAM MANUAL_PAGE"""
import os
import re
import shlex
import subprocess
import sys
import tempfile


def example_commands(page):
    text = open(page, encoding="utf-8").read()
    section = text.split(".SH EXAMPLES", 1)[1].split("\n.SH ", 1)[0]
    blocks = re.findall(r"^\.RS\n(.*?)^\.RE$", section, re.S | re.M)
    return [block.strip().replace("\\-", "-").replace("\\e", "\\") for block in blocks]


def main():
    program, page = sys.argv[1:3]
    commands = example_commands(page)
    failures = [] if len(commands) >= 3 else [f"only {len(commands)} examples found in {page}"]
    with tempfile.TemporaryDirectory(prefix="tressaly-manual-") as scratch:
        home, cwd = os.path.join(scratch, "home"), os.path.join(scratch, "cwd")
        os.makedirs(cwd)
        env = dict(os.environ, TRESSALY_HOME=home, LANG="C", LC_ALL="", DISPLAY="",
                   PATH=os.path.dirname(os.path.abspath(program)) + os.pathsep + os.environ.get("PATH", ""))
        for command in commands:
            done = subprocess.run(["/bin/sh", "-c", command], cwd=cwd, env=env, capture_output=True,
                                  timeout=120, stdin=subprocess.DEVNULL)
            problems = []
            if done.returncode != 0:
                problems.append(f"exit {done.returncode}")
            if done.stderr:
                problems.append(f"stderr {done.stderr.decode('utf-8', 'replace')!r}")
            words = shlex.split(command.split("|")[-1])
            if "--picture" in words and not os.path.isfile(os.path.join(cwd, words[words.index("--picture") + 1])):
                problems.append("no picture written")
            if problems:
                failures.append(f"{command}: {'; '.join(problems)}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
