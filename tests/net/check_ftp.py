#!/usr/bin/env python3
"""The FTP functions in console mode against real FTP servers started on 127.0.0.1 with
temporary roots: pyftpdlib (MLSD) and vsftpd (no MLSD: LIST). Connecting with and without the
password prompt, listings with names of one to four UTF-8 bytes a character and with blanks,
downloads into missing folders and through the save dialog, uploads, entering and making
directories, a missing remote file that leaves the existing local file as it was; failures
that pause the run (exit status 3, the text on stderr), a refused login and a refused port
told apart, the errors; a stalled server (SIGSTOP) ended by the time-outs of the settings file,
and the Pause key (Ctrl+C) ending a wait at once. Usage: check_ftp.py PROGRAM"""
import os
import select
import signal
import socket
import subprocess
import sys
import time

from ftp_servers import start_pyftpdlib, start_vsftpd, vsftpd_missing
from net_fixture import Checks, Servers, free_port, run_script, start_script, temporary_home

PAUSED = "interrupted by the Pause key"
PAUSED_BY_FAILURE = 3  # the exit status of a run paused by a failure it showed


def names(cell):
    """The set of names in a dump cell of CR LF-terminated names."""
    return set(filter(None, (cell or "").strip("●").split("\\r\\n")))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def check_transfers(program, checks, root, home, host):
    write(f"{root}/a.txt", "alpha\n")
    write(f"{root}/отчёт.txt", "отчёт\n")
    os.makedirs(f"{root}/docs")
    write(f"{home}/up.txt", "uploaded\n")
    script = f"""c = FTP_Connect('{host}', 'tester', 'secret')
files = FTP_File_List()
dirs = FTP_Dir_List()
g = FTP_Get_File('отчёт.txt', '{home}\\in\\deep\\отчёт.txt')
p = FTP_Put_File('{home}/up.txt', 'загрузка.txt')
m = FTP_MakeDir('docs')
p2 = FTP_Put_File('{home}/up.txt')
docsFiles = FTP_File_List()
m2 = FTP_MakeDir('new')
inNew = FTP_Dir_List()
up = FTP_ChangeDir('../..')
rootDirs = FTP_Dir_List()
down = FTP_ChangeDir('docs/new')
d = FTP_Disconnect()
"""
    status, values, stdout, stderr = run_script(program, home, script)
    checks.equal("transfers: exit", (status, stderr), (0, ""))
    for name in ("c", "g", "p", "m", "p2", "m2", "up", "down", "d"):
        checks.equal(f"transfers: {name}", values.get(name), "<true>")
    checks.equal("file list", names(values.get("files")), {"a.txt", "отчёт.txt"})
    checks.equal("dir list", names(values.get("dirs")), {"docs"})
    checks.equal("downloaded", read(f"{home}/in/deep/отчёт.txt"), "отчёт\n")
    checks.equal("uploaded with a new name", read(f"{root}/загрузка.txt"), "uploaded\n")
    checks.equal("uploaded under its own name", read(f"{root}/docs/up.txt"), "uploaded\n")
    checks.equal("files of docs", names(values.get("docsFiles")), {"up.txt"})
    checks.true("made docs/new", os.path.isdir(f"{root}/docs/new"))
    checks.equal("empty directory", values.get("inNew"), "●●")
    checks.equal("root after ../..", names(values.get("rootDirs")), {"docs"})

    # One argument: the save dialog asks for the local file.
    status, values, _, _ = run_script(program, home, f"c = FTP_Connect('{host}', 'tester', 'secret')\n"
                                      "g = FTP_Get_File('a.txt')\n", answers=f"{home}/chosen.txt\n")
    checks.equal("save dialog", (status, values.get("g")), (0, "<true>"))
    checks.equal("saved through the dialog", read(f"{home}/chosen.txt"), "alpha\n")


