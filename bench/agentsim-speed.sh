#!/usr/bin/env bash
# agentsim beside a bare server on the same HTTP library, on loopback: 1, 8
# and 64 clients asking for "5091" for a few seconds each, the two servers
# taking turns, three rounds. Build folder $1 (default build/bench):
#   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DAGENT_BENCH=ON -DAGENT_TESTS=OFF
#   cmake --build build/bench --target agentsim agentsim_speed && bench/agentsim-speed.sh
# The goals, in the median of the rounds, each round's agentsim beside the
# bare server's run just before it: agentsim answers at least RATE_GOAL times
# the bare server's requests a second at every number of clients, and its p99
# at 64 clients is at most P99_GOAL times the bare server's. The run ends
# non-zero, saying which missed, when one does (or when a request failed).
set -euo pipefail
build="${1:-build/bench}"
seconds="${SECONDS_EACH:-2}"
rounds=3
RATE_GOAL=0.6
P99_GOAL=2.5
# glibc hands a thread arena's freed top back to the kernel after every
# request of a small process (two madvise calls and their page faults, about
# 3 ms): both servers keep it, so that the comparison is of the servers.
export GLIBC_TUNABLES=glibc.malloc.trim_threshold=134217728
data="$(mktemp -d)"
simOut="$(mktemp)"
bareOut="$(mktemp)"
figures="$(mktemp)"
# Both servers read their standard input from a pipe that only this script
# holds (fds 9 and 8): however the script ends, even killed, they end with it
# (--exit-with-parent). Each opens the pipe before the next starts.
link="$(mktemp -d)"
mkfifo -m 600 "$link/sim" "$link/bare"
AGENT_LOG=0 "$build/tools/agentsim/agentsim" --port 0 --data-dir "$data" --exit-with-parent \
  <"$link/sim" >"$simOut" 2>/dev/null &
sim=$!
exec 9>"$link/sim"
"$build/bench/agentsim_speed" bare --exit-with-parent <"$link/bare" >"$bareOut" 2>/dev/null 9>&- &
bare=$!
exec 8>"$link/bare"
rm -rf "$link"
trap 'kill "$sim" "$bare" 2>/dev/null || true; rm -rf "$data" "$simOut" "$bareOut" "$figures"' EXIT
portOf() {
  timeout 10 bash -c "until grep -q '^listening' '$1'; do sleep 0.1; done"
  sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1"
}
simPort="$(portOf "$simOut")"
barePort="$(portOf "$bareOut")"
# load NAME PORT CLIENTS: one run, its line printed and kept.
load() {
  local line
  line="$(
    exec 8>&- 9>&-
    "$build/bench/agentsim_speed" load "$2" "$3" "$seconds"
  )"
  printf '%-8s %s\n' "$1" "$line" | tee -a "$figures"
}
for clients in 1 8 64; do
  for ((round = 1; round <= rounds; ++round)); do
    load bare "$barePort" "$clients"
    load agentsim "$simPort" "$clients"
  done
done
# Each line: SERVER clients N: RATE requests/s, p50 MS ms, p99 MS ms, F failed.
awk -v rateGoal="$RATE_GOAL" -v p99Goal="$P99_GOAL" '
  function minAndMedian(list, n,    i, j, v, s) {
    split(list, v, " ")
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { s = v[j]; v[j] = v[j - 1]; v[j - 1] = s }
    return sprintf("%.2f %.2f", v[1], v[int((n + 1) / 2)])
  }
  {
    clients = $3 + 0
    if ($1 == "bare") { rate = $4; p99 = $10; next }
    rates[clients] = rates[clients] " " ($4 / rate)
    p99s[clients] = p99s[clients] " " ($10 / p99)
    runs[clients]++
  }
  END {
    met = 1
    for (c = 1; c <= 64; c *= 8) {
      split(minAndMedian(rates[c], runs[c]), r, " ")
      ok = runs[c] >= 3 && r[2] >= rateGoal
      met = met && ok
      printf "%d clients: agentsim min %.2f, median %.2f times the bare server'"'"'s requests/s in %d rounds; goal at least %.1f: %s\n", c, r[1], r[2], runs[c], rateGoal, ok ? "met" : "missed"
    }
    split(minAndMedian(p99s[64], runs[64]), p, " ")
    ok = runs[64] >= 3 && p[2] <= p99Goal
    met = met && ok
    printf "64 clients: agentsim'"'"'s p99 min %.2f, median %.2f times the bare server'"'"'s; goal at most %.1f: %s\n", p[1], p[2], p99Goal, ok ? "met" : "missed"
    if (!met) { print "goal missed: agentsim beside the bare server"; exit 1 }
  }' "$figures"
