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
# agentsim reads its standard input from a pipe that only this script holds
# (fd 9): however the script ends, even killed, agentsim ends with it.
link="$(mktemp -d)"
mkfifo -m 600 "$link/fifo"
AGENT_LOG=0 "$build/tools/agentsim/agentsim" --port 0 --data-dir "$data" --exit-with-parent \
  <"$link/fifo" >"$out" 2>/dev/null &
sim=$!
exec 9>"$link/fifo"
rm -rf "$link"
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$data" "$out"' EXIT
timeout 10 bash -c "until grep -q '^listening' '$out'; do sleep 0.1; done" ||
  { echo "agentsim did not start" >&2; exit 1; }
port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$out")"
"$build/bench/agentsim_load" "$port" 9>&-
grep -E 'VmHWM|VmRSS|Threads' "/proc/$sim/status"
