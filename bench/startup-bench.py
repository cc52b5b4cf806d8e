#!/usr/bin/env python3
"""Start-up of agentapp against a bare Pango/Cairo program (startup_bare).

First frame: both draw a sign-in screen at 320 x 568 points, scale 2, write
it as a PNG and end; they run alternately, each run a fresh process. Prints
the medians of the whole process's wall time and peak resident memory, and
their ratios, each run of agentapp beside the bare program's run after it:
the goals, in the median of those ratios, at most GOAL_FIRST_WALL_RATIO times
the bare program's wall time and GOAL_FIRST_PEAK_RATIO times its peak.

After sign-in: agentapp signs the demo agent in against agentsim and draws
its home tab; its peak resident memory (VmHWM) once the home tab's PNG is
written, beside the bare program's peak, min and median of alternating runs,
and what each part of the process holds resident then (/proc/PID/smaps, by
mapping: the application, each library or group of libraries, the heap).
When agentapp carries the parts of the C++ library it uses, the shared C++
library must not be loaded by then. The goal: the median peak after sign-in
at most 1.8 times the bare program's. The run ends non-zero, saying which
missed, when a goal is.

  bench/startup-bench.py BUILD [ROUNDS]    (BUILD: a release build with
                                            -DAGENT_BENCH=ON, e.g. build/bench)
"""
import collections
import os
import re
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
GOAL_FIRST_WALL_RATIO = 1.6
GOAL_FIRST_PEAK_RATIO = 2.0
GOAL_HOME_RATIO = 1.8


def libraries_of(path):
    """The shared objects PATH loads, by the name of the file mapped (ldd)."""
    out = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    return {os.path.basename(os.path.realpath(m.group(1)))
            for m in re.finditer(r"=> (/\S+)", out)}


class Parts:
    """Names each mapping of the signed-in process by the part it belongs to:
    the application, a plug-in with the libraries it alone brings, a
    library the bare program loads too, the heap and other anonymous
    memory, or the library itself."""

    def __init__(self, build, bare):
        self.bare = libraries_of(bare)
        app = os.path.join(build, "src/app/agentapp")
        own = libraries_of(app) | {"agentapp"}
        # Built with its own copy of the C++ library's parts it uses (not a
        # Debug or sanitizer build): then nothing on the home tab should
        # bring the shared library along (see agent_trim_runtime).
        self.own_cxx = not any(lib.startswith("libstdc++") for lib in own)
        self.groups = {}
        plugins = os.path.join(build, "plugins")
        for name in sorted(os.listdir(plugins)):
            if name.endswith(".so"):
                label = name[len("libagent_"):-len(".so")] + " plug-in and the libraries it brings"
                for lib in libraries_of(os.path.join(plugins, name)) - own | {name}:
                    # The shared C++ library goes by its own name, whoever
                    # brought it.
                    if not lib.startswith("libstdc++"):
                        self.groups.setdefault(lib, label)

    def of(self, mapping):
        if not mapping.startswith("/"):
            return "heap, stacks and other anonymous memory"
        name = os.path.basename(mapping)
        if name == "agentapp":
            return "the application (agentapp)"
        if name in self.groups:
            return self.groups[name]
        if name in self.bare:
            return "libraries the bare program loads too"
        return name


def resident_by_part(pid, parts):
    """KiB resident now, by part."""
    kib = collections.Counter()
    mapping = ""
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            first = line.split(None, 1)[0]
            if not first.endswith(":"):
                fields = line.split(None, 5)
                mapping = fields[5].strip() if len(fields) > 5 else ""
            elif first == "Rss:":
                kib[parts.of(mapping)] += int(line.split()[1])
    return kib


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


def run_signed_in(build, template, tmp, server, parts):
    app = app_runs.App(build, app_runs.fresh_copy(template, tmp, "home"), SIGNED_IN,
                       server=server).start()
    try:
        shot = app.wait_for_snapshot("home")
        peak = app_runs.peak_mib(app.proc.pid)
        held = resident_by_part(app.proc.pid, parts)
    finally:
        app.proc.terminate()
    app.finish()
    if app_runs.png_size(shot) != SCREEN_PIXELS:
        app_runs.fail("the home tab's picture is not of the screen's size")
    return peak, held


def median_of(runs, i):
    return statistics.median(r[i] for r in runs)


