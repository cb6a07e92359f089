#!/usr/bin/env python3
"""Every sample script, run in console mode as the manual page shows it: from a fresh home, by
its bare name (the first start installs the samples into the Scripts folder). A sample that needs
a board or an office gets one started here; the board sample is also run with nobody answering,
and must then end with its own message instead of an error. The window side of the same runs is
tests/ide/samples_window_test.cpp. Usage: check_samples.py PROGRAM SOURCE_DIR"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "net"))
from net_fixture import PINNED_ADDRESSES, SIMULATOR, Checks, Servers, free_port  # noqa: E402

# What each sample needs and what its run must show. "out": texts its output contains;
# "status": the exit status (1 for the sample that demonstrates an error stop).
SAMPLES = {
    "AutoStart.txt": {"out": ["greeting\t●Hello, WORLD!●"]},
    "arrays.txt": {},
    "functions.txt": {},
    "loops.txt": {},
    "texts.txt": {},
    "error.txt": {"status": 1, "err": "Line 2"},
    "graphics.txt": {"picture": True},
    "dialogs.txt": {"stdin": "Ann\n2\nyes\n", "out": ["drink\t●coffee●"]},
    "boards.txt": {"board": True, "out": ["name\t●NodeMCU_01●"]},
    "database.txt": {"office": True, "out": ["value\t●428.35●"]},
}


def run(program, home, name, options=(), parameters=(), stdin="", extra_env=None):
    """Console mode on the sample `name`; `parameters` follow its name on the command line."""
    env = dict(os.environ, TRESSALY_HOME=home, LANG="C", LC_ALL="", DISPLAY="", WAYLAND_DISPLAY="",
               **PINNED_ADDRESSES, **(extra_env or {}))
    done = subprocess.run([program, "--console", "--dump", *options, name, *parameters], cwd=home, env=env,
                          input=stdin.encode(), capture_output=True, timeout=240)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def check(checks, name, result, expected):
    status, out, err = result
    checks.equal(f"{name}: exit status ({err.strip()})", status, expected.get("status", 0))
    if "err" in expected:
        checks.true(f"{name}: stderr names the line", expected["err"] in err, repr(err))
    else:
        checks.equal(f"{name}: stderr", err, "")
    for text in expected.get("out", []):
        checks.true(f"{name}: {text!r} in the dump", text in out, out[-400:])


def main():
    program, source = sys.argv[1:3]
    checks = Checks()
    shipped = sorted(n for n in os.listdir(os.path.join(source, "examples")) if n.endswith(".txt"))
    checks.equal("every shipped sample is run here", shipped, sorted(SAMPLES))
    with tempfile.TemporaryDirectory(prefix="tressaly-samples-") as home, Servers() as servers:
        for name, expected in SAMPLES.items():
            options, extra_env = [], {}
            if expected.get("picture"):
                options = ["--picture", os.path.join(home, "picture.png")]
            if expected.get("office"):
                extra_env["TRESSALY_CALC_PIPE"] = f"tressaly_samples_{os.getpid()}"
            if expected.get("board"):
                # Nobody answers first: the sample says so and ends cleanly.
                status, out, err = run(program, home, name, parameters=["127.0.0.2", str(free_port())])
                checks.equal(f"{name} without a board: exit status ({err.strip()})", status, 0)
                checks.true(f"{name} without a board: its message", "No board answered at 127.0.0.2" in out, out[-400:])
                checks.true(f"{name} without a board: stopped before the pins", "led\t" not in out, out[-400:])
                port = free_port(addresses=("127.0.0.1", "127.0.0.2"))
                servers.start([sys.executable, SIMULATOR, "--address", "127.0.0.2", "--port", str(port)],
                              ready_line="ready")
                check(checks, name, run(program, home, name, parameters=["127.0.0.2", str(port)]), expected)
                continue
            check(checks, name, run(program, home, name, options, stdin=expected.get("stdin", ""), extra_env=extra_env),
                  expected)
        if os.path.exists(os.path.join(home, "picture.png")):
            checks.true("graphics.txt: a picture", os.path.getsize(os.path.join(home, "picture.png")) > 1000)
        else:
            checks.true("graphics.txt: picture.png written", False)
        checks.true("database.txt: shop.xlsx in the program folder", os.path.exists(os.path.join(home, "shop.xlsx")))
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
