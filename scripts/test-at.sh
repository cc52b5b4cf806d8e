#!/usr/bin/env bash
# Runs the tests ./test built (build/test) with the wall clock moved to WHEN
# (any date `date -d` reads: "2027-01-25 03:30", "03:30 40 days"), to show
# that no test holds the day or the hour. Every process the tests start (the
# local agent server, agentapp) sees the moved clock; the monotonic clock,
# which timers and waits use, keeps running as it does. Further arguments go
# to ctest (e.g. -R SUITE).
#   scripts/test-at.sh "03:30 40 days"
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if (($# < 1)); then
  echo "usage: scripts/test-at.sh WHEN [CTEST ARGUMENTS...]" >&2
  exit 2
fi
when=$(date -d "$1" +%s)
shift
build=build/test
if [[ ! -f $build/CTestTestfile.cmake ]]; then
  echo "scripts/test-at.sh: no tests built in $build (run ./test first)" >&2
  exit 2
fi
scripts/ensure-packages.sh
echo "tests at $(date -d "@$when" '+%Y-%m-%d %H:%M %Z')"
export FAKETIME_DONT_FAKE_MONOTONIC=1
# The preloaded clock comes before the sanitizer's runtime in the library
# list, which the sanitizer would otherwise refuse.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}:verify_asan_link_order=0
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cd "$build"
faketime -f "+$((when - $(date +%s)))s" ctest --output-on-failure -j 4 --timeout 600 "$@"
