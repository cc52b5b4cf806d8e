#!/usr/bin/env bash
# The opener check on small objects compiled here, unoptimised and
# optimised: an object of src/ that opens, moves, measures or lists a file
# by its name, or runs, loads or binds by a name, in any of the ways below,
# fails the check, which names its source and the call (a source allowed
# some calls by name, the others); a clean object (calls on a descriptor, paths as
# names only, a method of its own named open, the word "location" without
# GStreamer) passes, and so does the opener's own object. An object of
# tools/agentsim counts as one of src/; a unity batch that holds the
# opener's source beside another is no opener; an object the build lists
# but did not make fails.
#
# check_opener_test.sh [C++ COMPILER]
set -uo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$repo/scripts/check-opener.sh"
compiler=${1:-c++}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every case's source starts so: what a source of the application includes,
# and the libraries' calls declared as their headers declare them.
prelude='#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
extern "C" {
int g_file_get_contents(const char*, char**, unsigned long*, void**);
void* g_file_new_for_path(const char*);
void* gdk_pixbuf_new_from_file(const char*, void**);
int sqlite3_open16(const void*, void**);
int sqlite3_open(const char*, void**);
void* cairo_pdf_surface_create(const char*, double, double);
int cairo_surface_write_to_png(void*, const char*);
void* poppler_document_new_from_file(const char*, const char*, void**);
void* gst_element_factory_make(const char*, const char*);
void* gst_parse_launch(const char*, void**);
void g_object_set(void*, const char*, ...);
}
struct Window { bool open(); };
int use(const char* path, const char* other) {
  (void)path; (void)other;
'

failures=0
runs=0
wants=() names=() texts=() trees=() sources=()
# expect WANT NAME SOURCE TEXT CODE: CODE as the body of a function in
# SOURCE (a path under src/ or tools/), compiled at -O0 and at -O2 and
# checked alone; the check is to FAIL naming a source and a call that TEXT
# (a regular expression) matches, or to PASS. The cases are
# compiled side by side (compile_all), then checked one by one (check_all).
expect() {
  local want=$1 name=$2 source=$3 text=$4 code=$5 level
  for level in -O0 -O2; do
    runs=$((runs + 1))
    local tree=$work/case-$runs
    mkdir -p "$tree/build/obj" "$(dirname "$tree/$source")"
    printf '%s%s\n  return 0;\n}\n' "$prelude" "$code" >"$tree/$source"
    echo "$level" >"$tree/level"
    wants+=("$want") names+=("$name $level") texts+=("$text") trees+=("$tree") sources+=("$source")
  done
}

compile_all() {
  local i
  for i in "${!trees[@]}"; do echo "${trees[$i]} ${sources[$i]}"; done |
    xargs -P "$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))" -L 1 bash -c \
      '"$0" -std=c++20 "$(cat "$1/level")" -c "$1/$2" -o "$1/build/obj/case.o" 2>"$1/cc.log" || true' \
      "$compiler"
}

check_all() {
  local i out rc tree
  for i in "${!trees[@]}"; do
    tree=${trees[$i]}
    if [[ ! -f $tree/build/obj/case.o ]]; then
      echo "FAILED: ${names[$i]}: does not compile:"
      cat "$tree/cc.log"
      failures=$((failures + 1))
      continue
    fi
    listed "$tree" "obj/case.o" "$tree/${sources[$i]}"
    out=$("$check" "$tree/build" "$tree" 2>&1)
    rc=$?
    verdict "${wants[$i]}" "${names[$i]}" "${texts[$i]}" "$out" "$rc"
  done
}

# Writes the build's compile_commands.json: pairs of object and source.
listed() {
  local tree=$1
  shift
  {
    echo "["
    while [[ $# -gt 0 ]]; do
      printf '{\n  "directory": "%s",\n  "command": "c++ -O2 -o %s -c %s",\n  "file": "%s"\n}%s\n' \
        "$tree/build" "$1" "$2" "$2" "$([[ $# -gt 2 ]] && echo ,)"
      shift 2
    done
    echo "]"
  } >"$tree/build/compile_commands.json"
}

verdict() {
  local want=$1 name=$2 text=$3 out=$4 rc=$5
  if [[ $want == PASS && $rc -ne 0 ]] || [[ $want == FAIL && $rc -ne 1 ]]; then
    echo "FAILED: $name: expected $want, the check said (exit $rc):"
    echo "$out"
    failures=$((failures + 1))
  elif [[ $want == FAIL && ! ( $out =~ a\ file\ opened\ past\ the\ opener:\ [^:]*:\ .*($text) ) ]]; then
    echo "FAILED: $name: the output does not name \"$text\":"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

app=src/platform/net/transfer.cpp
# The forms a check of the sources' text let through, and more of each kind.
expect FAIL "fopen written as the C library's own" $app fopen '  std::FILE* f = ::fopen(path, "rb"); if (f) std::fclose(f);'
expect FAIL "open unqualified" $app open '  int fd = open(path, O_RDONLY); if (fd >= 0) close(fd);'
expect FAIL "open64" $app open64 '  int fd = ::open64(path, O_RDONLY); if (fd >= 0) ::close(fd);'
expect FAIL "openat on a folder's descriptor" $app openat '  int fd = ::openat(AT_FDCWD, path, O_RDONLY); if (fd >= 0) ::close(fd);'
expect FAIL "creat" $app creat '  return ::creat(path, 0600);'
expect FAIL "std::rename" $app rename '  return std::rename(path, other);'
expect FAIL "unlink" $app unlink '  return ::unlink(path);'
expect FAIL "mkdir" $app mkdir '  return ::mkdir(path, 0700);'
expect FAIL "stat" $app stat '  struct stat st {}; return ::stat(path, &st);'
expect FAIL "lstat" $app lstat '  struct stat st {}; return ::lstat(path, &st);'
expect FAIL "truncate" $app truncate '  return ::truncate(path, 0);'
expect FAIL "readlink" $app readlink '  char to[64]; return int(::readlink(path, to, sizeof to));'
expect FAIL "opendir" $app opendir '  DIR* d = ::opendir(path); if (d) ::closedir(d);'
expect FAIL "mkstemp" $app mkstemp '  char name[] = "/tmp/xXXXXXX"; return ::mkstemp(name);'
expect FAIL "std::basic_ifstream<char>" $app 'basic_ifstream|basic_filebuf' '  std::basic_ifstream<char> in(path); return in.good();'
expect FAIL "std::ofstream opened later" $app open '  std::ofstream out; out.open(std::string(path)); return out.good();'
expect FAIL "std::fstream on a path" $app 'basic_fstream|basic_filebuf' '  std::fstream io(std::filesystem::path(path), std::ios::in); return io.good();'
expect FAIL "std::filebuf::open" $app open '  std::filebuf buf; return buf.open(path, std::ios::in) != nullptr;'
expect FAIL "std::filesystem::status" $app status '  return int(std::filesystem::status(path).type());'
expect FAIL "std::filesystem::exists" $app status '  std::error_code ec; return std::filesystem::exists(path, ec);'
expect FAIL "std::filesystem::rename" $app rename '  std::filesystem::rename(path, other); return 0;'
expect FAIL "std::filesystem::file_size" $app file_size '  std::error_code ec; return int(std::filesystem::file_size(path, ec));'
expect FAIL "std::filesystem::directory_iterator" $app directory_iterator '  int n = 0; for (auto& e : std::filesystem::directory_iterator(path)) n += e.path().empty() ? 0 : 1; return n;'
expect FAIL "g_file_get_contents" $app g_file_get_contents '  char* bytes = nullptr; unsigned long n = 0; return g_file_get_contents(path, &bytes, &n, nullptr);'
expect FAIL "g_file_new_for_path" $app g_file_new_for_path '  return g_file_new_for_path(path) != nullptr;'
expect FAIL "gdk_pixbuf_new_from_file" $app gdk_pixbuf_new_from_file '  return gdk_pixbuf_new_from_file(path, nullptr) != nullptr;'
expect FAIL "sqlite3_open16" src/service/data/customer_cache.cpp sqlite3_open16 '  void* db = nullptr; return sqlite3_open16(path, &db);'
expect FAIL "sqlite3_open" src/service/data/customer_cache.cpp sqlite3_open '  void* db = nullptr; return sqlite3_open(path, &db);'
expect FAIL "cairo_pdf_surface_create" src/platform/ui/image.cpp cairo_pdf_surface_create '  return cairo_pdf_surface_create(path, 10, 10) != nullptr;'
expect FAIL "cairo_surface_write_to_png" src/platform/ui/image.cpp cairo_surface_write_to_png '  return cairo_surface_write_to_png(nullptr, path);'
expect FAIL "poppler_document_new_from_file" src/platform/device/pdf_document.cpp poppler_document_new_from_file '  return poppler_document_new_from_file(path, nullptr, nullptr) != nullptr;'
expect FAIL "GStreamer's location by name" src/platform/device/gst_media_player.cpp location '  void* source = gst_element_factory_make("filesrc", nullptr); g_object_set(source, "location", path, nullptr);'
expect FAIL "a GStreamer pipeline with a file sink" src/platform/device/media_samples.cpp filesink '  return gst_parse_launch("videotestsrc ! filesink location=/tmp/x", nullptr) != nullptr;'
expect FAIL "agentsim is checked too" tools/agentsim/servlets.cpp fopen '  std::FILE* f = ::fopen(path, "rb"); if (f) std::fclose(f);'
# The kernel asked directly, by its call or its instruction.
expect FAIL "syscall(SYS_openat)" $app syscall '  return int(::syscall(SYS_openat, AT_FDCWD, path, O_RDONLY));'
expect FAIL "the syscall instruction inline" $app 'the instruction syscall' \
  '  long fd = SYS_open; asm volatile("syscall" : "+a"(fd) : "D"(path), "S"(0L) : "rcx", "r11", "memory"); return int(fd);'
# A library or symbol looked up by name.
expect FAIL "dlsym(RTLD_DEFAULT, open)" $app dlsym \
  '  auto o = reinterpret_cast<int (*)(const char*, int)>(::dlsym(RTLD_DEFAULT, "open")); return o ? o(path, O_RDONLY) : -1;'
expect FAIL "dlopen(path)" $app dlopen '  return ::dlopen(path, RTLD_NOW) != nullptr;'
# A program run.
expect FAIL "popen" $app popen '  std::FILE* f = ::popen(path, "r"); return f ? ::pclose(f) : -1;'
expect FAIL "system" $app system '  return std::system(path);'
expect FAIL "execl" $app execl '  return ::execl(path, path, static_cast<char*>(nullptr));'
expect FAIL "posix_spawnp" $app posix_spawnp \
  '  pid_t pid; char* argv[] = {nullptr}; return ::posix_spawnp(&pid, path, nullptr, nullptr, argv, nullptr);'
# A socket bound to a name.
expect FAIL "bind of a local socket to a path" $app bind \
  '  int s = ::socket(AF_UNIX, SOCK_STREAM, 0); sockaddr_un a {}; a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path);
  return ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);'
# A source allowed some calls by name makes those only.
expect PASS "the plugins' loader loads by name" src/platform/foundation/plugin.cpp '' \
  '  void* h = ::dlopen(path, RTLD_NOW); return h && ::dlsym(h, other);'
expect FAIL "the plugins' loader opens no file" src/platform/foundation/plugin.cpp fopen \
  '  std::FILE* f = ::fopen(path, "rb"); if (f) std::fclose(f); return ::dlopen(path, RTLD_NOW) != nullptr;'

# What passes.
expect PASS "calls on a descriptor, paths as names, a method named open" $app '' \
  '  int fd = std::atoi(path); struct stat st {}; ::fstat(fd, &st); char b[4]; (void)::read(fd, b, 4);
  std::filesystem::path p = std::filesystem::path(path) / "x"; Window w; w.open();
  std::string where = "location"; return int(p.filename().string().size() + where.size());'
expect PASS "the opener itself" src/platform/foundation/local_file.cpp '' \
  '  int fd = ::openat(AT_FDCWD, path, O_RDONLY); std::FILE* f = ::fopen(path, "rb"); if (f) std::fclose(f); return fd;'

compile_all
check_all

# A unity batch: the opener's source beside another gives the other no right.
tree=$work/unity
mkdir -p "$tree/build/src/Unity" "$tree/src/platform/foundation"
printf '%sreturn 0; }\n' "$prelude" >"$tree/src/platform/foundation/local_file.cpp"
printf '#include <cstdio>\nint other(const char* p) { std::FILE* f = ::fopen(p, "rb"); return f != nullptr; }\n' \
  >"$tree/src/platform/foundation/log.cpp"
printf '#include "%s"\n\n#include "%s"\n' "$tree/src/platform/foundation/local_file.cpp" \
  "$tree/src/platform/foundation/log.cpp" >"$tree/build/src/Unity/unity_0_cxx.cxx"
"$compiler" -std=c++20 -c "$tree/build/src/Unity/unity_0_cxx.cxx" -o "$tree/build/src/unity.o"
listed "$tree" src/unity.o "$tree/build/src/Unity/unity_0_cxx.cxx"
out=$("$check" "$tree/build" "$tree" 2>&1)
verdict FAIL "a batch holding the opener and another source" "fopen" "$out" $?
[[ $out == *"src/platform/foundation/log.cpp: fopen"* ]] || {
  echo "FAILED: the batch's call is not put on its source: $out"
  failures=$((failures + 1))
}

# An object listed but not made is not taken for a clean one.
rm "$tree/build/src/unity.o"
out=$("$check" "$tree/build" "$tree" 2>&1)
rc=$?
if [[ $rc -eq 1 && $out == *"not built"* ]]; then echo "ok: an object not built"; else
  echo "FAILED: an object not built: (exit $rc) $out"
  failures=$((failures + 1))
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
