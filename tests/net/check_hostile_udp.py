#!/usr/bin/env python3
"""UDP peers that misbehave, played by this test on loopback against console mode: a flood of
65,000-byte datagrams at an activated port (the buffer keeps to UdpBufferBytes, the rest is
dropped whole and counted in UDP_Dropped, the memory stays bounded, and reading goes on
afterwards), and a board whose broadcast reply carries junk around its boards and thousands of
them in one datagram. Usage: check_hostile_udp.py PROGRAM"""
import contextlib
import os
import socket
import subprocess
import sys
import time

from net_fixture import Checks, console_env, dump_values, free_port, temporary_home

DATAGRAM = 65000
BUFFER_BYTES = 1024 * 1024  # the default of [Network] UdpBufferBytes
FLOOD_COUNT = 600

# Waits (bounded) for the file `name` of the program folder to say "go"; the test writes it once
# its side is done, so the script goes on reading only after the flood.
WAIT_FOR = """n = 0
repeat
  Sleep(0.05)
  n = n + 1
  breakif File_ReadStr('{name}') = 'go'
  breakif n >= 600
"""

FLOOD_SCRIPT = """ip = UDP_Activate({port})
UDP_Send('127.0.0.1', {test_port}, 'ready')
""" + WAIT_FOR.format(name="flooded.txt") + """kept = UDP_Read()
dropped = UDP_Dropped
UDP_Send('127.0.0.1', {test_port}, 'read')
later = ''
m = 0
repeat
  Sleep(0.05)
  later = later + UDP_Read()
  m = m + 1
  breakif later <> ''
  breakif m >= 200
droppedLater = UDP_Dropped
UDP_Deactivate(1)
"""


def resident_kb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def receive(sock, process, seconds=30):
    """The next datagram and its sender, waited for (bounded); None when the program ended first."""
    deadline = time.monotonic() + seconds
    sock.settimeout(0.1)
    while time.monotonic() < deadline and process.poll() is None:
        try:
            return sock.recvfrom(65536)
        except TimeoutError:
            continue
    return None


@contextlib.contextmanager
def console_run(program, home, script):
    """The program running `script` in console mode with --dump; killed at the end if still running."""
    path = os.path.join(home, "script.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    process = subprocess.Popen([program, "--console", "--dump", path], env=console_env(home),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        yield process
    finally:
        if process.poll() is None:
            process.kill()
            process.communicate()


def script_says(sock, expected, process):
    got = receive(sock, process)
    return got is not None and got[0] == expected


def fail(checks, what, process):
    stdout, stderr = process.communicate(timeout=60)
    checks.true(f"{what}: the script ended early", False, f"exit {process.returncode}, stderr {stderr.decode()!r}")


def check_flood(program, checks):
    with temporary_home("tressaly-flood-") as home, socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as test:
        test.bind(("127.0.0.1", 0))
        port = free_port()
        flag = os.path.join(home, "flooded.txt")
        open(flag, "w").close()
        with console_run(program, home, FLOOD_SCRIPT.format(port=port, test_port=test.getsockname()[1])) as process:
            if not script_says(test, b"ready", process):
                return fail(checks, "flood", process)
            before = resident_kb(process.pid)
            # A datagram about every 7 ms: the kernel's receive queue holds a few, so most of the
            # flood reaches the program, which reads every 20 ms or so while it sleeps.
            deadline = time.monotonic() + 20
            for k in range(FLOOD_COUNT):
                if time.monotonic() > deadline:
                    break
                test.sendto(bytes([ord("a") + k % 26]) * DATAGRAM, ("127.0.0.1", port))
                time.sleep(0.007)
            time.sleep(0.5)
            grown_mb = (resident_kb(process.pid) - before) / 1024
            with open(flag, "w", encoding="utf-8") as f:
                f.write("go")
            if not script_says(test, b"read", process):
                return fail(checks, "flood", process)
            test.sendto(b"after the flood", ("127.0.0.1", port))
            stdout, stderr = process.communicate(timeout=60)
    values = dump_values(stdout.decode())
    checks.equal("flood: exit and errors", (process.returncode, stderr.decode()), (0, ""))
    kept = values.get("kept", "").strip("●")
    whole = BUFFER_BYTES // DATAGRAM
    checks.equal("flood: the buffer holds as many whole datagrams as fit", len(kept), whole * DATAGRAM)
    checks.true("flood: each datagram whole", all(len(set(kept[i:i + DATAGRAM])) == 1
                                                  for i in range(0, len(kept), DATAGRAM)), "")
    dropped = int(values.get("dropped", "0").strip() or 0)
    checks.true("flood: the rest dropped and counted", 1 <= dropped <= FLOOD_COUNT - whole, f"dropped {dropped}")
    checks.true("flood: memory stays bounded", grown_mb < 8, f"grew by {grown_mb:.1f} MB")
    checks.equal("flood: reading goes on", (values.get("later"), values.get("droppedLater", "").strip()),
                  ("●after the flood●", "0"))


BROADCAST_SCRIPT = """ok = ARD_UDP_Set_Port({port})
boards = ARD_UDP_Broadcast_Command('ping', 300)
junkDropped = UDP_Dropped
many = ARD_UDP_Broadcast_Command('many', 300)
manyRows = Array_Length(many) / 2
first = many[1, 1]
last = many[manyRows, 1]
"""

JUNK_REPLY = b"garbage>>><<<Evil/127.0.0.4:pong>>>tail<<<>>><<<x<<<Good/127.0.0.5:pong>>>>>>"
MANY = 4600  # "<<<N0001/1:>>>", 14 bytes each: one datagram


def check_broadcast(program, checks):
    """A board that answers broadcasts on 127.255.255.255 from 127.0.0.4."""
    port = free_port(addresses=("127.0.0.1", "127.0.0.4"))
    with temporary_home("tressaly-junk-") as home, \
            socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as board:
        board.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        board.bind(("127.255.255.255", port))
        with console_run(program, home, BROADCAST_SCRIPT.format(port=port)) as process, \
                socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as reply:
            reply.bind(("127.0.0.4", 0))
            for answer in (JUNK_REPLY, b"".join(b"<<<N%04d/1:>>>" % k for k in range(MANY))):
                request = receive(board, process)
                if request is None:
                    return fail(checks, "broadcast", process)
                reply.sendto(answer, request[1])
            stdout, stderr = process.communicate(timeout=60)
    values = dump_values(stdout.decode())
    checks.equal("broadcast: exit and errors", (process.returncode, stderr.decode()), (0, ""))
    checks.equal("broadcast: junk neither repeats nor hides a board", values.get("boards[]"),
                 "(('Evil','127.0.0.4')('Good','127.0.0.5'))")
    checks.equal("broadcast: nothing dropped", values.get("junkDropped", "").strip(), "0")
    checks.equal("broadcast: every board of a long reply",
                 (values.get("manyRows", "").strip(), values.get("first"), values.get("last")),
                 (str(MANY), "●N0000●", f"●N{MANY - 1:04d}●"))


def main():
    program = sys.argv[1]
    checks = Checks()
    check_flood(program, checks)
    check_broadcast(program, checks)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
