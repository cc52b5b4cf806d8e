#!/usr/bin/env bash
# Starts the local agent server on a free loopback port (with its demo data)
# and the application built in the folder $1 against it. Without a display
# and without arguments of its own, the application runs the demo script
# headless and leaves snapshots of the screen.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"; shift
data="${AGENT_DATA_DIR:-$HOME/.local/share/agentapp}"
sim_bin="$build/tools/agentsim/agentsim"
app_bin="$build/src/app/agentapp"
if [[ ! -x "$sim_bin" || ! -x "$app_bin" ]]; then
  echo "The build in $build lacks agentsim or agentapp." >&2
  exit 1
fi

# The data folder holds personal data (databases, stores, logs): its files
# are made for their owner alone.
umask 077
mkdir -p "$data/agentsim"
# The device's address book: a dozen demo contacts unless it has its own.
[[ -f "$data/contacts.vcf" ]] || cp "$here/../resources/demo/contacts.vcf" "$data/contacts.vcf"
first_line="$(mktemp)"
# Without its controls (every SMS code sent, the clock, the fault switches),
# whatever the calling shell holds: a person's session never needs them.
env -u AGENTSIM_CONTROL "$sim_bin" --port 0 --data-dir "$data/agentsim" >"$first_line" 2>"$data/agentsim.log" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f "$first_line"' EXIT
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$first_line")"
  [[ -n "$port" ]] && break
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$port" ]]; then
  echo "The local agent server did not start (see $data/agentsim.log)." >&2
  exit 1
fi
server="http://127.0.0.1:$port"
echo "Local agent server: $server (its log: $data/agentsim.log)"
echo "Demo agent: user name agent01, password 123456 ($sim_bin --help lists the others)"

args=(--server "$server" --data-dir "$data")
# The application's own log goes to a file; the terminal keeps the steps.
app_log="$data/agentapp.log"
echo "The application's log: $app_log"
run_app() {
  local status=0
  "$app_bin" "${args[@]}" "$@" 2>"$app_log" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "The application ended with status $status; the end of its log:" >&2
    tail -n 20 "$app_log" >&2
  fi
  return $status
}
if [[ $# -eq 0 && -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]]; then
  shots="$data/snapshots"
  echo "No display: running the demo script headless; snapshots go to $shots"
  run_app --headless --script "$here/demo.script" --snapshot-dir "$shots"
else
  run_app "$@"
fi
