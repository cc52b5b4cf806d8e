#!/usr/bin/env bash
# The opener check on one copy of the sources: the copy as it is passes; one
# open past the opener at a time, undone after its case (a C library open,
# a stream, a POSIX open by name, a move and a size through std::filesystem,
# SQLite and Cairo opening by name), makes it fail and name the line; a
# method of that name, a comment and the opener's own files pass.
set -uo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$repo/scripts/check-opener.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
mkdir -p "$work/tree"
cp -r "$repo/src" "$work/tree/"
touched=()
restore() {
  local file
  for file in "${touched[@]}"; do
    if [[ -e "$repo/$file" ]]; then cp "$repo/$file" "$work/tree/$file"; else rm -f "$work/tree/$file"; fi
  done
  touched=()
}
add() {
  local file=$1
  shift
  touched+=("$file")
  printf '%s\n' "$@" >>"$work/tree/$file"
}
expect() {
  local want=$1 name=$2 text=${3:-}
  local out rc
  out=$("$check" "$work/tree" 2>&1)
  rc=$?
  if [[ $want == PASS && $rc -ne 0 ]] || [[ $want == FAIL && $rc -eq 0 ]]; then
    echo "FAILED: $name: expected $want, the check said (exit $rc):"
    echo "$out"
    failures=$((failures + 1))
  elif [[ -n $text && $out != *"$text"* ]]; then
    echo "FAILED: $name: the output does not name \"$text\":"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
  restore
}

expect PASS "the sources as they are"

add src/platform/net/transfer.cpp '  std::FILE* kept = std::fopen(temporary_.c_str(), "rb");'
expect FAIL "a C library open" 'src/platform/net/transfer.cpp:'

add src/app/app_run.cpp '  std::ifstream in(file, std::ios::binary);'
expect FAIL "a stream" 'src/app/app_run.cpp:'

add src/platform/foundation/data_folder_lock.cpp '  const int fd = ::open(file.c_str(), O_RDONLY);'
expect FAIL "a POSIX open by name" 'src/platform/foundation/data_folder_lock.cpp:'

add src/manage/download_lists_screen.cpp '    std::filesystem::rename(*whole, *finished, ec);'
expect FAIL "a move through std::filesystem" 'src/manage/download_lists_screen.cpp:'

add src/kit/mb_down_file.cpp '  if (!std::filesystem::is_regular_file(*path, ec)) return false;'
expect FAIL "a type check that follows links" 'src/kit/mb_down_file.cpp:'

add src/service/data/customer_cache.cpp '  sqlite3_open_v2(file.c_str(), &db, flags, nullptr);'
expect FAIL "SQLite opening past the checked open" 'src/service/data/customer_cache.cpp:'

add src/platform/ui/image.cpp '  return cairo_surface_write_to_png(image, path.c_str());'
expect FAIL "Cairo writing a file by name" 'src/platform/ui/image.cpp:'

add src/platform/render/window_host.cpp 'bool WindowHost::open(const Options& options);' \
  '  // std::ifstream in(file) was here'
expect PASS "a method named open, and a comment"

add src/platform/foundation/local_file.cpp '  int fd = ::openat(folder, name, flags);'
expect PASS "the opener itself"

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
