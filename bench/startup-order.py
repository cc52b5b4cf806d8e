#!/usr/bin/env python3
"""Writes src/app/startup_path.ld: the application's functions that start-up,
the sign-in and the home tab's first frame run, placed together at the head
of its code when an optimised build links it (src/app/CMakeLists.txt).

The code is read in from its file a window of pages at a time (the kernel
maps the pages around each one touched), so functions run at start-up and
spread over the whole code would bring most of it in; gathered, they take a
fifth of it. The list is taken from a run as startup-bench.py makes it:
agentapp signs the demo agent in against agentsim under Valgrind's callgrind
and writes its home tab's PNG; every function of agentapp it ran is listed.
Only names the linker can place are written: a function whose code lies in
a section of its own by its name in what agentapp is linked from (its link
map, src/app/agentapp.map, which an optimised build writes). Static
initialisers and main lie in .text.startup, cold parts in .text.unlikely,
and a complete constructor or destructor that is an alias of the base one
has no section of its own: such names would match nothing. An optimised
build's test startup_path_is_fresh fails when the list has gone stale; run
this again then, or when start-up changes much.

  bench/startup-order.py BUILD          (BUILD: a release build, e.g. build/bench)
  bench/startup-order.py --clean BUILD  only leaves out what BUILD cannot place
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

import app_runs

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "check_startup_path", os.path.join(HERE, "..", "scripts", "check-startup-path.py"))
check_startup_path = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_startup_path)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "app",
                   "startup_path.ld")
# Valgrind runs the application some fifty times slower.
SCRIPT = app_runs.SIGN_IN.replace("timeout 20", "timeout 300") + "quit\n"
RUNS = 3


def functions_of(program):
    """The names of the functions PROGRAM defines (its symbol table)."""
    out = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True,
                         check=True).stdout
    return {f[2] for f in (line.split() for line in out.splitlines())
            if len(f) == 3 and f[1] in "tTwW"}


def functions_run(profile, defined):
    """The names of the functions in a callgrind PROFILE that are among
    DEFINED, in the order they first appear. Valgrind names no object for
    code outside a program's .text section (an earlier ordering's), so every
    function run counts whatever object it is given."""
    names = {}
    with open(profile, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line.startswith("fn="):
                continue
            # A recursive call's copy carries 'N after the name.
            name = re.sub(r"'\d+$", "", line[3:].strip())
            # A complete constructor or destructor is an alias of the base
            # one, whose section bears the base one's name.
            for each in (name, re.sub(r"([CD])1([EI])", r"\g<1>2\g<2>", name, count=1)):
                if each in defined:
                    names.setdefault(each, None)
    return list(names)


def placeable(build):
    """The names whose code the link of BUILD's agentapp had in a section of
    its own, .text.NAME (its link map)."""
    link_map = os.path.join(build, "src/app/agentapp.map")
    if not os.path.exists(link_map):
        app_runs.fail(f"no {link_map}: not an optimised build")
    with open(link_map, encoding="utf-8", errors="replace") as f:
        placed = check_startup_path.input_sections(f.read())
    return {s[len(".text."):] for sections in placed.values() for s in sections}


def write_list(names):
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("/* Written by bench/startup-order.py: the functions start-up, the sign-in\n"
                "   and the home tab's first frame run, at the head of the code. */\n"
                "SECTIONS\n{\n  .text.startup_path :\n  {\n")
        for name in names:
            f.write(f"    *(.text.{name})\n")
        f.write("  }\n}\nINSERT BEFORE .text;\n")
    print(f"{len(names)} functions in {os.path.relpath(OUT)}")


def profile_run(build, tmp, template, server, profile):
    """One sign-in under callgrind, its profile written to PROFILE."""
    app = app_runs.App(build, app_runs.fresh_copy(template, tmp, "order"), SCRIPT, server=server)
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile,
                          "--compress-strings=no", "--demangle=no"] + app.argv,
                         env=app_runs.quiet_env(), capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(os.path.join(app.shots, "home.png")):
        app_runs.fail(f"agentapp did not reach the home tab: {run.stderr.strip()[-400:]}")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--clean":
        can = placeable(sys.argv[2])
        with open(OUT, encoding="utf-8") as f:
            listed = check_startup_path.listed_names(f.read())
        write_list([n for n in listed if n in can])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    if not shutil.which("valgrind"):
        app_runs.fail("needs valgrind")
    # Threads take turns differently from run to run, and with them some of
    # what runs: every function of a few runs.
    names = {}
    defined = functions_of(os.path.join(build, "src/app/agentapp"))
    with tempfile.TemporaryDirectory(prefix="startup-order-") as tmp:
        template = app_runs.prepared_data(build, tmp)
        sim = app_runs.AgentSim(build, tmp)
        try:
            for run in range(RUNS):
                profile = os.path.join(tmp, f"callgrind.{run}")
                profile_run(build, tmp, template, sim.url, profile)
                ran = functions_run(profile, defined)
                if len(ran) < 100:
                    app_runs.fail(f"only {len(ran)} functions of agentapp ran: not a real start-up")
                names.update(dict.fromkeys(ran))
        finally:
            sim.stop()
    can = placeable(build)
    write_list([n for n in names if n in can])


if __name__ == "__main__":
    main()
