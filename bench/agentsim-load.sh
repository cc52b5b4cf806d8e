#!/usr/bin/env bash
# agentsim under hostile load on loopback: starts the agentsim of the build
# folder $1 (default build/bench) on a free port with a fresh data folder,
# runs agentsim_load against it and prints agentsim's peak memory.
#   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DAGENT_BENCH=ON -DAGENT_TESTS=OFF
#   cmake --build build/bench --target agentsim agentsim_load && bench/agentsim-load.sh
set -euo pipefail
build="${1:-build/bench}"
data="$(mktemp -d)"
out="$(mktemp)"
AGENT_LOG=0 "$build/tools/agentsim/agentsim" --port 0 --data-dir "$data" >"$out" 2>/dev/null &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$data" "$out"' EXIT
timeout 10 bash -c "until grep -q '^listening' '$out'; do sleep 0.1; done" ||
  { echo "agentsim did not start" >&2; exit 1; }
port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$out")"
"$build/bench/agentsim_load" "$port"
grep -E 'VmHWM|VmRSS|Threads' "/proc/$sim/status"
