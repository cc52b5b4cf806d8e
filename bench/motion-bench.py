#!/usr/bin/env python3
"""Motion in a window: agentapp's slides, fades and pop-ups beside a bare SDL
program, both on a private Xvfb display.

Each round runs the bare program (motion_bare: a picker-like panel slides up
over a screen of rows while a dimming fades in, then down again, the window
the application's size) and agentapp in a window, signed in against
agentsim by a script that then drives, a second apart: a tab switch and back,
the push of the customer book, a back pop, the 性别 pop-up list of the new
customer form and its close, the birthday's date picker and its close, and
the premium trial's result card and its close. Every present of a frame is timed by a
preloaded library (present_timer), with the presenting thread's CPU time.

An animation's frames are the run of presents that follows its tap (a
snapshot written just before it marks the tap) with less than 0.1 s between
them. For each: frames, median gap, the share of gaps on time (at most
GAP_GOAL_MS, a sixtieth of a second and the wait's whole millisecond), the
main thread's CPU a frame, and the first frame's delay after the tap (the
snapshot's time, which the file system keeps to a few milliseconds). The
goals, in the medians of the rounds: 95% of the gaps on time (or, on a
machine so loaded that the bare program's own slides miss that, no fewer
than the bare program's share in the same rounds), CPU a frame within 2
times the bare program's in the same round, the first frame within a frame
of the tap (and the wait's millisecond), except where the animation waits
for the server's answer to the tap (the result card). The run ends non-zero, saying which
missed, when one is.

  bench/motion-bench.py BUILD [ROUNDS]    (BUILD: a release build with
                                           -DAGENT_BENCH=ON, e.g. build/bench)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import app_runs

DISPLAY_SIZE = "1280x1400x24"
WINDOW = (640, 1136)  # the screen's 320 x 568 points at zoom 2
GAP_GOAL_MS = 1000 / 60 + 1
SHARE_GOAL = 0.95
CPU_GOAL_RATIO = 2.0
FIRST_FRAME_GOAL_MS = 1000 / 60 + 1
RUN_GAP_S = 0.1

# The premium trial of a product whose form is filled in by its texts (the
# age and the amount typed, a pick list for each of the other three), so
# that a tap on "测算" brings the result card.
TRIAL = '{"productId":30412,"productName":"安康终身重大疾病保险"}'
TRIAL_FILLED = """expect 请选择缴费期间
type 18~60岁 30
type 请输入保额 100000
tap 请选择
expect 女
wait 0.5
tap 男
wait 0.5
tap 请选择保障期间
expect 至105岁
wait 0.5
tap 30年
wait 0.5
tap 请选择缴费期间
expect 20年交
wait 0.5
tap 20年交
expect 20年交
wait 1.5"""

# (name, commands before the tap, the tap); the window rests in between.
STEPS = [
    ("tab switch", "", "tap-outlet tabButton2"),
    ("tab switch back", "", "tap-outlet tabButton1"),
    ("push of the customer book", "", "tap-at 45 242"),
    ("back pop", "expect 老客户\nwait 2", "tap-at 20 42"),
    ("性别 pop-up", "open Revision_AddCustomerController\nexpect 性别(必填)\nwait 1.5",
     "tap 性别(必填)"),
    ("pop-up close", "", "tap 男"),
    ("date picker", "", "tap 生日(必填)"),
    ("date picker close", "", "tap-at 160 100"),
    ("result card", "open KXCalculationViewController " + TRIAL + "\n" + TRIAL_FILLED, "tap 测算"),
    ("result card close", "expect 测算结果\nwait 1", "tap-at 4 70"),
]
# The script's last check: the result card has gone.
LAST_CHECK = "absent 测算结果"
# Animations brought by the server's answer to the tap: their first frame
# comes after the request's round trip, shown beside the others but not held
# to a frame from the tap.
ANSWERED = {"result card"}


def script():
    # A desktop keyboard brings no keys up to put away: no Return (which
    # would send the form before the tap).
    lines = [app_runs.SIGN_IN.replace("return\n", ""), "wait 1.5"]
    for number, (_, before, tap) in enumerate(STEPS):
        if before:
            lines.append(before)
        lines += [f"snapshot tap-{number}", tap, "wait 1.5"]
    lines += [LAST_CHECK, "quit"]
    return "\n".join(lines) + "\n"


class Xvfb:
    """A private X display; ends with the benchmark."""

    def __init__(self):
        if not shutil.which("Xvfb"):
            app_runs.fail("no Xvfb (scripts/packages.txt installs it)")
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", DISPLAY_SIZE, "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            self.stop()
            app_runs.fail("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)


def windowed_env(display, log, build):
    env = app_runs.quiet_env()
    env["DISPLAY"] = display
    env["LD_PRELOAD"] = os.path.join(build, "bench/libpresent_timer.so")
    env["MOTION_PRESENT_LOG"] = log
    return env


def presents(log):
    """(seconds, main-thread CPU seconds) of each present, in order."""
    with open(log) as f:
        return [(int(a) / 1e9, int(b) / 1e9) for a, b in (line.split() for line in f)]


def runs(frames, start=None):
    """The runs of presents less than RUN_GAP_S apart, from `start` on."""
    found, current = [], []
    for frame in frames:
        if start is not None and frame[0] < start:
            continue
        if current and frame[0] - current[-1][0] >= RUN_GAP_S:
            found.append(current)
            current = []
        current.append(frame)
    if current:
        found.append(current)
    return found


def measure(run, tap=None):
    gaps = [(b[0] - a[0]) * 1000 for a, b in zip(run, run[1:])]
    return {
        "frames": len(run),
        "gap": statistics.median(gaps) if gaps else 0.0,
        "on_time": sum(g <= GAP_GOAL_MS for g in gaps) / len(gaps) if gaps else 0.0,
        "cpu": (run[-1][1] - run[0][1]) * 1000 / (len(run) - 1) if len(run) > 1 else 0.0,
        "first": (run[0][0] - tap) * 1000 if tap is not None else 0.0,
    }


def bare_round(build, env, folder):
    log = os.path.join(folder, "bare.presents")
    env = dict(env, MOTION_PRESENT_LOG=log)
    subprocess.run([os.path.join(build, "bench/motion_bare"), str(WINDOW[0]), str(WINDOW[1]), "2"],
                   env=env, check=True, timeout=60)
    # The first present is the still screen; then four slides.
    slides = [r for r in runs(presents(log)) if len(r) > 2]
    if len(slides) < 4:
        app_runs.fail(f"motion_bare showed {len(slides)} slides, not 4")
    return [measure(r) for r in slides]


def app_round(build, env, folder, sim):
    log = os.path.join(folder, "app.presents")
    env = dict(env, MOTION_PRESENT_LOG=log)
    app = app_runs.App(build, folder, script(), server=sim.url)
    app.argv.remove("--headless")
    app.started = time.perf_counter()
    proc = subprocess.run(app.argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, timeout=180)
    if proc.returncode != 0:
        app_runs.fail(f"agentapp failed ({proc.returncode}): {proc.stderr.strip()[-600:]}")
    # Snapshot times are the wall clock's; presents, the monotonic one's.
    offset = time.time() - time.monotonic()
    frames = presents(log)
    found = {}
    for number, (name, _, _) in enumerate(STEPS):
        shot = os.path.join(app.shots, f"tap-{number}.png")
        tap = os.stat(shot).st_mtime_ns / 1e9 - offset
        after = runs(frames, tap)
        if not after:
            app_runs.fail(f"no frame after the tap of {name}")
        found[name] = measure(after[0], tap)
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = max(1, int(sys.argv[2]) if len(sys.argv) > 2 else 3)
    xvfb = Xvfb()
    results = {"bare": []}
    try:
        with tempfile.TemporaryDirectory(prefix="motion-bench-") as tmp:
            sim = app_runs.AgentSim(build, tmp)
            try:
                template = app_runs.prepared_data(build, tmp)
                for round_number in range(rounds):
                    folder = app_runs.fresh_copy(template, tmp, f"round{round_number}")
                    env = windowed_env(xvfb.display, "", build)
                    bare = bare_round(build, env, folder)
                    app = app_round(build, env, folder, sim)
                    results["bare"].append(bare)
                    for name, m in app.items():
                        results.setdefault(name, []).append(m)
            finally:
                sim.stop()
    finally:
        xvfb.stop()
    report(results, rounds)


def median_of(rounds, key):
    """The median over the rounds of each round's value."""
    return statistics.median(r[key] for r in rounds)


