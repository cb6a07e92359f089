"""An FTP server that misbehaves, on a free port of 127.0.0.1: it speaks just enough FTP for
libcurl (greeting, login, PWD, CWD, TYPE, EPSV, SIZE, RETR, MLSD, LIST, QUIT), and each of the
MISDEEDS replaces the greeting or a command with a misdeed of its own (silence, junk, a trickle,
a short file, an endless listing). Sessions run in threads; every wait is bounded by the
server's lifetime, and leaving the `with` block ends them all.

Run as a program (`hostile_ftp.py MISDEED`), it prints "127.0.0.1:PORT" and serves until its
standard input closes."""
import socket
import sys
import threading
import time

LIFETIME = 120  # seconds; no session outlives this even when the client never leaves


class Session:
    """One client connection: the control socket and the passive data connection."""

    def __init__(self, server, control):
        self.server = server
        self.control = control
        self.passive = None
        self.lines = control.makefile("rb")

    def send(self, data):
        self.control.sendall(data if isinstance(data, bytes) else data.encode())

    def reply(self, line):
        self.send(line + "\r\n")

    def hold(self):
        """Keeps the connection open and says nothing until the server ends."""
        self.server.stopping.wait(LIFETIME)

    def trickle(self, sock, data, pause=1.0):
        """Sends `data` one byte each `pause` seconds, until the peer goes or the server ends."""
        for byte in data:
            sock.sendall(bytes([byte]))
            if self.server.stopping.wait(pause):
                return

    def data_connection(self):
        """The client's data connection on the port the last EPSV offered (bounded wait)."""
        self.passive.settimeout(10)
        connection, _ = self.passive.accept()
        self.passive.close()
        self.passive = None
        return connection

    def send_data(self, preliminary, data, final="226 Transfer complete."):
        """A transfer: the 150 reply, `data` on the data connection, then the final reply."""
        self.reply(preliminary)
        with self.data_connection() as connection:
            connection.sendall(data)
        self.reply(final)

    def run(self):
        self.control.settimeout(LIFETIME)
        greet = self.server.handlers.get("greeting", lambda s: s.reply("220 Hostile FTP ready."))
        greet(self)
        for raw in self.lines:
            if self.server.stopping.is_set():
                return
            command, _, argument = raw.decode("utf-8", "replace").strip().partition(" ")
            command = command.upper()
            self.server.commands.append(command)
            handler = self.server.handlers.get(command) or STANDARD.get(command)
            if handler is None:
                self.reply("502 Command not implemented.")
            elif handler(self, argument) is False:
                return


def epsv(session, _):
    session.passive = socket.socket()
    session.passive.bind(("127.0.0.1", 0))
    session.passive.listen(1)
    session.reply(f"229 Entering Extended Passive Mode (|||{session.passive.getsockname()[1]}|)")


def retr(session, name):
    data = session.server.files.get(name)
    if data is None:
        return session.reply("550 No such file.")
    session.send_data(f"150 Opening BINARY mode data connection for {name} ({len(data)} bytes).", data)


def size(session, name):
    data = session.server.files.get(name)
    session.reply(f"213 {len(data)}" if data is not None else "550 No such file.")


def quit_session(session, _):
    session.reply("221 Goodbye.")
    return False


STANDARD = {
    "USER": lambda s, _: s.reply("331 Password required."),
    "PASS": lambda s, _: s.reply("230 Logged in."),
    "PWD": lambda s, _: s.reply('257 "/" is the current directory.'),
    "CWD": lambda s, _: s.reply("250 Directory changed."),
    "TYPE": lambda s, _: s.reply("200 Type set."),
    "EPSV": epsv,
    "SIZE": size,
    "RETR": retr,
    "MLSD": lambda s, _: s.send_data("150 Listing.", b"type=file;size=1; a.txt\r\n"),
    "LIST": lambda s, _: s.send_data("150 Listing.", b"-rw-r--r-- 1 ftp ftp 1 Jan  5 12:00 a.txt\r\n"),
    "QUIT": quit_session,
}


