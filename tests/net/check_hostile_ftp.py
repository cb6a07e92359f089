#!/usr/bin/env python3
"""FTP servers that misbehave, played by this test on loopback (hostile_ftp.py) against console
mode, with short time-outs in the settings file: silence, a greeting that is no FTP (taken for
no server: nothing is sent to it), a greeting or a reply trickled a byte a second, an unanswered
CWD, a download trickled a few bytes a second (the low speed limit), downloads cut short after
their size was announced in the SIZE or the 150 reply (failed, the local file kept), and an
endless listing (read up to MaxListingBytes, the memory kept near it). Each ends with a clear
message. Usage: check_hostile_ftp.py PROGRAM"""
import os
import sys
import time

from hostile_ftp import FILE, HostileFtp, MISDEEDS, SHORT
from net_fixture import Checks, run_script, start_script, temporary_home

PAUSED_BY_FAILURE = 3  # the exit status of a run paused by a failure it showed
SECONDS = 2
CONNECT_FAILED = "Failed to connect to FTP server. "
NO_ANSWER = f"The FTP server did not answer within {SECONDS} s."
TOO_SLOW = f"Error downloading file : The transfer moved less than 1024 bytes a second for {SECONDS} s."
CUT_SHORT = f"Error downloading file : The server ended the transfer after {SHORT} of the {len(FILE)} bytes it announced."
KEPT = b"the user's data\n"

# (misdeed, the script after the login, exit status, the start of stderr ({host}: the server's)).
CASES = (
    ("silence", "", 1, CONNECT_FAILED + NO_ANSWER),
    ("ssh banner", "", 1, CONNECT_FAILED + 'The server at {host} is no FTP server: it began with "SSH-2.0-OpenSSH_9.2p1 Debian-2".'),
    ("binary junk", "", 1, CONNECT_FAILED + "The server at {host} is no FTP server: it began with "),
    ("trickled greeting", "", 1, CONNECT_FAILED + NO_ANSWER),
    ("unanswered CWD", "r = FTP_ChangeDir('docs')", PAUSED_BY_FAILURE, NO_ANSWER),
    ("trickled CWD reply", "r = FTP_ChangeDir('docs')", PAUSED_BY_FAILURE, NO_ANSWER),
    ("trickled download", "r = FTP_Get_File('file.bin', '{keep}')", PAUSED_BY_FAILURE, TOO_SLOW),
    ("short download", "r = FTP_Get_File('file.bin', '{keep}')", PAUSED_BY_FAILURE, CUT_SHORT),
    ("short download announced in 150", "r = FTP_Get_File('file.bin', '{keep}')", PAUSED_BY_FAILURE, CUT_SHORT),
)


def write_settings(home, extra=""):
    with open(f"{home}/tressaly.ini", "w") as f:
        f.write(f"[FTP]\r\nConnectTimeout={SECONDS}\r\nReplyTimeout={SECONDS}\r\n{extra}")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def check_misdeeds(program, checks, home):
    keep = f"{home}/keep/file.bin"
    os.makedirs(f"{home}/keep")
    for misdeed, rest, status_expected, text in CASES:
        with open(keep, "wb") as f:
            f.write(KEPT)
        with HostileFtp(MISDEEDS[misdeed]) as server:
            script = f"c = {server.login()}\n{rest.format(keep=keep)}\nafter = 1\n"
            status, values, stdout, stderr = run_script(program, home, script)
            expected = text.format(host=server.host)
            checks.true(f"{misdeed}:", status == status_expected and stderr.startswith(expected)
                        and "after" not in values, f"exit {status}, stdout {stdout!r}, stderr {stderr!r}")
            checks.true(f"{misdeed}: the message is one clean line", stderr.split("\n")[0].isprintable(), repr(stderr))
            if "no FTP server" in expected:
                checks.equal(f"{misdeed}: nothing sent to it", server.commands, [])
        checks.equal(f"{misdeed}: local file kept", (read_bytes(keep), os.listdir(f"{home}/keep")), (KEPT, ["file.bin"]))

    # The same server without a misdeed serves the file whole: the misdeeds alone fail.
    with HostileFtp(MISDEEDS["well-behaved"]) as server:
        status, values, _, stderr = run_script(program, home, f"c = {server.login()}\nr = FTP_Get_File('file.bin', '{keep}')\n")
        checks.equal("well-behaved download", (status, stderr, values.get("r"), read_bytes(keep)), (0, "", "<true>", FILE))


def peak_memory_kb(process):
    """The largest resident size of `process` (kB) seen while it runs (polled; bounded wait)."""
    peak = 0
    deadline = time.monotonic() + 60
    while process.poll() is None and time.monotonic() < deadline:
        try:
            with open(f"/proc/{process.pid}/status") as f:
                peak = max([peak] + [int(line.split()[1]) for line in f if line.startswith("VmHWM:")])
        except OSError:
            break
        time.sleep(0.01)
    if process.poll() is None:
        process.kill()
    return peak


def check_endless_listing(program, checks, home):
    """Read up to MaxListingBytes, then given up with a message; the memory stays near the
    bound (against the same listing request answered by a few lines)."""
    limit = 8 << 20
    write_settings(home, f"MaxListingBytes={limit}\r\n")
    peaks = {}
    for misdeed in ("well-behaved", "endless listing"):
        with HostileFtp(MISDEEDS[misdeed]) as server:
            p = start_script(program, home, f"c = {server.login()}\nl = FTP_File_List()\n")
            peaks[misdeed] = peak_memory_kb(p)
            out, err = (stream.decode() for stream in p.communicate())
        sent = server.listing_sent
    checks.true("endless listing:", p.returncode == PAUSED_BY_FAILURE and err.startswith(
        f"The listing is longer than {limit} bytes (MaxListingBytes in section [FTP] of the settings file)."),
        f"exit {p.returncode}, stdout {out!r}, stderr {err!r}")
    checks.true("endless listing: reading stopped", sent is not None and sent < 4 * limit, f"{sent} bytes sent")
    grown = (peaks["endless listing"] - peaks["well-behaved"]) * 1024
    checks.true("endless listing: memory near the bound", grown < 4 * limit, f"{grown >> 20} MB more")


def main():
    program = sys.argv[1]
    checks = Checks()
    with temporary_home("tressaly-hostile-ftp-") as home:
        write_settings(home)
        check_misdeeds(program, checks, home)
        check_endless_listing(program, checks, home)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
