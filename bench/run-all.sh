#!/usr/bin/env bash
# Every benchmark one after another, for one run's figures: start-up beside
# the bare program (the first frame and after sign-in), the application idle
# on its home tab, quitting with work in flight, the customer book's peak and
# a heavy page's layout, agentsim beside the bare server, the envelope codec,
# the message list, the customer book, hostile web pages, a long web page
# scrolled, a heavy PDF, PDF bombs' peak memory, and last the fuzz step's
# rates on two loaded cores (its own clang build, build/fuzz). Build folder
# $1 (default build/bench):
#   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DAGENT_BENCH=ON
#   cmake --build build/bench && bench/run-all.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/bench}"
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== start-up"
python3 bench/startup-bench.py "$build" 31
echo "== idle"
python3 bench/idle-bench.py "$build" 30
echo "== quit, the book's peak, a page's layout"
python3 bench/quit-bench.py "$build" 3
echo "== agentsim"
bench/agentsim-speed.sh "$build"
for bench in codec_bench messages_bench customers_bench; do
  echo "== $bench"
  "$build/bench/$bench" 2>&1 | grep -E '^(BM_|[A-Z][A-Za-z]+(Encode|Decode))|^-|^Benchmark|wrong answer'
done
echo "== web_pages_bench"
"$build/bench/web_pages_bench" 2>/dev/null
echo "== web_scroll_bench"
"$build/bench/web_scroll_bench" 2>/dev/null || true
echo "== pdf_open_bench"
"$build/bench/pdf_open_bench" 2>/dev/null
echo "== pdf_bomb_bench"
"$build/bench/pdf_bomb_bench"
echo "== fuzz-rate"
python3 bench/fuzz-rate.py 5 60
echo "== end, load average $(cut -d' ' -f1-3 /proc/loadavg)"
