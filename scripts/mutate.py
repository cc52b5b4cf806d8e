#!/usr/bin/env python3
"""Mutation run: makes small faults (mutants) in the named source files, one
at a time, builds what each touches and runs the test suites the door list
(scripts/mutation-doors.txt) names for its file. A mutant a suite fails on,
or whose suite runs past its time, is killed; one that does not compile is
stillborn; one every suite passes survives and is printed with its file,
line and change. Mutants listed in scripts/mutation-equivalent.txt (they
change nothing a caller could see) are counted apart and not printed again.

The rules: a comparison flipped or moved by one; && swapped with ||; an if's
condition forced true or false, a while's false; a return;, continue;,
break; or a call statement (a chain of calls too, a().b(...);) removed; an
integer, decimal or true/false constant changed; one flag dropped from an OR
of flags.

Mutants are made in private copies of the tree and its build (one per job,
in a temporary folder), never in the work tree: an interrupted run leaves the
work tree as it was. The copies go when the run ends, however it ends. Every
build and test runs in a sandbox: its own pid namespace (a mutant's signal
to every process reaches only the run's), its own mounts (the copy bound at
the build's source path, every other mount read-only, a private /tmp,
/dev/shm and HOME), its own network namespace with only its loopback, and
bounds on a file's size, on memory and on processes (by control groups
where the machine offers them).

The build is a Debug build without sanitizers, a file compiled alone, made
once:
  cmake -S . -B build/mutate -G Ninja -DCMAKE_BUILD_TYPE=Debug \\
    -DAGENT_SANITIZE=OFF -DAGENT_UNITY_BUILD=OFF \\
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
A mutant recompiles its one file and relinks the test executables of its
suites and whatever plug-in or helper program (agentsim, the PDF page
program) has the file in it; the rest of the build is as it was.

  scripts/mutate.py [FILE...] [-j N] [--since REV] [--lines FROM-TO] [--again LOG] [--skip LOG]
                    [--time-limit MIN]
                    [--max-mutants-per-file N] [--seed N] [--list]

Without FILE every file of the door list is mutated. Needs to bind-mount
(root, or user namespaces for unshare -rm).
"""
import argparse
import collections
import fnmatch
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOORS = os.path.join(ROOT, "scripts", "mutation-doors.txt")
EQUIVALENT = os.path.join(ROOT, "scripts", "mutation-equivalent.txt")

# ---------------------------------------------------------------- mutants


class Mutant:
    def __init__(self, path, line, start, end, text, rule):
        self.path, self.line, self.start, self.end = path, line, start, end
        self.text, self.rule = text, rule
        self.before = self.after = ""
        self.outcome = None  # killed, stillborn, survived, equivalent, not run
        self.detail = ""

    def apply(self, source):
        return source[:self.start] + self.text + source[self.end:]

    def describe(self):
        return f"{self.path}:{self.line}: {self.rule}: {self.before}  =>  {self.after}"


def masked(source):
    """SOURCE with comments, string and character literals and preprocessor
    lines blanked (newlines kept), so the rules only see code."""
    out = list(source)
    i, n = 0, len(source)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    at_line_start = True
    while i < n:
        c = source[i]
        if at_line_start and c == "#":
            j = i
            while j < n and not (source[j] == "\n" and source[j - 1] != "\\"):
                j += 1
            blank(i, j)
            i = j
            continue
        if c == "\n":
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if source.startswith("//", i):
            j = source.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == "R" and source.startswith('R"', i) and (i == 0 or not
                                                         (source[i - 1].isalnum() or
                                                          source[i - 1] == "_")):
            k = source.find("(", i)
            delim = ")" + source[i + 2:k] + '"'
            j = source.find(delim, k)
            j = n if j < 0 else j + len(delim)
            blank(i + 1, j)
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and source[i - 1].isalnum() and
                                            i + 1 < n and source[i + 1].isalnum())):
            j = i + 1
            while j < n and source[j] != c:
                j += 2 if source[j] == "\\" else 1
            blank(i + 1, j)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def closing(code, open_at):
    """The index of the parenthesis that closes the one at OPEN_AT."""
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return -1


