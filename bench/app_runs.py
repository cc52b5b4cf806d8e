"""What the application's benchmark scripts share: agentapp headless with a
script, against agentsim on loopback, read from /proc while it runs.

Every measurement first checks that the application really reached the
screen it is measured on (the script's `expect` lines and a finished
snapshot); anything else ends the benchmark with an error.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The demo agent signs in through the sign-in view and its home tab is drawn:
# the user header greets it by name over the home grid, no request is
# pending, and no alert is up.
SIGN_IN = """timeout 20
expect 用户名
ready
type 用户名 agent01
type 密码 123456
return
tap 登录
absent 登录
expect 张三丰 您好
expect 保费测算
ready
absent 确定
snapshot home
"""


def fail(message):
    sys.exit(f"{os.path.basename(sys.argv[0])}: {message}")


def quiet_env():
    """No display, no session bus, the secure store in a file, no log."""
    env = dict(os.environ)
    for key in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(key, None)
    env["AGENT_SECURE_STORE"] = "file"
    env["AGENT_LOG"] = "0"
    return env


class AgentSim:
    """agentsim on a free loopback port with a demo database of its own."""

    def __init__(self, build, folder, control=False):
        exe = os.path.join(build, "tools/agentsim/agentsim")
        # Its /_sim/ endpoints answer only when asked for by name. Its
        # standard input is a pipe only this process holds: however the
        # benchmark ends, agentsim ends with it (--exit-with-parent).
        self.proc = subprocess.Popen(
            [exe, "--port", "0", "--data-dir", os.path.join(folder, "agentsim"),
             "--exit-with-parent"] + (["--control"] if control else []),
            env=quiet_env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        match = re.match(r"listening on (127\.0\.0\.1:\d+)", line)
        if not match:
            self.stop()
            fail(f"agentsim did not start: {line!r}")
        self.url = "http://" + match.group(1)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)


class App:
    """agentapp headless with a script and a data folder of its own."""

    def __init__(self, build, folder, script, server="http://127.0.0.1:9", data=None):
        self.folder = folder
        self.shots = os.path.join(folder, "shots")
        self.data = data or os.path.join(folder, "data")
        script_file = os.path.join(folder, "app.script")
        with open(script_file, "w", encoding="utf-8") as f:
            f.write(script)
        self.argv = [os.path.join(build, "src/app/agentapp"), "--headless", "--data-dir",
                     self.data, "--server", server, "--script", script_file, "--snapshot-dir",
                     self.shots]

    def start(self):
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(self.argv, env=quiet_env(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        return self

    def finish(self):
        """Waits for the end: wall seconds and peak MiB; fails unless it ended well."""
        _, status, usage = os.wait4(self.proc.pid, 0)
        wall = time.perf_counter() - self.started
        err = self.proc.stderr.read()
        self.proc.returncode = os.waitstatus_to_exitcode(status)
        if self.proc.returncode != 0:
            fail(f"agentapp failed ({self.proc.returncode}): {err.strip()[-400:]}")
        return wall, usage.ru_maxrss / 1024

    def wait_for_snapshot(self, name, seconds=60):
        """Waits until the script has written NAME.png whole; fails if the
        application ends or takes too long first."""
        path = os.path.join(self.shots, name + ".png")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    data = f.read()
                if data.startswith(b"\x89PNG") and data[-8:-4] == b"IEND":
                    return path
            if self.proc.poll() is not None:
                fail(f"agentapp ended before {name}.png: {self.proc.stderr.read().strip()[-400:]}")
            time.sleep(0.01)
        self.proc.kill()
        fail(f"no {name}.png within {seconds} s")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def peak_mib(pid):
    """The process's peak resident memory so far (VmHWM), in MiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    fail("no VmHWM")


def cpu_seconds(pid):
    """User and system CPU time of the whole process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wake_ups(pid):
    """Voluntary context switches of all the process's threads: how often they
    went to sleep, so how often they woke."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


def png_size(path):
    """A PNG's width and height in pixels."""
    with open(path, "rb") as f:
        head = f.read(24)
    if not head.startswith(b"\x89PNG"):
        fail(f"{path} is not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def pdf_of(objects):
    """A PDF file's text of the objects given (numbered from 1, the first the
    catalogue), with its cross-reference table."""
    pdf = "%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += f"{number} 0 obj\n{body}\nendobj\n"
    xref = len(pdf)
    pdf += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n"
    pdf += "".join(f"{offset:010d} 00000 n \n" for offset in offsets)
    pdf += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n"
    return pdf


def prepared_data(build, tmp):
    """A data folder as the application leaves it after a first start, to copy
    for each run, so that every run starts alike."""
    template = os.path.join(tmp, "first-start")
    os.makedirs(template)
    App(build, template, "timeout 20\nexpect 用户名\nquit\n").start().finish()
    return os.path.join(template, "data")


def fresh_copy(template, tmp, name):
    folder = tempfile.mkdtemp(prefix=name + "-", dir=tmp)
    shutil.copytree(template, os.path.join(folder, "data"))
    return folder