def verdict(what, values, goal):
    """Prints the min and median of VALUES beside GOAL (at most): whether the
    median met it."""
    met = statistics.median(values) <= goal
    print(f"{what}: min {min(values):.2f}, median {statistics.median(values):.2f} times the "
          f"bare program's; goal at most {goal}: {'met' if met else 'missed'}")
    return met


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = max(3, int(sys.argv[2]) if len(sys.argv) > 2 else 15)
    bare = os.path.join(build, "bench/startup_bare")
    with tempfile.TemporaryDirectory(prefix="startup-bench-") as tmp:
        template = app_runs.prepared_data(build, tmp)
        parts = Parts(build, bare)
        first, home, bare_runs = [], [], []
        for _ in range(rounds):
            first.append(run_first_frame(build, template, tmp))
            bare_runs.append(run_bare(bare, tmp))
        sim = app_runs.AgentSim(build, tmp)
        try:
            # Signing in takes seconds: a third of the rounds.
            for _ in range(max(3, rounds // 3)):
                home.append(run_signed_in(build, template, tmp, sim.url, parts))
                bare_runs.append(run_bare(bare, tmp))
        finally:
            sim.stop()
    shared_cxx = sorted({n for _, held in home for n in held if n.startswith("libstdc++")})
    if parts.own_cxx and shared_cxx:
        app_runs.fail(f"agentapp carries its own C++ library, yet the home tab loaded "
                      f"{', '.join(shared_cxx)}: a plug-in over a C library that links it?")
    bare_wall, bare_peak = median_of(bare_runs, 0), median_of(bare_runs, 1)
    print(f"{rounds} alternating runs of the first frame, {len(home)} after sign-in, medians")
    print(f"{'':22} {'wall ms':>9} {'peak MiB':>9}")
    print(f"{'agentapp first frame':22} {median_of(first, 0):9.1f} {median_of(first, 1):9.1f}")
    home_peaks = sorted(peak for peak, _ in home)
    print(f"{'agentapp home tab':22} {'':>9} {statistics.median(home_peaks):9.1f}")
    print(f"{'bare':22} {bare_wall:9.1f} {bare_peak:9.1f}")
    print(f"{'ratio first frame':22} {median_of(first, 0) / bare_wall:9.2f} "
          f"{median_of(first, 1) / bare_peak:9.2f}")
    print(f"{'ratio home tab':22} {'':>9} {statistics.median(home_peaks) / bare_peak:9.2f}")
    print("\nresident on the home tab, by part, MiB (min / median of the sign-ins):")
    names = set().union(*(held for _, held in home))
    rows = sorted(((statistics.median(held[n] for _, held in home) / 1024,
                    min(held[n] for _, held in home) / 1024, n) for n in names), reverse=True)
    for median, least, name in rows:
        if median >= 0.1:
            print(f"  {least:6.1f} / {median:6.1f}  {name}")
    print(f"  {sum(r[0] for r in rows if r[0] < 0.1):15.1f}  the rest, each under 0.1 MiB")
    least_ratio = home_peaks[0] / bare_peak
    ratio = statistics.median(home_peaks) / bare_peak
    home_met = ratio <= GOAL_HOME_RATIO
    print(f"\npeak after sign-in: min {home_peaks[0]:.1f} MiB, median "
          f"{statistics.median(home_peaks):.1f} MiB of {len(home_peaks)} sign-ins; bare program "
          f"median {bare_peak:.1f} MiB of {len(bare_runs)} runs: {least_ratio:.2f} / {ratio:.2f} "
          f"times; goal at most {GOAL_HOME_RATIO}: {'met' if home_met else 'missed'}")
    # Each first frame beside the bare program's run after it.
    pairs = list(zip(first, bare_runs))
    missed = [what for what, met in [
        ("the first frame's wall time",
         verdict(f"first frame's wall time in {len(pairs)} runs",
                 [app[0] / bare[0] for app, bare in pairs], GOAL_FIRST_WALL_RATIO)),
        ("the first frame's peak memory",
         verdict(f"first frame's peak memory in {len(pairs)} runs",
                 [app[1] / bare[1] for app, bare in pairs], GOAL_FIRST_PEAK_RATIO)),
        ("the peak after sign-in", home_met)] if not met]
    if missed:
        print(f"goal missed: {', '.join(missed)}")
        sys.exit(1)


if __name__ == "__main__":
    main()
