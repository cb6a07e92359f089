#!/usr/bin/env python3
"""Date_Time_Format reads a JavaScript time with the offset in force at that moment, not today's:
moments on both sides of both daylight-saving changes in two time zones, and dates typed in local
time coming back as they were typed (as getHours reads them). Usage: check_time_zones.py PROGRAM"""
import calendar
import os
import subprocess
import sys
import tempfile

# Zone, then (UTC moment, the local text the zone's clocks showed), across spring and autumn.
CASES = {
    "Europe/Berlin": [
        ((2024, 1, 15, 23, 30, 0), "2024-01-16 00:30:00"),
        ((2024, 3, 31, 0, 59, 59), "2024-03-31 01:59:59"),
        ((2024, 3, 31, 1, 0, 0), "2024-03-31 03:00:00"),
        ((2024, 7, 1, 10, 0, 0), "2024-07-01 12:00:00"),
        ((2024, 10, 27, 0, 59, 59), "2024-10-27 02:59:59"),
        ((2024, 10, 27, 1, 0, 0), "2024-10-27 02:00:00"),
    ],
    "America/New_York": [
        ((2024, 3, 10, 6, 59, 59), "2024-03-10 01:59:59"),
        ((2024, 3, 10, 7, 0, 0), "2024-03-10 03:00:00"),
        ((2024, 6, 30, 23, 0, 0), "2024-06-30 19:00:00"),
        ((2024, 11, 3, 5, 59, 59), "2024-11-03 01:59:59"),
        ((2024, 11, 3, 6, 0, 0), "2024-11-03 01:00:00"),
        ((2024, 12, 31, 4, 59, 0), "2024-12-30 23:59:00"),
    ],
}
# Local texts typed into getTime, read back the same in every zone.
TYPED = ["2024/07/01 12:00:00", "2024/07/01 00:00:00", "2024/01/01 00:00:00",
         "2024/10/27 12:00:00"]


def script_for(zone):
    lines = []
    for i, (utc, _) in enumerate(CASES[zone]):
        ms = calendar.timegm(utc) * 1000
        lines.append(f"m{i} = Date_Time_Format('yyyy-mm-dd hh:nn:ss', {ms})")
    for i, typed in enumerate(TYPED):
        lines.append(f"t{i} = Date_Time_Format('yyyy/mm/dd hh:nn:ss', getTime('{typed}'))")
        lines.append(f"h{i} = getHours(getTime('{typed}'))")
    return "\n".join(lines) + "\n"


def dump_of(program, zone, home):
    script = os.path.join(home, "zones.txt")
    with open(script, "w") as f:
        f.write(script_for(zone))
    env = dict(os.environ, TRESSALY_HOME=home, TZ=zone, LANG="C", LC_ALL="C")
    run = subprocess.run([program, "--console", "--dump", script], env=env, capture_output=True,
                         text=True, timeout=60, stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        raise RuntimeError(f"{zone}: exit status {run.returncode}: {run.stderr}")
    # The dump shows texts between bullets and numbers aligned to the right, as the grid does.
    cells = (line.split("\t", 1) for line in run.stdout.splitlines() if "\t" in line)
    return {name: cell.strip().strip("\u25cf") for name, cell in cells}


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tressaly-zones-") as home:
        for zone, cases in CASES.items():
            values = dump_of(program, zone, home)
            for i, (utc, expected) in enumerate(cases):
                if values.get(f"m{i}") != expected:
                    failures.append(f"{zone}: {utc} UTC gave {values.get(f'm{i}')!r}, "
                                    f"expected {expected!r}")
            for i, typed in enumerate(TYPED):
                if values.get(f"t{i}") != typed:
                    failures.append(f"{zone}: {typed!r} came back as {values.get(f't{i}')!r}")
                if values.get(f"h{i}") != str(int(typed[11:13])):
                    failures.append(f"{zone}: getHours of {typed!r} is {values.get(f'h{i}')!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