def check_failures(program, checks, root, home, host):
    write(f"{home}/keep/keep.txt", "the user's data\n")
    connect = f"c = FTP_Connect('{host}', 'tester', 'secret')\n"
    # A missing remote file: a message box, the run paused, the local file untouched.
    status, values, stdout, stderr = run_script(program, home, connect + f"g = FTP_Get_File('none.txt', '{home}/keep/keep.txt')\nafter = 1\n")
    checks.true("missing remote file:", status == PAUSED_BY_FAILURE and stderr.startswith("Error downloading file : ")
                and "Error" not in stdout, f"exit {status}, stdout {stdout!r}, stderr {stderr!r}")
    checks.true("paused after the missing file", "after" not in values)
    checks.equal("existing local file kept", read(f"{home}/keep/keep.txt"), "the user's data\n")
    checks.equal("no partial files left", os.listdir(f"{home}/keep"), ["keep.txt"])
    # A name that names no file is refused before anything is written.
    status, _, _, stderr = run_script(program, home, connect + f"g = FTP_Get_File('docs/', '{home}/keep/keep.txt')\n")
    checks.true("no file name:", status == PAUSED_BY_FAILURE and 'No file name in "docs/"' in stderr, repr(stderr))
    checks.equal("existing local file kept again", read(f"{home}/keep/keep.txt"), "the user's data\n")
    # A directory that cannot be entered: the failure text in a message box, the run paused.
    status, _, stdout, stderr = run_script(program, home, connect + "ch = FTP_ChangeDir('nowhere')\n")
    checks.true("missing directory:", status == PAUSED_BY_FAILURE and "550" in stderr and "550" not in stdout,
                f"{stdout!r} {stderr!r}")

    # The password prompt: answered, and cancelled (no error, the run paused).
    status, values, stdout, _ = run_script(program, home, f"c = FTP_Connect('{host}', 'tester')\n", answers="secret\n")
    checks.equal("password prompt answered", (status, values.get("c"), stdout.splitlines()[0]), (0, "<true>", "Enter password"))
    status, values, _, stderr = run_script(program, home, f"c = FTP_Connect('{host}', 'tester')\nafter = 1\n")
    checks.equal("password prompt cancelled", (status, stderr, "c" in values, "after" in values), (0, "", False, False))

    write(f"{home}/blocker", "a file where a folder should be\n")
    for script, message in (
            (f"c = FTP_Connect('{host}', 'tester', 'wrong')", "Failed to connect to FTP server."),
            ("g = FTP_Get_File('a.txt', 'x.txt')", "No connection to FTP server."),
            ("l = FTP_File_List()", "No connection to FTP server."),
            ("m = FTP_MakeDir('x')", "No connection to FTP server."),
            (f"p = FTP_Put_File('{home}/none.txt', 'n.txt')", f'No file "{home}/none.txt"'),
            (connect + f"g = FTP_Get_File('a.txt', '{home}/blocker/sub/a.txt')",
             f'Failed to create directory "{home}/blocker/".')):
        status, _, _, stderr = run_script(program, home, script + "\n")
        checks.true(f"{script!r}:", status == 1 and message in stderr, f"exit {status}, stderr {stderr!r}")


def finish(process, timeout=30):
    """(stdout, stderr) of a console run; killed if it outlives `timeout` seconds."""
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
    return out.decode(), err.decode()


def interrupt_after(process, seconds):
    time.sleep(seconds)
    process.send_signal(signal.SIGINT)
    return finish(process, 10)


def run_past_stopped_server(program, home, server, login, rest, end_run):
    """Runs `login`, a prompt, then `rest`; the server is stopped (SIGSTOP) while the prompt
    waits, and `end_run(process)` gives (stdout, stderr) before it resumes. (The process,
    stdout, stderr)."""
    p = start_script(program, home, f"c = {login}\ngo = InputString('Go?')\n{rest}\n")
    try:
        ready, _, _ = select.select([p.stdout], [], [], 30)
        if not ready or p.stdout.readline().decode().strip() != "Go?":  # logged in; the prompt waits
            raise RuntimeError("no prompt after the login")
        server.stop()
        p.stdin.write(b"yes\n")
        p.stdin.flush()
        return (p,) + end_run(p)
    finally:
        server.resume()


def check_pause_key(program, checks, home, server):
    # A server that accepts the connection and never greets.
    with socket.socket() as silent:
        silent.bind(("127.0.0.1", 0))
        silent.listen(1)
        p = start_script(program, home, f"c = FTP_Connect('127.0.0.1:{silent.getsockname()[1]}', 'u', 'p')\n")
        out, err = interrupt_after(p, 1.5)
        checks.true("Ctrl+C while connecting:", p.returncode == 130 and PAUSED in err,
                    f"exit {p.returncode}, stdout {out!r}, stderr {err!r}")

    # A server that stops answering in the middle of the session (the default time-outs are long).
    p, out, err = run_past_stopped_server(program, home, server, server.login(), "l = FTP_File_List()",
                                          lambda process: interrupt_after(process, 1.5))
    checks.true("Ctrl+C while listing:", p.returncode == 130 and PAUSED in err,
                f"exit {p.returncode}, stdout {out!r}, stderr {err!r}")


