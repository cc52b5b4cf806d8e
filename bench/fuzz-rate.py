#!/usr/bin/env python3
"""The fuzz step's inputs a second on two loaded cores.

Runs scripts/fuzz-briefly.sh (each target for five seconds, two workers)
pinned to two cores, ROUNDS times while a load spins DUTY percent of every
10 ms on each of those cores, and once beside it with the cores idle, the
yardstick. Prints each target's rate in every round, then its lowest,
median and highest under the load. The goal: every target at 1,000 inputs a
second or more in every loaded round; a round whose step fails, or that
prints no rate for a target, misses it too.

  bench/fuzz-rate.py [ROUNDS] [DUTY] [CORES]    (defaults: 5, 60, 0,1)
"""
import os
import re
import statistics
import subprocess
import sys
import time
from multiprocessing import Process

GOAL = 1000
TARGETS = ["answer", "request", "html", "selector", "vcard"]
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def spin(core, duty):
    os.sched_setaffinity(0, {core})
    busy = 0.010 * duty / 100
    while True:
        start = time.perf_counter()
        while time.perf_counter() - start < busy:
            pass
        if busy < 0.010:
            time.sleep(0.010 - busy)


def step(cores):
    """One run of the fuzz step on CORES: ({target: rate}, exit status)."""
    run = subprocess.run(["taskset", "-c", ",".join(map(str, cores)), "scripts/fuzz-briefly.sh"],
                         cwd=ROOT, capture_output=True, text=True)
    rates = {}
    for target, rate in re.findall(r"^fuzz-briefly: (\w+): \d+ inputs, (\d+) a second$",
                                   run.stdout, re.M):
        rates[target] = int(rate)
    if run.returncode != 0:
        sys.stdout.write(run.stdout[-4000:])
    missing = [t for t in TARGETS if t not in rates]
    if missing:
        # Without clang the step skips the run and prints no rates at all.
        print(f"fuzz-rate: the step printed no rate for {', '.join(missing)}; it said:\n"
              + run.stdout[-600:], flush=True)
    return rates, run.returncode


def line(label, rates):
    return label + "".join(f"  {t} {rates.get(t, '-'):>6}" for t in TARGETS)


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    duty = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    cores = [int(c) for c in (sys.argv[3] if len(sys.argv) > 3 else "0,1").split(",")]
    if len(cores) != 2 or not 0 <= duty <= 100 or rounds < 1:
        sys.exit(__doc__)
    # The targets are built first, so that no round's time goes to a build.
    idle, status = step(cores)
    print(line("idle     ", idle), flush=True)
    missed = status != 0
    loaded = {t: [] for t in TARGETS}
    loads = [Process(target=spin, args=(core, duty), daemon=True) for core in cores]
    for load in loads:
        load.start()
    try:
        for n in range(1, rounds + 1):
            rates, status = step(cores)
            print(line(f"loaded {n:>2}", rates), flush=True)
            missed |= status != 0
            for t in TARGETS:
                loaded[t].append(rates.get(t, 0))
    finally:
        for load in loads:
            load.terminate()
    print(f"under a load of {duty:.0f}% on cores {cores[0]} and {cores[1]}, {rounds} rounds "
          "(lowest / median / highest):")
    for t in TARGETS:
        r = loaded[t]
        print(f"  {t:9} {min(r):>6} / {statistics.median(r):>8.0f} / {max(r):>6}"
              f"   idle {idle.get(t, '-')}")
        missed |= min(r) < GOAL
    print(f"goal (every target {GOAL:,} a second in every round) "
          f"{'NOT met' if missed else 'met'}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
