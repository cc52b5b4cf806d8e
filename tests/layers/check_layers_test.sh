#!/usr/bin/env bash
# The layer check on one copy of the sources: the copy as it is passes; one
# deliberate crossing at a time, undone after its case (an upward include, a sideways include from a
# feature's source and from its test, a sideways link) makes it fail and name
# the crossing; another area's header in an end-to-end test is allowed.
set -uo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$repo/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
mkdir -p "$work/tree"
cp -r "$repo/src" "$repo/tests" "$work/tree/"
touched=()
# Puts every file a case changed back as it was (or away, when it was new).
restore() {
  local file
  for file in "${touched[@]}"; do
    if [[ -e "$repo/$file" ]]; then cp "$repo/$file" "$work/tree/$file"; else rm -f "$work/tree/$file"; fi
  done
  touched=()
}
# add FILE LINE...: appends the lines to the copy's file (made when missing).
add() {
  local file=$1
  shift
  touched+=("$file")
  printf '%s\n' "$@" >>"$work/tree/$file"
}
# expect PASS|FAIL NAME [TEXT the output must hold]; then restores the copy.
expect() {
  local want=$1 name=$2 text=${3:-}
  local out rc
  out=$("$check" "$work/tree" 2>&1)
  rc=$?
  if [[ $want == PASS && $rc -ne 0 ]] || [[ $want == FAIL && $rc -eq 0 ]]; then
    echo "FAILED: $name: expected $want, the check said (exit $rc):"
    echo "$out"
    failures=$((failures + 1))
  elif [[ -n $text && $out != *"$text"* ]]; then
    echo "FAILED: $name: the output does not name \"$text\":"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
  restore
}

expect PASS "the sources as they are"

add src/manage/manage_screens.cpp '#include "policy/policy_screens.h"'
expect FAIL "a feature source includes another area's header" \
  "sideways include: src/manage/manage_screens.cpp"

add src/messages/news_summary.h '#include "products/products_screens.h"'
expect FAIL "a feature header includes another area's header" \
  "sideways include: src/messages/news_summary.h"

add tests/policy/policy_fixture.cpp '#include "customers/customers_screens.h"'
expect FAIL "a feature's test support includes another area's header" \
  "sideways include: tests/policy/policy_fixture.cpp"

add tests/policy/hand_over_e2e_test.cpp '#include "customers/customers_screens.h"'
expect PASS "an end-to-end test follows a hand-over into another area"

add src/manage/CMakeLists.txt 'target_link_libraries(manage' '  PRIVATE kit' '    products)'
expect FAIL "a feature library links another area's library" \
  "sideways link: src/manage/CMakeLists.txt links products"

add src/premium/CMakeLists.txt 'target_link_libraries(premium PRIVATE customers_records)'
expect FAIL "a feature library links a library of another area's" \
  "sideways link: src/premium/CMakeLists.txt links customers_records"

add src/premium/CMakeLists.txt '# target_link_libraries(premium PRIVATE customers)'
expect PASS "a comment naming another area's library"

add src/kit/look.cpp '#include "shell/app_delegate.h"'
expect FAIL "the kit includes the shell" "upward include: src/kit/look.cpp"

add src/kit/look.cpp '#include "messages/messages_screens.h"'
expect FAIL "the kit includes a feature area" "upward include: src/kit/look.cpp"

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