def make_names(folder):
    """Files and folders whose names have blanks and characters of one to four UTF-8 bytes; a
    file of an earlier year (listed with the year instead of the time)."""
    files = {"plain.txt", "with  two blanks.txt", "отчёт.txt", "报告.txt", "a€b.txt", "smile😀.txt", "old.txt"}
    dirs = {"sub dir", "каталог"}
    for name in files:
        write(os.path.join(folder, name), name + "\n")
    for name in dirs:
        os.makedirs(os.path.join(folder, name))
    os.utime(os.path.join(folder, "old.txt"), (1577836800, 1577836800))  # 2020-01-01
    for path in [folder] + [os.path.join(folder, name) for name in files | dirs]:
        os.chmod(path, 0o755 if os.path.isdir(path) else 0o644)  # readable by the server's user
    return files, dirs


def check_names(program, checks, home, server):
    """Listings (MLSD or LIST) and transfers with every kind of name."""
    files, dirs = make_names(os.path.join(server.root, "names"))
    write(f"{home}/up.txt", "up\n")
    target = f"{server.writable}/报告 2😀.txt".lstrip("/")
    script = f"""c = {server.login()}
ch = FTP_ChangeDir('names')
files = FTP_File_List()
dirs = FTP_Dir_List()
g = FTP_Get_File('smile😀.txt', '{home}/got/smile😀.txt')
p = FTP_Put_File('{home}/up.txt', '../{target}')
"""
    status, values, stdout, stderr = run_script(program, home, script)
    what = f"{server.name} names"
    checks.equal(f"{what}: exit", (status, stderr), (0, ""))
    checks.equal(f"{what}: files", names(values.get("files")), files)
    checks.equal(f"{what}: dirs", names(values.get("dirs")), dirs)
    checks.equal(f"{what}: downloaded", os.path.isfile(f"{home}/got/smile😀.txt") and read(f"{home}/got/smile😀.txt"),
                 "smile😀.txt\n")
    checks.equal(f"{what}: uploaded", os.path.isfile(f"{server.root}/{target}") and read(f"{server.root}/{target}"), "up\n")


def check_paused_by_failures(program, checks, home, server):
    """A refused download or upload: the run pauses, exit status 3, the text on stderr, the
    direction named in either language."""
    write(f"{home}/up.txt", "up\n")
    for lang, call, text in (
            ("C", f"FTP_Get_File('none.txt', '{home}/none.txt')", "Error downloading file : "),
            ("C", f"FTP_Put_File('{home}/up.txt', 'nowhere/up.txt')", "Error uploading file : "),
            ("ru_RU.UTF-8", f"FTP_Put_File('{home}/up.txt', 'nowhere/up.txt')", "Ошибка выгрузки файла : "),
            ("ru_RU.UTF-8", "FTP_ChangeDir('nowhere')", "")):
        status, values, stdout, stderr = run_script(program, home, f"c = {server.login()}\nr = {call}\nafter = 1\n",
                                                    lang=lang)
        checks.true(f"{server.name} {call} ({lang}):", status == PAUSED_BY_FAILURE and stderr.startswith(text)
                    and " 550 " in stderr and " 550 " not in stdout and "after" not in values,
                    f"exit {status}, stdout {stdout!r}, stderr {stderr!r}")


def check_refusals(program, checks, home, server, wrong_login):
    """A refused login says so with the server's reply; a port nobody listens on says that."""
    status, _, _, stderr = run_script(program, home, f"c = FTP_Connect('{server.host}', {wrong_login})\n")
    checks.true(f"{server.name} refused login:", status == 1 and
                "Failed to connect to FTP server. The server refused the login: 530 " in stderr, repr(stderr))
    status, _, _, stderr = run_script(program, home, f"c = FTP_Connect('127.0.0.1:{free_port(socket.SOCK_STREAM)}', 'u', 'p')\n")
    checks.true("refused port:", status == 1 and
                "Failed to connect to FTP server. No connection could be made: connection refused." in stderr, repr(stderr))


