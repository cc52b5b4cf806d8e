#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build/fuzz), the request
# layer's answer path, agentsim's request path, the web view's document
# building, its style rule matching and the vCard reading, and runs each for
# about five seconds from its seeds (fuzz/seeds/answer, request, html,
# selector, vcard); a crash, an input that runs past the per-input time
# limit or memory past the limit fails the run.
# Without clang it says so and succeeds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz-briefly: clang is not installed; skipping the fuzz run"
  exit 0
fi
build=build/fuzz
# A cache made with another compiler cannot be switched over.
if [[ -f "$build/CMakeCache.txt" ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DAGENT_SANITIZE=ON -DAGENT_TESTS=OFF -DAGENT_FUZZ=ON >/dev/null
if ! cmake --build "$build" --target answer_fuzzer request_fuzzer html_fuzzer selector_fuzzer vcard_fuzzer \
  -j "$(nproc)" >"$build/fuzz-build.log" 2>&1; then
  echo "fuzz-briefly: the fuzz targets do not build with clang:"
  grep -E "error|FAILED" "$build/fuzz-build.log" | head -n 40
  exit 1
fi
status=0
for target in answer request html selector vcard; do
  options=(-timeout=5)
  # Matching a small page's rules is linear: a second is already a freeze.
  if [[ "$target" == selector ]]; then options=(-timeout=1 -max_len=256); fi
  corpus="$(mktemp -d)"
  work="$(mktemp -d)"
  echo "fuzz-briefly: ${target} path for 5 seconds"
  # An input that takes longer than a few seconds is a fault of its own (a
  # small answer that inflates, a page that backtracks): -timeout reports it.
  # Each target's inputs are as long as its real ones need: an answer or a
  # request of a few kilobytes (the bombs of the application's size are unit
  # tests'), a page's structure, a contact card, a small page's rules.
  case "$target" in
    answer) options+=(-max_len=8192) ;;
    request) options+=(-max_len=4096) ;;
    html) options+=(-max_len=4096) ;;
    vcard) options+=(-max_len=4096) ;;
  esac
  # The newly covered functions are not printed (naming each starts a
  # symbolizer beside the run, a sixth of a loaded machine's time, for lines
  # the tail below drops) and the corpus folder, this run's own, is not
  # read again each second.
  options+=(-print_funcs=0 -reload=0)
  TMPDIR="$work" "$build/fuzz/${target}_fuzzer" -max_total_time=5 "${options[@]}" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/${target}-" "$corpus" "fuzz/seeds/${target}" 2>&1 | tail -n 12
  rc="${PIPESTATUS[0]}"
  rm -rf "$corpus" "$work"
  if [[ "$rc" != 0 ]]; then status="$rc"; fi
done
exit "$status"
