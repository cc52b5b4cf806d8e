#!/usr/bin/env bash
# agentsim beside a bare server on the same HTTP library, on loopback: 1, 8
# and 64 clients asking for "5091" for a few seconds each, the two servers
# taking turns. Build folder $1 (default build/bench):
#   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DAGENT_BENCH=ON -DAGENT_TESTS=OFF
#   cmake --build build/bench --target agentsim agentsim_speed && bench/agentsim-speed.sh
set -euo pipefail
build="${1:-build/bench}"
seconds="${SECONDS_EACH:-3}"
# glibc hands a thread arena's freed top back to the kernel after every
# request of a small process (two madvise calls and their page faults, about
# 3 ms): both servers keep it, so that the comparison is of the servers.
export GLIBC_TUNABLES=glibc.malloc.trim_threshold=134217728
data="$(mktemp -d)"
simOut="$(mktemp)"
bareOut="$(mktemp)"
AGENT_LOG=0 "$build/tools/agentsim/agentsim" --port 0 --data-dir "$data" >"$simOut" 2>/dev/null &
sim=$!
"$build/bench/agentsim_speed" bare >"$bareOut" 2>/dev/null &
bare=$!
trap 'kill "$sim" "$bare" 2>/dev/null || true; rm -rf "$data" "$simOut" "$bareOut"' EXIT
portOf() {
  timeout 10 bash -c "until grep -q '^listening' '$1'; do sleep 0.1; done"
  sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1"
}
simPort="$(portOf "$simOut")"
barePort="$(portOf "$bareOut")"
for clients in 1 8 64; do
  for round in 1 2; do
    printf 'bare     '; "$build/bench/agentsim_speed" load "$barePort" "$clients" "$seconds"
    printf 'agentsim '; "$build/bench/agentsim_speed" load "$simPort" "$clients" "$seconds"
  done
done
