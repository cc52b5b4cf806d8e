#!/usr/bin/env bash
# Every benchmark one after another, for one run's figures: start-up beside
# the bare program (the first frame and after sign-in), the application idle
# on its home tab, quitting with work in flight, the customer book's peak and
# a heavy page's layout, agentsim beside the bare server, under hostile load and
# answering a large book and serving a 600-MB file, the envelope codec,
# the message list, the customer book, hostile web pages, a long web page
# scrolled, a heavy PDF, PDF bombs' peak memory, motion in a window beside a
# bare SDL program, a large photo's decoding memory, and last the fuzz step's
# rates on two loaded cores (its own clang build, build/fuzz). Build folder
# $1 (default build/bench):
#   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DAGENT_BENCH=ON
#   cmake --build build/bench && bench/run-all.sh
# Every benchmark runs whatever the ones before it gave; each one's verdict is
# printed after it, the misses again at the end, and the run ends non-zero
# when any benchmark missed its goal or failed.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/bench}"
missed=()
# verdict NAME STATUS: prints NAME's verdict and notes a miss.
verdict() {
  if (($2 == 0)); then
    echo "-- $1: passed"
  else
    echo "-- $1: MISSED its goal or failed (status $2)"
    missed+=("$1")
  fi
}
# run NAME COMMAND...: runs one benchmark and gives its verdict.
run() {
  local name="$1"
  shift
  echo "== $name"
  "$@"
  verdict "$name" $?
}
# googlebench NAME: a Google Benchmark program, its result lines only.
googlebench() {
  "$build/bench/$1" 2>&1 | grep -E '^(BM_|[A-Z][A-Za-z]+(Encode|Decode))|^-|^Benchmark|wrong answer|goal'
  return "${PIPESTATUS[0]}"
}
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
run start-up python3 bench/startup-bench.py "$build" 31
run idle python3 bench/idle-bench.py "$build" 30
run "quit, the book's peak, a page's layout" python3 bench/quit-bench.py "$build" 3
run agentsim bench/agentsim-speed.sh "$build"
run "agentsim under load" bench/agentsim-load.sh "$build"
run "agentsim's book memory" "$build/bench/agentsim_book_memory" "$build/tools/agentsim/agentsim"
run "agentsim's memory serving a large file" "$build/bench/agentsim_file_memory" "$build/tools/agentsim/agentsim"
for bench in codec_bench messages_bench customers_bench; do
  run "$bench" googlebench "$bench"
done
run web_pages_bench "$build/bench/web_pages_bench" 2>/dev/null
run web_scroll_bench "$build/bench/web_scroll_bench" 2>/dev/null
run pdf_open_bench "$build/bench/pdf_open_bench" 2>/dev/null
run pdf_bomb_bench "$build/bench/pdf_bomb_bench"
run motion python3 bench/motion-bench.py "$build" 3
run "a large photo's memory" "$build/bench/picture_memory" 8000
run fuzz-rate python3 bench/fuzz-rate.py 5 60
echo "== end, load average $(cut -d' ' -f1-3 /proc/loadavg)"
if ((${#missed[@]} > 0)); then
  printf 'missed: %s\n' "${missed[@]}"
  exit 1
fi
echo "every benchmark passed"