STALLED = "The FTP server did not answer within 2 s."
STALLED_TRANSFER = "The transfer moved less than 1024 bytes a second for 2 s."  # the default LowSpeedLimit


def with_short_time_outs(home):
    write(f"{home}/tressaly.ini", "[FTP]\r\nConnectTimeout=2\r\nReplyTimeout=2\r\n")


def check_stalled_server(program, checks, home, server):
    """A server stopped (SIGSTOP) mid-session or before the login ends the wait after the
    time-outs of the settings file, with a clear message."""
    with_short_time_outs(home)
    try:
        p, out, err = run_past_stopped_server(program, home, server, server.login(), "l = FTP_File_List()", finish)
        checks.true(f"{server.name} stopped mid-session:", p.returncode == PAUSED_BY_FAILURE and STALLED in err,
                    f"exit {p.returncode}, stdout {out!r}, stderr {err!r}")
        server.stop()
        try:
            status, _, _, stderr = run_script(program, home, f"c = {server.login()}\n")
        finally:
            server.resume()
        checks.true(f"{server.name} stopped before the login:",
                    status == 1 and f"Failed to connect to FTP server. {STALLED}" in stderr, f"exit {status}, {stderr!r}")
    finally:
        os.remove(f"{home}/tressaly.ini")


def written_below(pid, folder):
    """The size of the largest file below `folder` that process `pid` holds open (a download
    is written to a file without a name until it is complete)."""
    largest = 0
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}").startswith(folder):
                largest = max(largest, os.stat(f"/proc/{pid}/fd/{fd}").st_size)
        except OSError:
            pass
    return largest


def check_stalled_transfer(program, checks, home, server):
    """A download that stops moving (the server's processes stopped in the middle of it) ends
    by the low speed limit after the reply time-out; the local file is left as it was."""
    with open(f"{server.root}/big.bin", "wb") as f:
        f.write(os.urandom(4 << 20))
    os.chmod(f"{server.root}/big.bin", 0o644)
    write(f"{home}/stall/keep.bin", "the user's data\n")
    with_short_time_outs(home)
    p = start_script(program, home, f"c = {server.login()}\ng = FTP_Get_File('big.bin', '{home}/stall/keep.bin')\n")
    try:
        partial = False
        for _ in range(400):  # until part of the file has arrived (at most 20 s)
            partial = written_below(p.pid, f"{home}/stall/") > 0
            if partial or p.poll() is not None:
                break
            time.sleep(0.05)
        server.stop()
        out, err = finish(p)
    finally:
        server.resume()
        os.remove(f"{home}/tressaly.ini")
    checks.true(f"{server.name} stopped mid-transfer:", partial and p.returncode == PAUSED_BY_FAILURE and
                err.startswith("Error downloading file : ") and STALLED_TRANSFER in err,
                f"partial {partial}, exit {p.returncode}, stdout {out!r}, stderr {err!r}")
    checks.equal("stalled download kept the local file", (read(f"{home}/stall/keep.bin"), os.listdir(f"{home}/stall")),
                 ("the user's data\n", ["keep.bin"]))


def main():
    program = sys.argv[1]
    checks = Checks()
    with temporary_home("tressaly-ftp-") as home, temporary_home("tressaly-ftp-root-") as root, Servers() as servers:
        server = start_pyftpdlib(servers, root)
        check_transfers(program, checks, root, home, server.host)
        check_failures(program, checks, root, home, server.host)
        check_pause_key(program, checks, home, server)
        check_names(program, checks, home, server)
        check_paused_by_failures(program, checks, home, server)
        check_refusals(program, checks, home, server, "'tester', 'wrong'")
        check_stalled_server(program, checks, home, server)
    missing = vsftpd_missing()
    if missing:
        print(f"vsftpd checks skipped: {missing}")
        return checks.report()
    with temporary_home("tressaly-ftp-") as home, temporary_home("tressaly-vsftpd-") as folder, Servers() as servers:
        server = start_vsftpd(servers, folder, max_rate=256 << 10)  # the 4 MB file takes 16 s
        check_names(program, checks, home, server)
        check_paused_by_failures(program, checks, home, server)
        check_refusals(program, checks, home, server, "'tester', 'secret'")  # anonymous logins only
        check_stalled_server(program, checks, home, server)
        check_stalled_transfer(program, checks, home, server)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
