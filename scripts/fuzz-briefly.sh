#!/usr/bin/env bash
# Builds the libFuzzer target of the answer decoding with clang (in
# build/fuzz) and runs it for about five seconds; a crash fails the run.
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
cmake --build "$build" --target answer_fuzzer -j "$(nproc)" >/dev/null
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
echo "fuzz-briefly: answer decoding for 5 seconds"
"$build/fuzz/answer_fuzzer" -max_total_time=5 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$build/" "$corpus" fuzz/seeds 2>&1 | tail -n 12
exit "${PIPESTATUS[0]}"
