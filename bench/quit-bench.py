#!/usr/bin/env python3
"""Quitting while work runs in the background, the customer book's peak
memory, and a heavy page's layout time: agentapp headless against agentsim,
its log read as it runs.

  - Quit: SIGTERM once the log shows the work has begun, the seconds until
    the process has ended, for a page of 9,000 floated, positioned boxes of
    percent widths being laid out, a PDF page of 30 million strokes being
    drawn, and a book of 150,000 customers being read; beside the same
    application quitting idle on the same screen. The work must still be in
    flight when the process ends (its end never logged) and the process must
    end with status 0. Goal: under 1 s each.
  - The book's peak: the process's peak resident memory once a book of
    100,000 customers is shown (its log says so), beside the peak with a
    book of 1,000 (what the application takes without a long book). Goal:
    at most 250 MiB.
  - The page's layout: from its first layout to its last (cut shorter and
    laid out again when past its bound), for the page of 9,000 floats beside
    a page of 9,000 plain paragraphs. Goal: shown within 2 s, whole or its
    beginning with the cut page's note.

  bench/quit-bench.py BUILD [RUNS]    (BUILD: a release build, e.g. build/bench)
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import app_runs

GOAL_QUIT_SECONDS = 1.0
GOAL_BOOK_PEAK_MIB = 250
GOAL_LAYOUT_SECONDS = 2.0


def logged_env():
    env = app_runs.quiet_env()
    env.pop("AGENT_LOG", None)  # the log is on, on stderr
    return env


class LoggedApp:
    """agentapp headless with a script; its log lines, each with the time it came."""

    def __init__(self, build, folder, script, server):
        os.makedirs(folder, exist_ok=True)
        script_file = os.path.join(folder, "app.script")
        with open(script_file, "w", encoding="utf-8") as f:
            f.write(script)
        argv = [os.path.join(build, "src/app/agentapp"), "--headless", "--data-dir",
                os.path.join(folder, "data"), "--server", server, "--script", script_file,
                "--snapshot-dir", os.path.join(folder, "shots"), "--quit-after", "600"]
        self.lines = []
        self.changed = threading.Condition()
        self.proc = subprocess.Popen(argv, env=logged_env(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True, errors="replace")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stderr:
            with self.changed:
                self.lines.append((time.monotonic(), line.rstrip("\n")))
                self.changed.notify_all()

    def wait_for(self, text, seconds=120):
        """The time of the first line holding text; fails if none comes."""
        deadline = time.monotonic() + seconds
        with self.changed:
            while True:
                for at, line in self.lines:
                    if text in line:
                        return at
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    self.kill()
                    app_runs.fail(f"no line {text!r}: {self.tail()}")
                self.changed.wait(min(left, 0.05))

    def seen(self, text):
        with self.changed:
            return [at for at, line in self.lines if text in line]

    def tail(self):
        with self.changed:
            return "\n".join(line for _, line in self.lines[-15:])

    def quit(self):
        """SIGTERM; the seconds until the process has ended (status 0)."""
        signalled = time.monotonic()
        self.proc.send_signal(signal.SIGTERM)
        try:
            status = self.proc.wait(120)
        except subprocess.TimeoutExpired:
            self.kill()
            app_runs.fail("still running 120 s after SIGTERM")
        seconds = time.monotonic() - signalled
        self.reader.join(5)
        if status != 0:
            app_runs.fail(f"agentapp ended with {status}: {self.tail()}")
        return seconds

    def peak_mib(self):
        return app_runs.peak_mib(self.proc.pid)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def set_book(sim, customers):
    request = urllib.request.Request(
        sim.url + "/_sim/list",
        data=json.dumps({"serviceCode": "5074", "listKey": "customerList", "pageSize": customers,
                         "totalCount": customers, "rowShape": "customer"}).encode(),
        headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=30) as answer:
        if answer.status != 200:
            app_runs.fail("agentsim took no book")


def floats_page(count=9000):
    boxes = "".join(f'<div style="float:left;position:relative;width:{10 + i % 23}%;'
                    f'left:{i % 7}px">b{i}</div>\n' for i in range(count))
    return "<html><body>" + boxes + "</body></html>"


def paragraphs_page(count=9000):
    return "<html><body>" + "".join(f"<p>b{i} of the page</p>\n" for i in range(count)) + \
        "</body></html>"


def strokes_pdf():
    """A page of 30 million strokes in a few kilobytes: forms nested three deep."""
    objects = []

    def stream(dictionary, content):
        return f"<< {dictionary} /Length {len(content)} >>\nstream\n{content}\nendstream"

    form = "/Type /XObject /Subtype /Form /BBox [0 0 595 842]"
    objects.append("<< /Type /Catalog /Pages 2 0 R >>")
    objects.append("<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                   "/Resources << /XObject << /F3 7 0 R >> >> >>")
    objects.append(stream("", "0.2 w\n" + "/F3 Do\n" * 30))
    objects.append(stream(form, "0 0 m 595 842 l S\n595 0 m 0 842 l S\n" * 50))
    objects.append(stream(form + " /Resources << /XObject << /F1 5 0 R >> >>", "/F1 Do\n" * 100))
    objects.append(stream(form + " /Resources << /XObject << /F2 6 0 R >> >>", "/F2 Do\n" * 100))
    return app_runs.pdf_of(objects)


def open_file(path):
    return "open OnlinePaymentController " + json.dumps({"payUrlString": "file://" + path}) + "\n"


def quit_run(build, tmp, sim, name, open_line, begun, ended):
    """Seconds from SIGTERM to the end, with the work in flight at the signal."""
    app = LoggedApp(build, tempfile.mkdtemp(prefix=name + "-", dir=tmp),
                    app_runs.SIGN_IN + open_line + "wait 600\n", sim.url)
    try:
        app.wait_for(begun)
        if ended and app.seen(ended):
            app_runs.fail(f"{name}: the work ended before the quit")
        seconds = app.quit()
    finally:
        app.kill()
    if ended and app.seen(ended):
        app_runs.fail(f"{name}: the quit waited for the work ({seconds:.2f} s)")
    return seconds


def book_peak(build, tmp, sim, customers):
    set_book(sim, customers)
    app = LoggedApp(build, tempfile.mkdtemp(prefix=f"book{customers}-", dir=tmp),
                    app_runs.SIGN_IN + "open Revision_MyCustomerController\nwait 600\n", sim.url)
    try:
        app.wait_for(f"customer list 5074: {customers} customers", 300)
        peak = app.peak_mib()
        app.quit()
    finally:
        app.kill()
    return peak


def layout_run(build, tmp, sim, page):
    """Seconds from the page's first layout to its last, and whether it was cut."""
    app = LoggedApp(build, tempfile.mkdtemp(prefix="layout-", dir=tmp),
                    app_runs.SIGN_IN + open_file(page) + "wait 600\n", sim.url)
    try:
        first = app.wait_for("web page ===== laying out", 60)
        # The last layout is the one within the bound.
        deadline = time.monotonic() + 300
        while True:
            done = [at for at in app.seen("web page ===== laid out") if at >= first]
            whole = [line for _, line in app.lines if "web page ===== laid out" in line
                     and "past the bound" not in line]
            if whole:
                break
            if time.monotonic() > deadline:
                app_runs.fail(f"{page}: never laid out within its bound: {app.tail()}")
            time.sleep(0.02)
        cut = bool(app.seen("past the bound"))
        last = max(done)
        app.quit()
    finally:
        app.kill()
    return last - first, cut


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    met = True
    with tempfile.TemporaryDirectory(prefix="quit-bench-") as tmp:
        floats = os.path.join(tmp, "floats.html")
        with open(floats, "w") as f:
            f.write(floats_page())
        paragraphs = os.path.join(tmp, "paragraphs.html")
        with open(paragraphs, "w") as f:
            f.write(paragraphs_page())
        pdf = os.path.join(tmp, "strokes.pdf")
        with open(pdf, "w") as f:
            f.write(strokes_pdf())
        sim = app_runs.AgentSim(build, tmp, control=True)
        try:
            print("quit (seconds from SIGTERM to the end; goal under "
                  f"{GOAL_QUIT_SECONDS} s):")
            cases = [
                ("idle on the web view (yardstick)", None,
                 open_file(paragraphs), "web page ===== laid out", None),
                ("a page of 9,000 floats laid out", None, open_file(floats),
                 "web page ===== laying out", None),
                ("a PDF page of 30 million strokes drawn", None, open_file(pdf),
                 "document ===== drawing page 1", "document ===== drawn"),
                ("a book of 150,000 customers read", 150000,
                 "open Revision_MyCustomerController\n", "answer 5074 ===== reading",
                 "customer list 5074:"),
            ]
            for name, book, open_line, begun, ended in cases:
                if book:
                    set_book(sim, book)
                times = [quit_run(build, tmp, sim, "quit", open_line, begun, ended)
                         for _ in range(runs)]
                worst = max(times)
                ok = worst < GOAL_QUIT_SECONDS
                met &= ok
                print(f"  {name}: " + ", ".join(f"{t:.2f}" for t in times) +
                      ("" if ok else "  NOT met"))

            print(f"the book's peak memory (goal at most {GOAL_BOOK_PEAK_MIB} MiB):")
            for customers in (1000, 50000, 100000):
                peaks = [book_peak(build, tmp, sim, customers) for _ in range(runs)]
                worst = max(peaks)
                ok = customers != 100000 or worst <= GOAL_BOOK_PEAK_MIB
                met &= ok
                print(f"  {customers} customers: " + ", ".join(f"{p:.0f}" for p in peaks) +
                      " MiB" + ("" if ok else "  NOT met"))

            print(f"a page's layout (goal within {GOAL_LAYOUT_SECONDS} s):")
            for name, page in (("9,000 paragraphs (yardstick)", paragraphs),
                               ("9,000 floats", floats)):
                results = [layout_run(build, tmp, sim, page) for _ in range(runs)]
                worst = max(seconds for seconds, _ in results)
                ok = worst <= GOAL_LAYOUT_SECONDS
                met &= ok
                cut = any(c for _, c in results)
                print(f"  {name}: " + ", ".join(f"{s:.2f}" for s, _ in results) + " s" +
                      (", cut with the note" if cut else ", whole") + ("" if ok else "  NOT met"))
        finally:
            sim.stop()
    print("goal met" if met else "goal NOT met")
    if not met:
        sys.exit(1)


if __name__ == "__main__":
    main()