def report(results, rounds):
    bare = [{key: statistics.median(s[key] for s in slides) for key in ("frames", "gap", "on_time",
                                                                          "cpu")}
            for slides in results["bare"]]
    bare_cpu = [b["cpu"] for b in bare]
    load = os.getloadavg()
    print(f"{rounds} rounds, load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}; medians of "
          f"the rounds (gaps on time: at most {GAP_GOAL_MS:.1f} ms)")
    print(f"{'animation':28} {'frames':>6} {'median gap':>11} {'on time':>8} {'CPU/frame':>10} "
          f"{'×bare':>6} {'first':>8}")
    print(f"{'bare program (slide)':28} {median_of(bare, 'frames'):6.0f} "
          f"{median_of(bare, 'gap'):8.1f} ms {median_of(bare, 'on_time'):8.0%} "
          f"{median_of(bare, 'cpu'):7.2f} ms")
    # A machine that makes the bare program miss the share misses it for both.
    share_goal = min(SHARE_GOAL, median_of(bare, "on_time"))
    missed = []
    for name, _, _ in STEPS:
        rows = results[name]
        ratio = statistics.median(r["cpu"] / b for r, b in zip(rows, bare_cpu))
        on_time = median_of(rows, "on_time")
        first = median_of(rows, "first")
        print(f"{name:28} {median_of(rows, 'frames'):6.0f} {median_of(rows, 'gap'):8.1f} ms "
              f"{on_time:8.0%} {median_of(rows, 'cpu'):7.2f} ms {ratio:6.2f} {first:5.1f} ms"
              + (" (with the answer's round trip)" if name in ANSWERED else ""))
        if median_of(rows, "frames") < 3:
            continue  # no animation: a change drawn once
        if on_time < share_goal:
            missed.append(f"{name}: {on_time:.0%} of its gaps on time (goal {share_goal:.0%})")
        if ratio > CPU_GOAL_RATIO:
            missed.append(f"{name}: CPU a frame {ratio:.2f} times the bare program's "
                          f"(goal {CPU_GOAL_RATIO})")
        if first > FIRST_FRAME_GOAL_MS and name not in ANSWERED:
            missed.append(f"{name}: first frame {first:.1f} ms after the tap "
                          f"(goal {FIRST_FRAME_GOAL_MS:.1f})")
    if missed:
        app_runs.fail("missed: " + "; ".join(missed))


if __name__ == "__main__":
    main()
