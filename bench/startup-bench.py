#!/usr/bin/env python3
"""Start-up of agentapp against a bare Pango/Cairo program (startup_bare).

First frame: both draw a sign-in screen at 320 x 568 points, scale 2, write
it as a PNG and end; they run alternately, each run a fresh process. Prints
the medians of the whole process's wall time and peak resident memory, and
their ratios.

After sign-in: agentapp signs the demo agent in against agentsim and draws
its home tab; its peak resident memory (VmHWM) once the home tab's PNG is
written, beside the bare program's peak, medians of alternating runs.

  bench/startup-bench.py BUILD [ROUNDS]    (BUILD: a release build with
                                            -DAGENT_BENCH=ON, e.g. build/bench)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import app_runs

FIRST_FRAME = "timeout 20\nexpect 用户名\nsnapshot first-frame\nquit\n"
# The home tab stays up until the benchmark has read the peak.
SIGNED_IN = app_runs.SIGN_IN + "wait 30\nquit\n"
SCREEN_PIXELS = (640, 1136)


def run_bare(bare, folder):
    out = os.path.join(folder, "bare.png")
    start = time.perf_counter()
    proc = subprocess.Popen([bare, out], env=app_runs.quiet_env(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        app_runs.fail(f"startup_bare failed ({os.waitstatus_to_exitcode(status)})")
    if app_runs.png_size(out) != SCREEN_PIXELS:
        app_runs.fail(f"startup_bare drew {app_runs.png_size(out)}, not {SCREEN_PIXELS}")
    os.remove(out)
    return wall * 1000, usage.ru_maxrss / 1024  # ms, MiB


def run_first_frame(build, template, tmp):
    app = app_runs.App(build, app_runs.fresh_copy(template, tmp, "first"), FIRST_FRAME).start()
    wall, peak = app.finish()
    shot = os.path.join(app.shots, "first-frame.png")
    if not os.path.exists(shot) or app_runs.png_size(shot) != SCREEN_PIXELS:
        app_runs.fail("agentapp left no sign-in screen of the screen's size")
    return wall * 1000, peak


def run_signed_in(build, template, tmp, server):
    app = app_runs.App(build, app_runs.fresh_copy(template, tmp, "home"), SIGNED_IN,
                       server=server).start()
    try:
        shot = app.wait_for_snapshot("home")
        peak = app_runs.peak_mib(app.proc.pid)
    finally:
        app.proc.terminate()
    app.finish()
    if app_runs.png_size(shot) != SCREEN_PIXELS:
        app_runs.fail("the home tab's picture is not of the screen's size")
    return peak


def median_of(runs, i):
    return statistics.median(r[i] for r in runs)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    bare = os.path.join(build, "bench/startup_bare")
    with tempfile.TemporaryDirectory(prefix="startup-bench-") as tmp:
        template = app_runs.prepared_data(build, tmp)
        first, home, bare_runs = [], [], []
        for _ in range(rounds):
            first.append(run_first_frame(build, template, tmp))
            bare_runs.append(run_bare(bare, tmp))
        sim = app_runs.AgentSim(build, tmp)
        try:
            # Signing in takes seconds: a third of the rounds.
            for _ in range(max(3, rounds // 3)):
                home.append(run_signed_in(build, template, tmp, sim.url))
                bare_runs.append(run_bare(bare, tmp))
        finally:
            sim.stop()
    bare_wall, bare_peak = median_of(bare_runs, 0), median_of(bare_runs, 1)
    print(f"{rounds} alternating runs of the first frame, {len(home)} after sign-in, medians")
    print(f"{'':22} {'wall ms':>9} {'peak MiB':>9}")
    print(f"{'agentapp first frame':22} {median_of(first, 0):9.1f} {median_of(first, 1):9.1f}")
    print(f"{'agentapp home tab':22} {'':>9} {statistics.median(home):9.1f}")
    print(f"{'bare':22} {bare_wall:9.1f} {bare_peak:9.1f}")
    print(f"{'ratio first frame':22} {median_of(first, 0) / bare_wall:9.2f} "
          f"{median_of(first, 1) / bare_peak:9.2f}")
    print(f"{'ratio home tab':22} {'':>9} {statistics.median(home) / bare_peak:9.2f}")


if __name__ == "__main__":
    main()
