#!/usr/bin/env python3
"""The start-up list's check (scripts/check-startup-path.py) on a small
program linked as the application is, optimised with a section per function
and a link map, by each linker at hand: a fresh list passes; a name gone
from the code, a static initialiser, main, a complete constructor that is an
alias of the base one, and a list without a function the sign-in runs each
fail and name what is wrong (as do a cold part and a function the link
dropped). The names-only check, on the same program built for debugging:
the C++ library's and the optimiser's names pass, a name gone from the code
and a sign-in function left out fail.

  startup_path_check_test.py CXX
"""
import os
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECK = os.path.join(REPO, "scripts", "check-startup-path.py")

PROGRAM = r"""
#include <cstdio>
#include <string>
namespace signin {
struct Session {
  explicit Session(const std::string& who);
  ~Session();
  std::string who;
};
// Kept out of line as the application's sign-in steps are (they are
// called through callbacks).
__attribute__((noinline)) Session::Session(const std::string& w) : who(w) { std::printf("signed in %s\n", who.c_str()); }
__attribute__((noinline)) Session::~Session() { std::printf("signed out %s\n", who.c_str()); }
__attribute__((noinline)) int sendSignIn(const std::string& who) {
  Session s(who);
  return static_cast<int>(s.who.size());
}
}  // namespace signin
__attribute__((noinline)) int homeFrame(int x) {
  std::printf("%d\n", x);
  return x * 3 + 1;
}
static std::string kAgent = std::string("agent") + "01";
int main(int argc, char**) { return signin::sendSignIn(kAgent) + homeFrame(argc); }
"""

SEND = "_ZN6signin10sendSignInERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"
MADE = "_ZN6signin7SessionC2ERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"
MADE_ALIAS = MADE.replace("SessionC2", "SessionC1")
COLD = MADE + ".cold"
DROPPED = "_ZN6signin7SessionD2Ev"  # its calls folded away, the link drops it
HOME = "_Z9homeFramei"
FRESH = [SEND, MADE, HOME]
NEEDED = ["signin::sendSignIn", "signin::Session::Session"]

# (case, names listed, functions needed, what the check must say or None)
CASES = [
    ("a fresh list", FRESH, NEEDED, None),
    ("a name gone from the code", FRESH + ["_ZN6signin9vanishingEv"], NEEDED,
     "no such function in the application: _ZN6signin9vanishingEv"),
    ("a static initialiser", FRESH + ["_GLOBAL__sub_I__ZN6signin7SessionC2ERKNSt7__cxx1112"
                                      "basic_stringIcSt11char_traitsIcESaIcEEE"], NEEDED,
     "matches no section of its own, placed nowhere by the list: _GLOBAL__sub_I_"),
    ("main", FRESH + ["main"], NEEDED,
     "matches no section of its own, placed nowhere by the list: main"),
    ("an alias of the base constructor", FRESH + [MADE_ALIAS], NEEDED,
     "matches no section of its own, placed nowhere by the list: " + MADE_ALIAS),
    ("a function the link dropped", FRESH + [DROPPED], NEEDED,
     "no such function in the application: " + DROPPED),
    ("a cold part", FRESH + [COLD], NEEDED,
     "matches no section of its own, placed nowhere by the list: " + COLD),
    ("a sign-in function left out", [MADE, HOME], NEEDED,
     "a function the sign-in runs is not at the head of the code: signin::sendSignIn"),
    ("a needed function the code lacks", FRESH, NEEDED + ["signin::sendSignOut"],
     "a function the sign-in runs is not at the head of the code: signin::sendSignOut"),
]


# The names-only check (--names), for a build that does not order the code:
# a Debug build, linked without the list. Names only an optimised link of
# the C++ library or the optimiser makes are left to the full check.
LIBRARY_ONLY = ["_ZNSt6locale18_S_initialize_onceEv", "_ZSt9has_facetISt5ctypeIcEEbRKSt6locale",
                SEND + ".isra.0", "_ZN12_GLOBAL__N_18takeDownEv"]
NAME_CASES = [
    ("a fresh list", FRESH + LIBRARY_ONLY, NEEDED, None),
    ("a name gone from the code", FRESH + ["_ZN6signin9vanishingEv"], NEEDED,
     "no such function in the application: _ZN6signin9vanishingEv"),
    ("a sign-in function left out", [MADE, HOME], NEEDED,
     "a function the sign-in runs is not in the list: signin::sendSignIn"),
]


def check_names(cxx, work, source):
    """The names-only check's cases; the number that failed."""
    program = os.path.join(work, "program.debug")
    subprocess.run([cxx, "-O0", "-g", source, "-o", program], check=True)
    failures = 0
    for case, names, needed, says in NAME_CASES:
        listing = os.path.join(work, "startup_path.ld")
        with open(listing, "w", encoding="utf-8") as f:
            f.write(script(names))
        run = subprocess.run([sys.executable, CHECK, "--names", listing, program] + needed,
                             capture_output=True, text=True)
        failures += report("names", case, says, run)
    return failures


def report(kind, case, says, run):
    """Prints a case's outcome; 1 when it went wrong."""
    if says is None and run.returncode != 0:
        print(f"FAIL ({kind}) {case}: the check failed:\n{run.stdout}{run.stderr}")
        return 1
    if says is not None and (run.returncode == 0 or says not in run.stdout):
        print(f"FAIL ({kind}) {case}: expected a failure saying\n  {says}\n"
              f"got (exit {run.returncode}):\n{run.stdout}{run.stderr}")
        return 1
    print(f"ok   ({kind}) {case}")
    return 0


def linkers(cxx, work):
    """The linkers that link the program here (bfd and lld, as the
    application is linked by one or the other)."""
    found = []
    for ld in ("bfd", "lld"):
        probe = subprocess.run([cxx, f"-fuse-ld={ld}", "-x", "c++", "-", "-o",
                                os.path.join(work, "probe")], input="int main(){}",
                               capture_output=True, text=True)
        if probe.returncode == 0:
            found.append(ld)
    return found


def script(names):
    body = "".join(f"    *(.text.{n})\n" for n in names)
    return ("SECTIONS\n{\n  .text.startup_path :\n  {\n" + body +
            "  }\n}\nINSERT BEFORE .text;\n")


def main():
    cxx = sys.argv[1] if len(sys.argv) > 1 else "c++"
    work = tempfile.mkdtemp(prefix="startup-path-check-")
    failures = 0
    try:
        source = os.path.join(work, "program.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write(PROGRAM)
        obj = os.path.join(work, "program.o")
        subprocess.run([cxx, "-O2", "-ffunction-sections", "-fdata-sections", "-c", source,
                        "-o", obj], check=True)
        lds = linkers(cxx, work)
        if not lds:
            print("no linker links the program")
            return 1
        for ld in lds:
            for case, names, needed, says in CASES:
                listing = os.path.join(work, "startup_path.ld")
                with open(listing, "w", encoding="utf-8") as f:
                    f.write(script(names))
                program = os.path.join(work, f"program.{ld}")
                link_map = program + ".map"
                subprocess.run([cxx, f"-fuse-ld={ld}", "-Wl,--gc-sections", f"-Wl,-T,{listing}",
                                f"-Wl,-Map={link_map}", obj, "-o", program], check=True)
                run = subprocess.run([sys.executable, CHECK, listing, program, link_map] + needed,
                                     capture_output=True, text=True)
                failures += report(ld, case, says, run)
        failures += check_names(cxx, work, source)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