def top_level(code, a, b, pattern):
    """Offsets in CODE[a:b] where PATTERN matches outside nested brackets."""
    hits, depth = [], 0
    for k in range(a, b):
        ch = code[k]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and re.match(pattern, code[k:b]):
            hits.append(k)
    return hits


COMPARE = {"<": ["<=", ">="], "<=": ["<", ">"], ">": [">=", "<="], ">=": [">", "<"],
           "==": ["!="], "!=": ["=="]}
NOT_CALLS = {"if", "while", "for", "switch", "return", "sizeof", "case", "do", "else",
             "static_assert", "alignof", "decltype", "catch", "throw", "delete", "new"}


def mutants_of(path, source):
    code = masked(source)
    found = []

    def add(start, end, text, rule):
        found.append(Mutant(path, code.count("\n", 0, start) + 1, start, end, text, rule))

    for m in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)", code):
        for other in COMPARE[m.group(1)]:
            flipped = other in ("==", "!=") or (other[0] != m.group(1)[0])
            add(m.start(), m.end(), other,
                "comparison flipped" if flipped else "comparison moved by one")
    for m in re.finditer(r"(?<=\s)(&&|\|\|)(?=\s)", code):
        add(m.start(), m.end(), "||" if m.group(1) == "&&" else "&&", "&& and || swapped")
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        if re.match(r"\s*constexpr", code[m.end():]):
            continue
        open_at = m.end() - 1
        close_at = closing(code, open_at)
        if close_at < 0:
            continue
        a = open_at + 1
        semis = top_level(code, a, close_at, ";")
        if semis:
            a = semis[-1] + 1
        cond = code[a:close_at]
        # A condition that declares what its body uses cannot go.
        if top_level(code, a, close_at, r"(?<![=!<>])=(?!=)") or not cond.strip():
            continue
        while code[a].isspace():
            a += 1
        forced = ["false"] if m.group(1) == "while" else ["true", "false"]
        for value in forced:
            add(a, close_at, value, f"condition forced {value}")
    for m in re.finditer(r"\b(return|continue|break)\s*;", code):
        add(m.start(), m.end(), ";", f"{m.group(1)} removed")
    call = re.compile(r"(::)?[A-Za-z_]\w*(::[A-Za-z_]\w*)*(\s*(\.|->)\s*[A-Za-z_]\w*)*\s*"
                      r"(<[\w:, ]*>)?\s*\(")
    chained = re.compile(r"\s*(\.|->)\s*[A-Za-z_]\w*\s*(<[\w:, ]*>)?\s*\(")
    for m in re.finditer(r"(?m)^[ \t]*", code):
        s = m.end()
        c = call.match(code, s)
        if not c or code[s:c.end()].split("(")[0].split("::")[0].strip() in NOT_CALLS:
            continue
        if re.match(r"[A-Za-z_]\w*\s*\(", code[s:]) and code[s:c.end() - 1].strip() in NOT_CALLS:
            continue
        before = code[:s].rstrip()
        if before and before[-1] not in ";{}":
            continue
        end = closing(code, c.end() - 1)
        # A chain of calls (a().b(...), a->b().c(...)) is one statement: the
        # whole of it goes, as a single call does.
        while end >= 0:
            more = chained.match(code, end + 1)
            if not more:
                break
            end = closing(code, more.end() - 1)
        if end < 0 or not code.startswith(";", end + 1):
            continue
        span = source[s:end + 2]
        add(s, end + 2, ";" + "\n" * span.count("\n"), "call removed")
    for m in re.finditer(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d+|\d+)([uUlLfF]*)(?![\w.'])",
                         code):
        digits, suffix = m.group(1), m.group(2)
        if "." in digits:
            changed = repr(float(digits) + 1.0)
        else:
            octal = len(digits) > 1 and digits[0] == "0" and digits[1] not in "xX"
            value = int(digits, 8 if octal else 0)
            changed = {0: "1", 1: "0"}.get(value, str(value + 1))
            if octal:
                changed = "0" + format(value + 1, "o")
        add(m.start(), m.end(), changed + suffix, "constant changed")
    for m in re.finditer(r"\b(true|false)\b", code):
        add(m.start(), m.end(), "false" if m.group(1) == "true" else "true", "constant changed")
    flag = r"[A-Za-z_][\w:]*"
    for m in re.finditer(rf"(?<![\w|:]){flag}(?:\s*\|(?![|=])\s*{flag})+(?![\w(])", code):
        parts = [p for p in re.finditer(flag, m.group(0))]
        for k, p in enumerate(parts):
            if k == 0:
                a, b = m.start() + p.start(), m.start() + parts[1].start()
            else:
                a, b = m.start() + parts[k - 1].end(), m.start() + p.end()
            add(a, b, "", f"flag {p.group(0)} dropped")
    # One mutant per different text.
    seen, unique = set(), []
    for mu in sorted(found, key=lambda x: (x.start, x.end, x.text)):
        key = (mu.start, mu.end, mu.text)
        if key in seen or source[mu.start:mu.end] == mu.text:
            continue
        seen.add(key)
        lines = source.splitlines()
        mu.before = lines[mu.line - 1].strip()
        mu.after = mu.apply(source).splitlines()[mu.line - 1].strip()
        unique.append(mu)
    return unique


# ---------------------------------------------------------------- lists


def read_doors(path):
    """{file: ([suite patterns], [extra targets])} from the door list."""
    doors = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            doors[fields[0]] = ([p for p in fields[1:] if not p.startswith("+")],
                                [p[1:] for p in fields[1:] if p.startswith("+")])
    return doors


def read_equivalent(path):
    """{(file, line before, line after): [line numbers]}: mutants known to
    change nothing, listed as the run prints them, then -- and why."""
    known = {}
    if not os.path.exists(path):
        return known
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^([^\s#:]+):(\d+): [^:]+: (.*?)  =>  (.*?) -- \S", line)
            if m:
                key = (m.group(1), m.group(3).strip(), m.group(4).strip())
                known.setdefault(key, []).append(int(m.group(2)))
    return known


def mark_equivalent(made, equivalent):
    """Marks the mutants the list holds. Where mutants of one file share a
    listed text (a bare `return;` on two lines), each entry takes the one
    nearest its line number, so an entry never covers another line's mutant."""
    by_key = {}
    for m in made:
        by_key.setdefault((m.path, m.before, m.after), []).append(m)
    for key, mutants in by_key.items():
        lines = equivalent.get(key, [])
        if len(mutants) <= len(lines):
            for m in mutants:
                m.outcome = "equivalent"
            continue
        for line in lines:
            free = [m for m in mutants if not m.outcome]
            min(free, key=lambda m: abs(m.line - line)).outcome = "equivalent"


def read_outcomes(path, wanted):
    """{(file, line before, line after): how many}: the mutants a run's log
    (--log) gives one of the outcomes WANTED."""
    found = collections.Counter()
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^(\w+)\s+([^\s:]+):\d+: [^:]+: (.*?)  =>  (.*)$", line.rstrip("\n"))
            if m and m.group(1) in wanted:
                # A killed mutant's line ends with the suite that killed it.
                after = re.sub(r"  \[[^\[\]]*\]$", "", m.group(4)) if m.group(1) == "killed" \
                    else m.group(4)
                found[(m.group(2), m.group(3).strip(), after.strip())] += 1
    return found


def read_survivors(path):
    """The mutants a run's log says survived."""
    return set(read_outcomes(path, {"survived"}))


def changed_lines(tree, rev, path):
    out = subprocess.run(["git", "-C", tree, "diff", "-U0", rev, "--", path],
                         capture_output=True, text=True, check=True).stdout
    lines = set()
    for m in re.finditer(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", out, re.M):
        first, count = int(m.group(1)), int(m.group(2) or 1)
        lines.update(range(first, first + count))
    return lines


# ---------------------------------------------------------------- the build


class Build:
    """What build.ninja says: which objects a source makes and what links them."""

    def __init__(self, build_dir):
        self.dir = build_dir
        cache = open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8").read()
        self.source_root = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", cache, re.M).group(1)
        text = open(os.path.join(build_dir, "build.ninja"), encoding="utf-8").read()
        text = text.replace("$\n", " ")
        self.rule_of, self.users, self.objects = {}, {}, {}
        for line in text.splitlines():
            if not line.startswith("build "):
                continue
            head, rest = re.split(r"(?<!\$):", line[6:], maxsplit=1)
            outs = head.split("|")[0].split()
            fields = rest.split("||")[0].split()
            rule, inputs = fields[0], [i for i in fields[1:] if i != "|"]
            for o in outs:
                self.rule_of[o] = rule
            for i in inputs:
                self.users.setdefault(i, set()).update(outs)
            if rule.startswith("CXX_COMPILER") and inputs:
                self.objects.setdefault(inputs[0], []).extend(outs)

    def dependents(self, source):
        """Every linked output that has SOURCE's code in it."""
        start = self.objects.get(os.path.join(self.source_root, source), [])
        seen, todo = set(start), list(start)
        while todo:
            for user in self.users.get(todo.pop(), ()):
                if user not in seen:
                    seen.add(user)
                    todo.append(user)
        return {o for o in seen if "LINKER" in self.rule_of.get(o, "")
                and "STATIC_LIBRARY" not in self.rule_of[o]}


RUNNING = set()
RUNNING_LOCK = threading.Lock()
STOP = threading.Event()


def run(tree, source_root, argv, timeout):
    """(return code, output, timed out) of ARGV in TREE, in a sandbox of its
    own (see sandbox_command), killed with its process group when the run
    stops or TIMEOUT passes."""
    full = sandbox_command(tree, source_root, argv)
    groups = limit_groups()
    proc = subprocess.Popen(full, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace", start_new_session=True,
                            preexec_fn=lambda: enter_groups(groups))
    with RUNNING_LOCK:
        RUNNING.add(proc)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out, False
    except subprocess.TimeoutExpired:
        kill_group(proc)
        out, _ = proc.communicate()
        return -1, out, True
    finally:
        with RUNNING_LOCK:
            RUNNING.discard(proc)
        drop_groups(groups)


# ---------------------------------------------------------------- the sandbox
#
# A mutant is code nobody has read: a flipped test in a process's end once
# sent SIGKILL to pid -1, every process the user could signal. So each build
# and test runs in namespaces of its own: a pid namespace (kill(-1) reaches
# only the run's own processes, and whatever the run leaves behind ends with
# it), a mount namespace in which the tree is bound at the build's source path
# and every other mount is read-only, with a private /tmp, /dev/shm and HOME,
# a network namespace with only its own loopback, and limits on the size of a
# file, on memory and on the number of processes.

SANDBOX_FILE_BYTES = 8 << 30
SANDBOX_MEMORY_BYTES = 12 << 30
SANDBOX_PROCESSES = 2048
SANDBOX_TMP_BYTES = 4 << 30


def sandbox_command(tree, source_root, argv):
    """The command that runs ARGV in the sandbox, in TREE bound at SOURCE_ROOT."""
    namespaces = ["--mount", "--pid", "--fork", "--net", "--kill-child"]
    if os.geteuid() != 0:
        namespaces = ["--user", "--map-root-user"] + namespaces
    return (["unshare"] + namespaces +
            [sys.executable, os.path.abspath(__file__), "--sandbox-init", tree, source_root, "--"] +
            list(argv))


def sandbox_init(tree, source_root, argv):
    """Runs as the first process of the sandbox's namespaces: makes its
    mounts, network and limits, then becomes ARGV. Any step that fails ends
    the run: a half-made sandbox runs nothing."""
    import resource

    def must(cmd):
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            sys.stderr.write(f"mutate: sandbox: {' '.join(cmd)} failed: {done.stdout}")
            os._exit(125)

    tree, source_root = os.path.realpath(tree), os.path.abspath(source_root)
    must(["mount", "--make-rprivate", "/"])
    if tree != source_root:
        must(["mount", "--bind", tree, source_root])
    else:
        must(["mount", "--bind", tree, tree])
    keep = {source_root}
    for point in mount_points():
        if point in keep or point == "/proc" or point.startswith(("/proc/", "/sys/", "/dev/")):
            continue
        if point in ("/sys", "/dev"):
            continue
        must(["mount", "-o", "remount,bind,ro", point])
    must(["mount", "-t", "proc", "proc", "/proc"])
    for place in ("/tmp", "/var/tmp", "/dev/shm"):
        if os.path.isdir(place):
            must(["mount", "-t", "tmpfs", "-o", f"size={SANDBOX_TMP_BYTES},mode=1777", "tmpfs",
                  place])
    home = "/tmp/home"
    os.makedirs(home, exist_ok=True)
    # Each mutant's object is its own: a compiler cache would only fill.
    os.environ.update(HOME=home, TMPDIR="/tmp", XDG_RUNTIME_DIR=home, CCACHE_DISABLE="1")
    for variable in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "http_proxy",
                     "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        os.environ.pop(variable, None)
    must(["ip", "link", "set", "lo", "up"])
    resource.setrlimit(resource.RLIMIT_FSIZE, (SANDBOX_FILE_BYTES, SANDBOX_FILE_BYTES))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    resource.setrlimit(resource.RLIMIT_NPROC, (SANDBOX_PROCESSES, SANDBOX_PROCESSES))
    os.chdir(source_root)
    try:
        os.execvp(argv[0], argv)
    except OSError as e:
        sys.stderr.write(f"mutate: sandbox: cannot run {argv[0]}: {e}\n")
        os._exit(127)


def mount_points():
    """Every mount point of this mount namespace, parents first."""
    points = []
    with open("/proc/self/mountinfo", encoding="utf-8") as f:
        for line in f:
            field = line.split()[4]
            points.append(re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), field))
    return points


def limit_groups():
    """Control groups of their own for a run, where this machine lets us make
    them: the number of processes and the memory of everything the run starts
    (as root, the process limit of setrlimit does not hold). Returns the
    folders made; empty where there is no such group to be had."""
    made = []
    for controller, settings in (("pids", {"pids.max": str(SANDBOX_PROCESSES)}),
                                 ("memory", {"memory.limit_in_bytes": str(SANDBOX_MEMORY_BYTES),
                                             "memory.max": str(SANDBOX_MEMORY_BYTES)})):
        base = own_group(controller)
        if not base:
            continue
        folder = tempfile.mkdtemp(prefix="mutate-", dir=base) if os.access(base, os.W_OK) else None
        if not folder:
            continue
        for name, value in settings.items():
            try:
                with open(os.path.join(folder, name), "w") as f:
                    f.write(value)
            except OSError:
                pass
        made.append(folder)
    return made


def own_group(controller):
    """The folder of this process's cgroup (v1) of CONTROLLER, or None."""
    try:
        with open("/proc/self/cgroup", encoding="utf-8") as f:
            for line in f:
                _, names, path = line.rstrip("\n").split(":", 2)
                if controller in names.split(","):
                    folder = os.path.join("/sys/fs/cgroup", controller, path.lstrip("/"))
                    return folder if os.path.isdir(folder) else None
    except OSError:
        pass
    return None


def enter_groups(groups):
    for folder in groups:
        try:
            with open(os.path.join(folder, "cgroup.procs"), "w") as f:
                f.write(str(os.getpid()))
        except OSError:
            pass


def drop_groups(groups):
    for folder in groups:
        for _ in range(50):
            try:
                os.rmdir(folder)
                break
            except OSError:
                time.sleep(0.1)


def kill_group(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def tree_files(tree):
    out = subprocess.run(["git", "-C", tree, "ls-files", "-co", "--exclude-standard", "-z"],
                         capture_output=True, text=True, check=True).stdout
    return [f for f in out.split("\0") if f and os.path.isfile(os.path.join(tree, f))]


def make_copy(tree, build_rel, dest):
    """A copy of TREE's files and of its build at DEST, times kept, so the
    copy's build finds itself up to date."""
    for f in tree_files(tree):
        target = os.path.join(dest, f)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(tree, f), target, follow_symlinks=False)
    os.makedirs(os.path.dirname(os.path.join(dest, build_rel)), exist_ok=True)
    subprocess.run(["cp", "-a", os.path.join(tree, build_rel), os.path.join(dest, build_rel)],
                   check=True)


# ---------------------------------------------------------------- the run


def ctest_names(tree, build):
    code, out, _ = run(tree, build.source_root,
                       ["ctest", "--test-dir", os.path.relpath(build.dir, tree), "-N"], 300)
    return re.findall(r"Test\s+#\d+: (\S+)", out)


def suites_for(patterns, names):
    return [n for n in names if any(fnmatch.fnmatchcase(n, p) for p in patterns)]


def targets_for(build, source, suites, extra):
    """The test executables of SUITES, the plug-ins that have SOURCE's code
    in them, and the door list's extra targets (a program a suite starts)."""
    exes = {s.split(".")[0] for s in suites}
    keep = set(extra)
    for out in build.dependents(source):
        rule = build.rule_of[out]
        if os.path.basename(out) in exes or "MODULE" in rule or "SHARED" in rule:
            keep.add(out)
    return sorted(keep)


def ctest(tree, build, build_rel, suite, timeout):
    code, out, timed_out = run(tree, build.source_root,
                               ["ctest", "--test-dir", build_rel, "-R", "^" + re.escape(suite) + "$",
                                "--timeout", str(int(timeout)), "--output-on-failure"],
                               timeout + 60)
    timed_out = timed_out or "***Timeout" in out
    return code == 0 and not timed_out, timed_out, out


def worker(copy, build, build_rel, jobs, plan, lock, deadline, log):
    current = {}
    while not STOP.is_set():
        try:
            mu = jobs.get_nowait()
        except queue.Empty:
            return
        if time.time() > deadline:
            mu.outcome = "not run"
            continue
        entry = plan[mu.path]
        target = os.path.join(copy, mu.path)
        original = entry["source"]
        with open(target, "w", encoding="utf-8") as f:
            f.write(mu.apply(original))
        now = time.time()
        os.utime(target, (now, now))
        current[mu.path] = True
        try:
            code, out, timed_out = run(copy, build.source_root,
                                       ["ninja", "-C", build_rel, "-j1"] + entry["targets"], 1800)
            if STOP.is_set():
                mu.outcome = "not run"
            elif code != 0:
                mu.outcome = "stillborn"
                errors = [l for l in out.splitlines() if "error" in l or "FAILED" in l]
                mu.detail = (errors or out.splitlines()[-1:] or [""])[0][:300]
            else:
                mu.outcome = "survived"
                for suite, limit in entry["suites"]:
                    passed, timed_out, out = ctest(copy, build, build_rel, suite, limit)
                    if STOP.is_set():
                        mu.outcome = "not run"
                        break
                    if not passed:
                        mu.outcome = "killed"
                        mu.detail = suite + (" (time-out)" if timed_out else "")
                        break
        finally:
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)
        with lock:
            line = f"{mu.outcome:9} {mu.describe()}" + (f"  [{mu.detail}]" if mu.detail else "")
            print(line, flush=True)
            log.write(line + "\n")
            log.flush()


def main():
    if len(sys.argv) > 4 and sys.argv[1] == "--sandbox-init" and sys.argv[4] == "--":
        sandbox_init(sys.argv[2], sys.argv[3], sys.argv[5:])
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="*", help="source files (default: every door)")
    parser.add_argument("-j", type=int, default=1, help="mutants built and tested at once")
    parser.add_argument("--build", default="build/mutate", help="the build folder in the tree")
    parser.add_argument("--since", metavar="REV", help="only lines changed since REV")
    parser.add_argument("--time-limit", type=float, default=0, metavar="MIN",
                        help="start no mutant after MIN minutes (0: none)")
    parser.add_argument("--max-mutants-per-file", type=int, default=0, metavar="N",
                        help="a sample of N mutants a file (0: all)")
    parser.add_argument("--seed", type=int, default=1, help="the sample's seed")
    parser.add_argument("--list", action="store_true", help="print the mutants, run nothing")
    parser.add_argument("--doors", default=DOORS)
    parser.add_argument("--equivalent", default=EQUIVALENT)
    parser.add_argument("--log", default=None, help="also write each outcome to this file")
    parser.add_argument("--again", metavar="LOG",
                        help="only the mutants this log of an earlier run (--log) says survived")
    parser.add_argument("--skip", metavar="LOG", action="append", default=[],
                        help="leave out the mutants this log of an earlier run says were killed "
                             "or stillborn (the rest of a run cut short; may be given again)")
    parser.add_argument("--lines", metavar="FROM-TO",
                        help="only mutants on these lines of each file (either end may be left out)")
    parser.add_argument("--no-update", action="store_true",
                        help="take the build as it is (another build is running in it)")
    args = parser.parse_args()
    began = time.time()

    tree = ROOT
    doors = read_doors(args.doors)
    equivalent = read_equivalent(args.equivalent)
    files = args.files or list(doors)
    for f in files:
        if f not in doors:
            sys.exit(f"mutate: {f} is not in {os.path.relpath(args.doors, tree)}")

    plan, every = {}, []
    for f in files:
        source = open(os.path.join(tree, f), encoding="utf-8").read()
        made = mutants_of(f, source)
        # Marked among all of the file's mutants, before any is left out: an
        # entry covers the mutant of its own line, never one of another line
        # that gives the same text because its own was left out.
        mark_equivalent(made, equivalent)
        if args.since:
            lines = changed_lines(tree, args.since, f)
            made = [m for m in made if m.line in lines]
        if args.lines:
            low, _, high = args.lines.partition("-")
            low, high = int(low or 1), int(high or 10**9)
            made = [m for m in made if low <= m.line <= high]
        if args.again:
            survived = read_survivors(args.again)
            made = [m for m in made if (m.path, m.before, m.after) in survived]
        for log in args.skip:
            # As many of a kind as the log decided: a line's text may come
            # more than once in a file.
            decided = read_outcomes(log, {"killed", "stillborn"})
            kept = []
            for m in made:
                key = (m.path, m.before, m.after)
                if decided[key] > 0:
                    decided[key] -= 1
                else:
                    kept.append(m)
            made = kept
        if args.max_mutants_per_file and len(made) > args.max_mutants_per_file:
            made = sorted(random.Random(args.seed).sample(made, args.max_mutants_per_file),
                          key=lambda m: m.start)
        plan[f] = {"source": source, "mutants": made}
        every.extend(made)
    if args.list:
        for m in every:
            print(("equivalent " if m.outcome else "") + m.describe())
        print(f"{len(every)} mutants")
        return 0

    build_rel = args.build
    if not os.path.isfile(os.path.join(tree, build_rel, "build.ninja")):
        sys.exit(f"mutate: {build_rel} is no configured build; make it once with\n"
                 f"  cmake -S . -B {build_rel} -G Ninja -DCMAKE_BUILD_TYPE=Debug "
                 f"-DAGENT_SANITIZE=OFF -DAGENT_UNITY_BUILD=OFF")
    build = Build(os.path.join(tree, build_rel))
    if not args.no_update:
        # CMake first, should a list have changed: the targets and tests read
        # below are those of the tree as it is (a suite added since the last
        # build is run, not passed over).
        code, out, _ = run(tree, build.source_root, ["ninja", "-C", build_rel, "build.ninja"], 1800)
        if code != 0:
            sys.exit("mutate: the build's configuration fails:\n" + out[-3000:])
        build = Build(os.path.join(tree, build_rel))
    names = ctest_names(tree, build)
    for f in files:
        suites = suites_for(doors[f][0], names)
        # Every suite the list names stands guard: one that matches no test
        # would let a mutant only it kills pass as a survivor.
        unmatched = [p for p in doors[f][0] if not suites_for([p], names)]
        if unmatched:
            sys.exit(f"mutate: no test matches {' '.join(unmatched)} (the suites of {f}) "
                     f"in {build_rel}")
        plan[f]["targets"] = targets_for(build, f, suites, doors[f][1])
        plan[f]["suite_names"] = suites

    # The run stops on a signal: the children go, the copies go.
    def stop(signum, frame):
        STOP.set()
        with RUNNING_LOCK:
            for proc in list(RUNNING):
                kill_group(proc)
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, stop)

    # The suites' own programs too, though they may not have the file in
    # them: a test changed since the last build runs as it now is.
    programs = {s.split(".")[0] for f in files for s in plan[f]["suite_names"]}
    targets = sorted({t for f in files for t in plan[f]["targets"]} |
                     {o for o, rule in build.rule_of.items()
                      if os.path.basename(o) in programs and "EXECUTABLE_LINKER" in rule})
    print(f"mutate: bringing {build_rel} up to date ({len(targets)} targets)", flush=True)
    code, out, _ = (0, "", False) if args.no_update else run(
        tree, build.source_root, ["ninja", "-C", build_rel, f"-j{max(1, args.j)}"] + targets, 7200)
    if code != 0:
        sys.exit("mutate: the build fails before any mutant:\n" + out[-3000:])
    # Every suite passes as the code is, and its time sets its limit.
    times = {}
    for suite in sorted({s for f in files for s in plan[f]["suite_names"]}):
        if STOP.is_set():
            return 1
        t0 = time.time()
        passed, _, out = ctest(tree, build, build_rel, suite, 1200)
        times[suite] = time.time() - t0
        if not passed:
            sys.exit(f"mutate: {suite} fails before any mutant:\n" + out[-3000:])
    for f in files:
        # A suite's limit: five times its time unmutated, and a minute more
        # (the machine is shared); the quickest suites run first.
        plan[f]["suites"] = sorted(((s, 5 * times[s] + 60) for s in plan[f]["suite_names"]),
                                   key=lambda x: x[1])
    print(f"mutate: {sum(1 for m in every if not m.outcome)} mutants to run in "
          f"{len(files)} files, -j {args.j}", flush=True)

    work = tempfile.mkdtemp(prefix="mutate-")
    log = open(args.log, "a", encoding="utf-8") if args.log else open(os.devnull, "w")
    deadline = began + args.time_limit * 60 if args.time_limit else float("inf")
    try:
        copies = []
        for k in range(max(1, args.j)):
            if STOP.is_set():
                break
            dest = os.path.join(work, f"copy{k}")
            make_copy(tree, build_rel, dest)
            copies.append(dest)
        jobs = queue.Queue()
        for m in every:
            if not m.outcome:
                jobs.put(m)
        lock = threading.Lock()
        threads = [threading.Thread(target=worker,
                                    args=(c, build, build_rel, jobs, plan, lock, deadline, log))
                   for c in copies]
        for t in threads:
            t.start()
        while any(t.is_alive() for t in threads):
            for t in threads:
                t.join(0.5)
    finally:
        STOP.set()
        with RUNNING_LOCK:
            for proc in list(RUNNING):
                kill_group(proc)
        shutil.rmtree(work, ignore_errors=True)
        log.close()

    for m in every:
        m.outcome = m.outcome or "not run"
    print("\nsurvivors:")
    for m in every:
        if m.outcome == "survived":
            print("  " + m.describe())
    print(f"\n{'file':58} made killed stillborn equivalent survived not-run")
    for f in files:
        ms = plan[f]["mutants"]
        count = {o: sum(1 for m in ms if m.outcome == o)
                 for o in ("killed", "stillborn", "equivalent", "survived", "not run")}
        print(f"{f:58} {len(ms):4} {count['killed']:6} {count['stillborn']:9} "
              f"{count['equivalent']:10} {count['survived']:8} {count['not run']:7}")
    print(f"\nmutate: {(time.time() - began) / 60:.1f} minutes")
    return 1 if any(m.outcome == "survived" for m in every) else 0


if __name__ == "__main__":
    sys.exit(main())
