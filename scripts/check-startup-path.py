#!/usr/bin/env python3
"""Fails when the start-up link list (src/app/startup_path.ld) has gone
stale for the application an optimised build linked: a name in it that is no
function of the application, or whose code the link did not place at the
head of the code (its code lies in no section of its own by that name, as a
static initialiser's, main's or a complete constructor's that is an alias of
the base one), or a function a sign-in runs that the list leaves out.

  check-startup-path.py LIST PROGRAM MAP [FUNCTION...]
  check-startup-path.py --names LIST PROGRAM [FUNCTION...]

LIST the linker script, PROGRAM the linked application, MAP the link map the
linker wrote for it (-Map), FUNCTION a qualified name (Class::member or a
free function) the list must place, whatever its parameters.

With --names, for a build that does not order the code (the tests' Debug
build): every function of the application's own the list names is still a
function of PROGRAM (a renamed or removed one is the way the list goes
stale), and the list names each FUNCTION. The C++ library's functions and
the optimiser's copies (.isra, .constprop, ...) and functions of anonymous
namespaces, which only an optimised link names alike, are left to the full
check.
"""
import re
import subprocess
import sys

OUTPUT_SECTION = ".text.startup_path"


def listed_names(script_text):
    """The function names the linker script lists, in order."""
    return re.findall(r"\*\(\.text\.([^)\s]+)\)", script_text)


def input_sections(map_text):
    """{output section: [input section names]} from a GNU ld or lld link map.
    The input sections the linker discarded are left out."""
    placed, current = {}, None
    discarded = False
    for line in map_text.splitlines():
        if line.startswith("Discarded input sections"):
            discarded = True
            continue
        if line.startswith("Memory Configuration") or line.startswith("Linker script and memory map"):
            discarded = False
            continue
        if discarded:
            continue
        # GNU ld: an output section starts in the first column, its input
        # sections one space in.
        m = re.match(r"^(\.\S+)", line)
        if m:
            current = m.group(1)
            placed.setdefault(current, [])
            continue
        m = re.match(r"^ (\.text\.\S+)", line)
        if m and current:
            placed[current].append(m.group(1))
            continue
        # lld: columns VMA LMA Size Align, then the output section at one
        # indent and its inputs as FILE:(SECTION) at two.
        m = re.match(r"^\s*[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+\d+ (.*)$", line)
        if m:
            text = m.group(1)
            if not text.startswith(" "):
                current = text.strip()
                placed.setdefault(current, [])
            else:
                s = re.search(r":\((\.text\.[^)]+)\)\s*$", text)
                if s and current:
                    placed[current].append(s.group(1))
    return placed


def defined_functions(program):
    out = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True,
                         check=True).stdout
    return {f[2] for f in (line.split() for line in out.splitlines())
            if len(f) == 3 and f[1] in "tTwW"}


def demangled(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(names, out))


def problems(script_text, functions, placed, needed):
    """What is wrong with the list, one line each."""
    found = []
    names = listed_names(script_text)
    at_head = {s[len(".text."):] for s in placed.get(OUTPUT_SECTION, [])}
    for name in names:
        if name not in functions:
            found.append(f"no such function in the application: {name}")
        elif name not in at_head:
            found.append(f"matches no section of its own, placed nowhere by the list: {name}")
    readable = demangled(sorted(at_head)) if at_head else {}
    for function in needed:
        if not any(text == function or text.startswith(function + "(")
                   for text in readable.values()):
            found.append(f"a function the sign-in runs is not at the head of the code: {function}")
    return found


# The C++ library's names, mangled (std::, __gnu_cxx::, __cxxabiv1::, a
# template of std:: with its return type first, new and delete).
LIBRARY_PREFIXES = ("_ZSt", "_ZNSt", "_ZNKSt", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx", "_ZN10__cxxabiv1",
                    "_ZNK10__cxxabiv1", "_Znw", "_Zna", "_Zdl", "_Zda")


def own_function(name, readable):
    """Whether a listed name is a function of the application's own that
    every build names alike."""
    if re.search(r"\.(isra|constprop|part|cold|lto_priv)", name) or "_GLOBAL__N" in name:
        return False
    return name.startswith("_Z") and not name.startswith(LIBRARY_PREFIXES) and \
        not readable.startswith(("std::", "__gnu_cxx::", "__cxxabiv1::"))


def name_problems(script_text, functions, needed):
    """What is wrong with the list's names, one line each."""
    names = listed_names(script_text)
    readable = demangled(names) if names else {}
    found = [f"no such function in the application: {name} ({readable[name]})"
             for name in names if own_function(name, readable[name]) and name not in functions]
    for function in needed:
        if not any(text == function or text.startswith(function + "(")
                   for text in readable.values()):
            found.append(f"a function the sign-in runs is not in the list: {function}")
    return found


def said(script, found, fine):
    """Prints what is wrong, or FINE; the exit status."""
    for line in found:
        print(f"{script}: {line}")
    if found:
        print("bench/startup-order.py BUILD (an optimised build) writes the list again")
        return 1
    print(fine)
    return 0


def main():
    names_only = len(sys.argv) >= 4 and sys.argv[1] == "--names"
    if not names_only and len(sys.argv) < 4:
        sys.exit(__doc__)
    script, program = sys.argv[1 + names_only], sys.argv[2 + names_only]
    with open(script, encoding="utf-8") as f:
        script_text = f.read()
    count = len(listed_names(script_text))
    if names_only:
        found = name_problems(script_text, defined_functions(program), sys.argv[4:])
        return said(script, found, f"{count} names; the application's own are all functions")
    with open(sys.argv[3], encoding="utf-8", errors="replace") as f:
        placed = input_sections(f.read())
    found = problems(script_text, defined_functions(program), placed, sys.argv[4:])
    return said(script, found, f"{count} functions, all at the head of the code")


if __name__ == "__main__":
    sys.exit(main())
