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
# Each target runs as two workers at once, one a core of a two-core machine:
# a page's reading alone (a document's skeleton and its first styles under
# the sanitizers) holds one process near a thousand inputs a second. Each
# worker starts from the seeds with its own random seed and folder; what
# either finds fails the run, and the target's rate is the sum of theirs.
workers=2
status=0
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
for target in answer request html selector vcard; do
  options=(-timeout=5)
  # A small page's rules are matched within a bound on the checks counted,
  # which the target itself enforces whatever the machine's load; its time
  # limit is the others' (a second was passed by an input of a few
  # milliseconds on a machine loaded several times over).
  echo "fuzz-briefly: ${target} path for 5 seconds, ${workers} workers"
  # An input that takes longer than a few seconds is a fault of its own (a
  # small answer that inflates, a page that backtracks): -timeout reports it.
  # Each target's inputs are as long as its real ones need: an answer or a
  # request of a few kilobytes (the bombs of the application's size are unit
  # tests'), a page's structure, a contact card, a small page's rules.
  case "$target" in
    answer) max_len=8192 ;;
    selector) max_len=256 ;;
    *) max_len=4096 ;;
  esac
  # A seed is read whole, never cut at the bound: a long hostile page would
  # otherwise be tried by its beginning only. The bound is the longest
  # seed's length where that is more.
  longest="$(find "fuzz/seeds/${target}" -type f -printf '%s\n' | sort -n | tail -n 1)"
  if ((${longest:-0} > max_len)); then max_len="$longest"; fi
  options+=(-max_len="$max_len")
  # The newly covered functions are not printed (naming each starts a
  # symbolizer beside the run, a sixth of a loaded machine's time, for lines
  # the tail below drops).
  options+=(-print_funcs=0)
  # Every page covers thousands of edges, and the rare-feature bookkeeping
  # of libFuzzer's default schedule walks its list for each of them: a third
  # of the html run's time. Five seconds from the seeds find as many new
  # inputs with the plain schedule.
  if [[ "$target" == html ]]; then options+=(-entropic=0); fi
  # The seeds are read as inputs and the inputs found are kept in memory:
  # no corpus folder is written (a file for every fifth input, early on) to
  # be thrown away after the run. What fails is still written, under the
  # artifact prefix.
  seeds="$(find "fuzz/seeds/${target}" -type f | sort | paste -sd, -)"
  work="$(mktemp -d)"
  pids=()
  for ((worker = 1; worker <= workers; worker++)); do
    mkdir "$work/$worker"
    TMPDIR="$work/$worker" "$build/fuzz/${target}_fuzzer" -max_total_time=5 "${options[@]}" -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/${target}-" -seed_inputs="$seeds" \
      >"$work/$worker.log" 2>&1 &
    pids+=("$!")
  done
  inputs=0
  rate=0
  for ((worker = 1; worker <= workers; worker++)); do
    rc=0
    wait "${pids[worker - 1]}" || rc=$?
    echo "fuzz-briefly: ${target} worker ${worker}:"
    # What failed is shown with its stack and the input it kept.
    if [[ "$rc" != 0 ]]; then
      tail -n 80 "$work/$worker.log"
      status="$rc"
    else
      tail -n 12 "$work/$worker.log"
    fi
    ran="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$worker.log")"
    per="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$worker.log")"
    inputs=$((inputs + ${ran:-0}))
    rate=$((rate + ${per:-0}))
  done
  pids=()
  rm -rf "$work"
  echo "fuzz-briefly: ${target}: ${inputs} inputs, ${rate} a second"
done
exit "$status"