FILE = b"0123456789" * 100  # "file.bin", the file the misdeeds serve
SHORT = len(FILE) * 2 // 5   # what a download cut short delivers
LISTING_LIMIT = 400 << 20    # where an endless listing ends after all


def hold(session, *_):
    session.hold()


def junk_greeting(junk):
    def greet(session):
        session.send(junk)
        session.hold()
    return greet


def trickled_greeting(session):
    session.trickle(session.control, b"220-Welcome" + b"." * LIFETIME)


def trickled_reply(session, _):
    session.trickle(session.control, b"250-Changing" + b"." * LIFETIME + b"\r\n250 Done.\r\n")


def trickled_download(session, _):
    """A few bytes a second: never nothing for long, and never more than a trickle."""
    session.reply(f"150 Opening BINARY mode data connection ({len(FILE)} bytes).")
    with session.data_connection() as connection:
        session.trickle(connection, FILE, pause=0.25)
    session.reply("226 Transfer complete.")


def short_download(preliminary):
    """The first part of the file, then the data connection closed and success claimed."""
    def retr(session, _):
        session.send_data(preliminary, FILE[:SHORT])
    return retr


def endless_listing(session, _):
    """MLSD lines until the client stops reading (or LISTING_LIMIT bytes)."""
    session.reply("150 Here comes the listing.")
    block = b"".join(b"type=file;size=1; file%08d.txt\r\n" % i for i in range(2000))
    sent = 0
    with session.data_connection() as connection:
        try:
            while sent < LISTING_LIMIT:
                connection.sendall(block)
                sent += len(block)
        except OSError:
            pass  # the client closed the data connection
    session.server.listing_sent = sent
    session.reply("226 Transfer complete.")


MISDEEDS = {
    "silence": {"greeting": hold},
    "ssh banner": {"greeting": junk_greeting(b"SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n")},
    "binary junk": {"greeting": junk_greeting(bytes(i * 151 % 256 for i in range(16384)))},
    "trickled greeting": {"greeting": trickled_greeting},
    "unanswered CWD": {"CWD": hold},
    "trickled CWD reply": {"CWD": trickled_reply},
    "trickled download": {"RETR": trickled_download},
    "short download": {"RETR": short_download("150 Opening BINARY mode data connection.")},
    "short download announced in 150": {
        "SIZE": lambda s, _: s.reply("502 Command not implemented."),
        "RETR": short_download(f"150 Opening BINARY mode data connection for file.bin ({len(FILE)} bytes).")},
    "endless listing": {"MLSD": endless_listing},
    "well-behaved": {},
}


class HostileFtp:
    """`handlers` maps "greeting" to f(session) and command names to f(session, argument)
    that replace the standard ones; the server has one file, "file.bin" (FILE)."""

    def __init__(self, handlers):
        self.handlers = handlers
        self.files = {"file.bin": FILE}
        self.listing_sent = None  # the bytes an endless listing sent before the client stopped
        self.commands = []  # the commands received, in order
        self.connections = []
        self.stopping = threading.Event()
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.listener.settimeout(0.1)
        self.host = f"127.0.0.1:{self.listener.getsockname()[1]}"
        self.threads = [threading.Thread(target=self.accept, daemon=True)]
        self.threads[0].start()

    def accept(self):
        deadline = time.monotonic() + LIFETIME
        while not self.stopping.is_set() and time.monotonic() < deadline:
            try:
                control, _ = self.listener.accept()
            except (TimeoutError, OSError):
                continue
            thread = threading.Thread(target=self.serve, args=(control,), daemon=True)
            self.threads.append(thread)
            thread.start()

    def serve(self, control):
        self.connections.append(control)
        with control:
            try:
                Session(self, control).run()
            except OSError:
                pass  # the client went away

    def login(self):
        return f"FTP_Connect('{self.host}', 'tester', 'secret')"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self.listener.close()
        for connection in self.connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)  # ends a session that waits for a line
            except OSError:
                pass
        for thread in self.threads:
            thread.join(5)


if __name__ == "__main__":
    with HostileFtp(MISDEEDS[sys.argv[1]]) as server:
        print(server.host, flush=True)
        sys.stdin.read()  # until the test closes it (or ends)
