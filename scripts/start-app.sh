#!/usr/bin/env bash
# Starts the local agent server and the application built in the folder $1.
set -euo pipefail
build="$1"; shift
data="${AGENT_DATA_DIR:-$HOME/.local/share/agentapp}"
port="${AGENT_SIM_PORT:-18600}"
if [[ ! -x "$build/tools/agentsim/agentsim" || ! -x "$build/src/app/agentapp" ]]; then
  echo "Built the foundation into $build."
  echo "Would start: $build/tools/agentsim/agentsim --port $port --data-dir $data/agentsim"
  echo "then:        $build/src/app/agentapp --data-dir $data"
  echo "(the local agent server and the application are not built yet)"
  exit 0
fi
mkdir -p "$data/agentsim"
"$build/tools/agentsim/agentsim" --port "$port" --data-dir "$data/agentsim" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
sleep 0.5
AGENT_SERVER_BASE_URL="http://127.0.0.1:$port" "$build/src/app/agentapp" --data-dir "$data" "$@"
