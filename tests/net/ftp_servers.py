"""The FTP servers the FTP checks run against, each started by the test on a free loopback port
with a root folder of the test's own: pyftpdlib (run by /usr/bin/python3; MLSD listings) and
vsftpd (Debian's most common server; no MLSD, so listings come through LIST)."""
import os
import pwd
import signal
import socket
from dataclasses import dataclass

from net_fixture import free_port

PYFTPDLIB = "/usr/bin/python3"  # the interpreter of the Debian package, whatever PATH says
VSFTPD = "/usr/sbin/vsftpd"


@dataclass
class FtpServer:
    name: str
    host: str      # "127.0.0.1:port"
    user: str
    password: str
    root: str      # the login directory on disk
    writable: str  # the directory below `root` the login may write to ("" for `root` itself)
    process: object
    servers: object

    def login(self):
        return f"FTP_Connect('{self.host}', '{self.user}', '{self.password}')"

    def stop(self):
        """SIGSTOP to the server and the session processes it forked."""
        self.servers.signal_with_children(self.process, signal.SIGSTOP)

    def resume(self):
        self.servers.signal_with_children(self.process, signal.SIGCONT)


def start_pyftpdlib(servers, root):
    port = free_port(socket.SOCK_STREAM)
    process = servers.start([PYFTPDLIB, "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", str(port), "-w", "-d", root,
                             "-u", "tester", "-P", "secret"], ready_port=port)
    return FtpServer("pyftpdlib", f"127.0.0.1:{port}", "tester", "secret", root, "", process, servers)


def vsftpd_missing():
    """Why vsftpd cannot run here, or None: it needs root (it changes to the user "ftp")."""
    if not os.path.exists(VSFTPD):
        return "vsftpd is not installed"
    if os.geteuid() != 0:
        return "vsftpd runs only as root"
    return None


def start_vsftpd(servers, folder, max_rate=0):
    """Anonymous logins to `folder`/root (owned by root, as vsftpd wants a chroot it cannot
    write), with uploads into its "pub" directory (owned by "ftp"). `max_rate` limits the
    transfer rate in bytes per second (0: no limit)."""
    ftp = pwd.getpwnam("ftp")
    root, empty, pub = (os.path.join(folder, name) for name in ("root", "empty", "root/pub"))
    for path in (root, empty, pub):
        os.makedirs(path, exist_ok=True)
    for path in (folder, root, empty):
        os.chmod(path, 0o755)
    os.chown(pub, ftp.pw_uid, ftp.pw_gid)
    port = free_port(socket.SOCK_STREAM)
    config = os.path.join(folder, "vsftpd.conf")
    with open(config, "w") as f:
        f.write(f"""listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port={port}
background=NO
seccomp_sandbox=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root={root}
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_max_rate={max_rate}
secure_chroot_dir={empty}
xferlog_enable=NO
vsftpd_log_file={folder}/vsftpd.log
utf8_filesystem=YES
""")
    process = servers.start([VSFTPD, config], ready_port=port)
    return FtpServer("vsftpd", f"127.0.0.1:{port}", "anonymous", "tressaly@example.com", root, "pub", process, servers)

