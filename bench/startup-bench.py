#!/usr/bin/env python3
"""Start-up of agentapp against a bare Pango/Cairo program (startup_bare).

Both draw a sign-in screen at 320 x 568 points, scale 2, write it as a PNG
and end; they run alternately, each run a fresh process. Prints the medians
of the whole process's wall time and peak resident memory, and their ratios.

  bench/startup-bench.py BUILD [ROUNDS]    (BUILD: a release build with
                                            -DAGENT_BENCH=ON, e.g. build/bench)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

SCRIPT = "timeout 20\nexpect 用户名\nsnapshot first-frame\nquit\n"


def run(argv, env):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed ({os.waitstatus_to_exitcode(status)})")
    return wall * 1000, usage.ru_maxrss / 1024  # ms, MiB


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    app = os.path.join(build, "src/app/agentapp")
    bare = os.path.join(build, "bench/startup_bare")
    with tempfile.TemporaryDirectory(prefix="startup-bench-") as tmp:
        script = os.path.join(tmp, "first-frame.script")
        with open(script, "w", encoding="utf-8") as f:
            f.write(SCRIPT)
        env = dict(os.environ)
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(key, None)
        env["AGENT_SECURE_STORE"] = "file"
        data = os.path.join(tmp, "data")
        app_argv = [app, "--headless", "--data-dir", data, "--server", "http://127.0.0.1:9",
                    "--script", script, "--snapshot-dir", os.path.join(tmp, "shots")]
        bare_argv = [bare, os.path.join(tmp, "bare.png")]
        run(app_argv, env)  # a first run makes the data folder
        results = {"agentapp": [], "bare": []}
        for _ in range(rounds):
            results["agentapp"].append(run(app_argv, env))
            results["bare"].append(run(bare_argv, env))
    med = {k: (statistics.median(r[0] for r in v), statistics.median(r[1] for r in v))
           for k, v in results.items()}
    print(f"{rounds} alternating runs, medians")
    print(f"{'':10} {'wall ms':>9} {'peak MiB':>9}")
    for k in ("agentapp", "bare"):
        print(f"{k:10} {med[k][0]:9.1f} {med[k][1]:9.1f}")
    print(f"{'ratio':10} {med['agentapp'][0] / med['bare'][0]:9.2f} "
          f"{med['agentapp'][1] / med['bare'][1]:9.2f}")


if __name__ == "__main__":
    main()
