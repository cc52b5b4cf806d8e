#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The
# layers, bottom up: platform, service, kit, the feature areas, shell, app.
# The tests of the kit, service and platform do not include the shell either
# (a feature's end-to-end tests may start from the tabs).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

features="account|customers|policy|premium|products|manage|messages"
# folder pattern => the include prefixes it must not use
rules=(
  "src/platform/=service|kit|shell|app|${features}|tools"
  "src/service/=kit|shell|app|${features}|tools"
  "src/kit/=shell|app|${features}|tools"
  "src/(${features})/=shell|app"
  "src/shell/=app"
  "tests/(kit|service|platform)/=shell|app"
)

status=0
for rule in "${rules[@]}"; do
  folder=${rule%%=*}
  above=${rule#*=}
  while IFS= read -r hit; do
    echo "upward include: $hit"
    status=1
  done < <(grep -rEn "^\s*#\s*include\s+\"(${above})/" --include='*.h' --include='*.cpp' src tests |
           grep -E "^${folder}" || true)
done
if [[ $status -eq 0 ]]; then echo "layers: no upward include"; fi
exit $status
