#!/usr/bin/env bash
# Fails when the layers are crossed the wrong way. The layers, bottom up:
# platform, service, kit, the feature areas, shell, app.
#  - upward include: a source file includes a header of a layer above its
#    own. The tests of the kit, service and platform do not include the
#    shell either (a feature's end-to-end tests may start from the tabs).
#  - sideways include: a feature area's file includes a header of another
#    area. The areas sit side by side and meet through the kit (the screen
#    registry, the kit's hand-over interfaces). A feature's test files follow
#    the same rule, except its end-to-end tests (*_e2e_test.cpp), which
#    follow a hand-over into the other area's screen.
#  - sideways link: a feature area's CMakeLists.txt links another area's
#    library (the area's name, or a library named after it: customers_records).
# With a folder argument, checks the tree there instead of this repository.
set -euo pipefail
if [[ $# -gt 0 ]]; then
  cd "$1"
else
  cd "$(dirname "${BASH_SOURCE[0]}")/.."
fi

areas=(account customers policy premium products manage messages)
features=$(
  IFS='|'
  echo "${areas[*]}"
)
# folder pattern => the include prefixes it must not use
rules=(
  "src/platform/=service|kit|shell|app|${features}|tools"
  "src/service/=kit|shell|app|${features}|tools"
  "src/kit/=shell|app|${features}|tools"
  "src/(${features})/=shell|app"
  "src/shell/=app"
  "tests/(kit|service|platform)/=shell|app"
)

# Every quoted include of the sources and tests, once: FILE:LINE:TEXT.
includes=$(grep -rEn '^\s*#\s*include\s+"' --include='*.h' --include='*.cpp' src tests || true)

status=0
for rule in "${rules[@]}"; do
  folder=${rule%%=*}
  above=${rule#*=}
  while IFS= read -r hit; do
    echo "upward include: $hit"
    status=1
  done < <(grep -E "^${folder}[^:]*:[0-9]+:\s*#\s*include\s+\"(${above})/" <<<"$includes" || true)
done

for area in "${areas[@]}"; do
  others=$(printf '%s\n' "${areas[@]}" | grep -vx "$area" | paste -sd'|')
  # src/<area>/ and tests/<area>/ (but for the end-to-end tests)
  for folder in "src/$area" "tests/$area"; do
    while IFS= read -r hit; do
      echo "sideways include: $hit"
      status=1
    done < <(grep -E "^${folder}/[^:]*:[0-9]+:\s*#\s*include\s+\"(${others})/" <<<"$includes" |
               grep -Ev '^[^:]*_e2e_test\.cpp:' || true)
  done
  # Every library named in the area's target_link_libraries(...) calls.
  cmake="src/$area/CMakeLists.txt"
  [[ -f $cmake ]] || continue
  while IFS= read -r hit; do
    echo "sideways link: $cmake links $hit"
    status=1
  done < <(sed -e 's/#.*//' "$cmake" | tr '\n' ' ' |
           grep -oE 'target_link_libraries\s*\([^)]*\)' |
           sed -E 's/^target_link_libraries\s*\(//; s/\)$//' | tr -s ' \t' '\n' |
           grep -Ex "(${others})(_[A-Za-z0-9_]+)?" || true)
done

if [[ $status -eq 0 ]]; then echo "layers: no upward or sideways include, no sideways link"; fi
exit $status
