#!/usr/bin/env python3
"""agentapp idle on its home tab: the CPU time it takes and how often its
threads wake while nothing happens.

agentapp signs the demo agent in against agentsim (headless, as a script)
and waits on the home tab with nothing to do; once the home tab's PNG is
written, the benchmark reads the process's CPU time (user and system, from
/proc) and its threads' voluntary context switches, again after SECONDS, and
prints the difference. The goal: under 0.1 s of CPU in 30 idle seconds.

  bench/idle-bench.py BUILD [SECONDS]    (BUILD: a release build, e.g. build/bench)
"""
import sys
import tempfile
import time

import app_runs

GOAL_SECONDS_PER_30 = 0.1


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    # Settled after the sign-in: a few seconds for what the home tab's first
    # frame leaves behind (pictures, the figures' answers), then the stretch.
    settle = 3
    script = app_runs.SIGN_IN + f"wait {settle + seconds + 30:.0f}\nquit\n"
    with tempfile.TemporaryDirectory(prefix="idle-bench-") as tmp:
        template = app_runs.prepared_data(build, tmp)
        sim = app_runs.AgentSim(build, tmp)
        try:
            app = app_runs.App(build, app_runs.fresh_copy(template, tmp, "idle"), script,
                               server=sim.url).start()
            try:
                app.wait_for_snapshot("home")
                time.sleep(settle)
                pid = app.proc.pid
                cpu0, wakes0, t0 = app_runs.cpu_seconds(pid), app_runs.wake_ups(pid), time.monotonic()
                time.sleep(seconds)
                cpu1, wakes1, t1 = app_runs.cpu_seconds(pid), app_runs.wake_ups(pid), time.monotonic()
                if app.proc.poll() is not None:
                    app_runs.fail("agentapp ended while it was measured")
            finally:
                app.proc.terminate()
            app.finish()
        finally:
            sim.stop()
    span = t1 - t0
    cpu = cpu1 - cpu0
    per30 = cpu * 30 / span
    print(f"idle on the home tab for {span:.1f} s: CPU {cpu:.3f} s ({per30:.3f} s per 30 s, "
          f"goal {GOAL_SECONDS_PER_30}), {(wakes1 - wakes0) / span:.1f} wake-ups a second")
    met = per30 < GOAL_SECONDS_PER_30
    print("goal met" if met else "goal NOT met")
    if not met:
        sys.exit(1)


if __name__ == "__main__":
    main()
