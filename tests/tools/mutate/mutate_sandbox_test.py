#!/usr/bin/env python3
"""The mutation run's sandbox: what a mutant's build and tests do there
harms nothing outside the run. Each case plants what a mutant could do (a
signal to every process, a removal outside its copy, a file without end, a
process left behind) and looks from outside at what it reached.

A case that would do harm outside a broken sandbox first checks, inside,
that it is in a sandbox, and fails instead of acting when it is not."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))
import mutate  # noqa: E402


def pid_namespace():
    return os.readlink("/proc/self/ns/pid")


class Sandbox(unittest.TestCase):
    def setUp(self):
        # Not under /tmp, which the sandbox makes its own: the build's source
        # path never lies there either.
        self.work = tempfile.mkdtemp(prefix="mutate-sandbox-test-", dir=os.getcwd())
        self.tree = os.path.join(self.work, "copy")
        os.makedirs(self.tree)
        # The build's source path as the run binds it: a folder of its own here.
        self.source_root = os.path.join(self.work, "src")
        os.makedirs(self.source_root)
        self.outside = os.path.join(self.work, "outside")
        os.makedirs(self.outside)
        with open(os.path.join(self.outside, "kept"), "w") as f:
            f.write("kept")
        self.sentinels = []

    def tearDown(self):
        for p in self.sentinels:
            if p.poll() is None:
                p.kill()
            p.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def run_inside(self, script, timeout=60):
        code, out, timed_out = mutate.run(self.tree, self.source_root, ["sh", "-c", script], timeout)
        self.assertFalse(timed_out, out)
        return code, out

    def test_a_signal_to_every_process_reaches_only_the_runs_own(self):
        sentinel = subprocess.Popen(["sleep", "300"], start_new_session=True)
        self.sentinels.append(sentinel)
        code, out = self.run_inside(
            f'[ "$(readlink /proc/self/ns/pid)" != "{pid_namespace()}" ] || '
            '{ echo "not in a pid namespace of its own: no signal sent"; exit 3; }; '
            'sleep 300 & kill -9 -1; echo sent')
        self.assertEqual(code, 0, out)
        self.assertIn("sent", out)
        time.sleep(0.2)
        self.assertIsNone(sentinel.poll(), "a process outside the run was killed")

    def test_nothing_outside_the_copy_can_be_removed_or_written(self):
        code, out = self.run_inside(
            f'rm -rf "{self.outside}" 2>&1; echo x > "{self.outside}/new" 2>&1; '
            f'echo written > here; mkdir -p "$HOME/.cache" && echo ok > "$HOME/.cache/f"; '
            f'echo home="$HOME"; echo tmp > /tmp/f')
        self.assertEqual(code, 0, out)
        self.assertTrue(os.path.isfile(os.path.join(self.outside, "kept")), out)
        self.assertFalse(os.path.exists(os.path.join(self.outside, "new")), out)
        # The copy is the run's to write, bound at the build's source path.
        with open(os.path.join(self.tree, "here")) as f:
            self.assertEqual(f.read(), "written\n")
        # HOME and /tmp are the run's own: nothing of them is left outside.
        home = [l for l in out.splitlines() if l.startswith("home=")][0][5:]
        self.assertFalse(os.path.exists(os.path.join(home, ".cache", "f")), out)
        self.assertFalse(os.path.exists("/tmp/f") and open("/tmp/f").read() == "tmp\n", out)

    def test_only_its_own_loopback_is_reachable(self):
        code, out = self.run_inside("ip -o link show; echo routes:; ip route show")
        self.assertEqual(code, 0, out)
        links = [l for l in out.split("routes:")[0].splitlines() if l.strip()]
        self.assertEqual(len(links), 1, out)
        self.assertIn(" lo:", links[0])
        self.assertIn("UP", links[0])
        self.assertEqual(out.split("routes:")[1].strip(), "", out)

    def test_a_file_past_its_bound_is_refused(self):
        past = mutate.SANDBOX_FILE_BYTES
        code, out = self.run_inside(
            f"trap '' XFSZ; dd if=/dev/zero of=/tmp/big bs=1 count=1 seek={past} 2>&1; "
            f"echo dd=$?; dd if=/dev/zero of=/tmp/small bs=1 count=1 seek={past - 2} 2>&1; "
            f"echo small=$?")
        self.assertIn("dd=1", out)
        self.assertIn("small=0", out)

    def test_what_the_run_leaves_running_ends_with_it(self):
        marker = f"sleep 300.{os.getpid()}"
        code, out = self.run_inside(f"setsid {marker} </dev/null >/dev/null 2>&1 & echo started")
        self.assertEqual(code, 0, out)
        time.sleep(0.2)
        left = subprocess.run(["pgrep", "-f", marker], capture_output=True, text=True).stdout
        self.assertEqual(left.strip(), "", "a process of the run outlived it")

    def test_a_run_that_cannot_make_its_sandbox_runs_nothing(self):
        code, out, _ = mutate.run(os.path.join(self.work, "no-such-copy"), self.source_root,
                                  ["sh", "-c", f'echo ran > "{self.outside}/ran"'], 60)
        self.assertNotEqual(code, 0, out)
        self.assertFalse(os.path.exists(os.path.join(self.outside, "ran")), out)


if __name__ == "__main__":
    if subprocess.run(["unshare", "--mount", "--pid", "--fork", "--net", "true"],
                      capture_output=True).returncode != 0 and os.geteuid() == 0:
        print("no namespaces on this machine")
        sys.exit(77)
    unittest.main()
