#!/usr/bin/env python3
"""Fails when the start-up link list (src/app/startup_path.ld) has gone
stale for the application an optimised build linked: a name in it that is no
function of the application, or whose code the link did not place at the
head of the code (its code lies in no section of its own by that name, as a
static initialiser's, main's or a complete constructor's that is an alias of
the base one), or a function a sign-in runs that the list leaves out.

  check-startup-path.py LIST PROGRAM MAP [FUNCTION...]

LIST the linker script, PROGRAM the linked application, MAP the link map the
linker wrote for it (-Map), FUNCTION a qualified name (Class::member or a
free function) the list must place, whatever its parameters.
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


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    script, program, link_map, needed = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    with open(script, encoding="utf-8") as f:
        script_text = f.read()
    with open(link_map, encoding="utf-8", errors="replace") as f:
        placed = input_sections(f.read())
    found = problems(script_text, defined_functions(program), placed, needed)
    for line in found:
        print(f"{script}: {line}")
    if found:
        print("bench/startup-order.py BUILD writes the list again")
        return 1
    print(f"{len(listed_names(script_text))} functions, all at the head of the code")
    return 0


if __name__ == "__main__":
    sys.exit(main())
