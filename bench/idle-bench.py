#!/usr/bin/env python3
"""agentapp idle: the CPU time it takes and how often its threads wake while
nothing happens, on its home tab and with a PDF open in the preview.

agentapp signs the demo agent in against agentsim (headless, as a script)
and waits with nothing to do: on the home tab, then (a second run) with a
one-page PDF open in the document preview, its page drawn and its page
drawer waiting for the next. Once the screen's PNG is written, the benchmark
reads the process's CPU time (user and system, from /proc) and its threads'
voluntary context switches, and those of the processes it started (the page
drawer), again after SECONDS, and prints the difference. The goals: under
0.1 s of CPU in 30 idle seconds, and no wake-up of a page drawer.

  bench/idle-bench.py BUILD [SECONDS]    (BUILD: a release build, e.g. build/bench)
"""
import os
import sys
import tempfile
import time

import app_runs

GOAL_SECONDS_PER_30 = 0.1


def one_page_pdf():
    """A PDF of one A4 page with a cross on it."""
    content = "2 w 50 50 m 545 792 l S 50 792 m 545 50 l S"
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
               f"<< /Length {len(content)} >>\nstream\n{content}\nendstream"]
    return app_runs.pdf_of(objects)


def children(pid):
    """The processes `pid` started that still run."""
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(child) for child in f.read().split()]
        except FileNotFoundError:
            pass
    return found


def idle_run(build, tmp, template, sim, name, steps, shot, seconds):
    """CPU seconds and wake-ups of the application, and the wake-ups of the
    processes it started, over `seconds` idle once `shot` is written."""
    # Settled after the screen: a few seconds for what its first frame
    # leaves behind (pictures, the figures' answers), then the stretch.
    settle = 3
    script = app_runs.SIGN_IN + steps + f"wait {settle + seconds + 30:.0f}\nquit\n"
    app = app_runs.App(build, app_runs.fresh_copy(template, tmp, name), script,
                       server=sim.url).start()
    try:
        app.wait_for_snapshot(shot)
        time.sleep(settle)
        pid = app.proc.pid
        started = children(pid)
        cpu0, wakes0, t0 = app_runs.cpu_seconds(pid), app_runs.wake_ups(pid), time.monotonic()
        theirs0 = sum(app_runs.wake_ups(child) for child in started)
        time.sleep(seconds)
        cpu1, wakes1, t1 = app_runs.cpu_seconds(pid), app_runs.wake_ups(pid), time.monotonic()
        if children(pid) != started:
            app_runs.fail(f"{name}: the processes it started changed while it was measured")
        theirs1 = sum(app_runs.wake_ups(child) for child in started)
        if app.proc.poll() is not None:
            app_runs.fail("agentapp ended while it was measured")
    finally:
        app.proc.terminate()
    app.finish()
    return t1 - t0, cpu1 - cpu0, wakes1 - wakes0, len(started), theirs1 - theirs0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    met = True
    with tempfile.TemporaryDirectory(prefix="idle-bench-") as tmp:
        pdf = os.path.join(tmp, "cross.pdf")
        with open(pdf, "w") as f:
            f.write(one_page_pdf())
        template = app_runs.prepared_data(build, tmp)
        sim = app_runs.AgentSim(build, tmp)
        try:
            cases = [("on the home tab", "idle", "", "home", 0),
                     ("with a PDF open in the preview", "pdf",
                      f"preview {pdf}\nexpect 完成\nwait 3\nsnapshot pdf\n", "pdf", 1)]
            for title, name, steps, shot, drawers in cases:
                span, cpu, wakes, started, theirs = idle_run(build, tmp, template, sim, name,
                                                             steps, shot, seconds)
                per30 = cpu * 30 / span
                ok = per30 < GOAL_SECONDS_PER_30 and started == drawers and theirs == 0
                met &= ok
                print(f"idle {title} for {span:.1f} s: CPU {cpu:.3f} s ({per30:.3f} s per 30 s, "
                      f"goal {GOAL_SECONDS_PER_30}), {wakes / span:.1f} wake-ups a second; "
                      f"{started} page drawer(s) (expected {drawers}), {theirs} wake-ups of "
                      f"theirs (goal 0)" + ("" if ok else "  NOT met"))
        finally:
            sim.stop()
    print("goal met" if met else "goal NOT met")
    if not met:
        sys.exit(1)


if __name__ == "__main__":
    main()
