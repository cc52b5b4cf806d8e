#!/usr/bin/env bash
# Fails when a source file of the application opens, makes, moves, removes,
# measures or lists a local file other than through the one opener
# (src/platform/foundation/local_file.h): the C library's and the C++
# library's file calls, POSIX opens by name, std::filesystem's operations on
# files, SQLite's and Cairo's opens by name. The files that may use them, and
# why, are listed below. A line whose comment names the call (a comment) is
# not counted. With a folder argument, checks the tree there instead of this
# repository.
set -euo pipefail
if [[ $# -gt 0 ]]; then
  cd "$1"
else
  cd "$(dirname "${BASH_SOURCE[0]}")/.."
fi

# file => why it may open files by name
allowed=(
  "src/platform/foundation/local_file.cpp=the opener"
  "src/platform/foundation/local_place.cpp=the opener's way to a file's folder"
  "src/platform/foundation/atomic_file.cpp=atomic writes, on the opener's folder"
  "src/platform/foundation/owner_only.cpp=makes the data folder, tightens modes without following links"
  "src/platform/foundation/plugin_dependencies.cpp=reads the system's libraries, no file of the application"
  "src/service/data/sqlite_database.cpp=SQLite opens a database the opener checked, following no link"
  "src/platform/device/pdf_plugin.cpp=Poppler opens the name the opener gave (/proc/self/fd)"
  "src/platform/device/media_plugin.cpp=GStreamer opens the name the opener gave (/proc/self/fd)"
  "src/platform/device/pdf_page_drawer.cpp=reads the page drawer's memory in /proc, no file of the application"
)
calls=(
  '(^|[^A-Za-z0-9_.>:])(std::)?fopen\s*\('
  '\bfreopen\s*\('
  'std::(i|o)?fstream\b'
  '(^|[^A-Za-z0-9_])::(open|creat|rename|unlink|mkdir|rmdir|chmod|stat|lstat|truncate|remove)\s*\('
  '\b(openat|renameat|renameat2|unlinkat|mkdirat|fchmodat|opendir|mkstemp|mkostemp|mkdtemp)\s*\('
  '(std::filesystem|fs)::(rename|remove|remove_all|create_directory|create_directories|copy|copy_file|resize_file|file_size|is_regular_file|exists|directory_iterator|recursive_directory_iterator)\b'
  '\bsqlite3_open(_v2)?\s*\('
  '\bcairo_surface_write_to_png\s*\('
  '\bcairo_image_surface_create_from_png\s*\('
  '\bpoppler_document_new_from_file\s*\('
)
pattern=$(
  IFS='|'
  echo "${calls[*]}"
)
exempt=$(printf '%s\n' "${allowed[@]}" | sed 's/=.*//' | paste -sd'|' | sed 's/\./\\./g')

status=0
while IFS= read -r hit; do
  echo "a file opened past the opener: $hit"
  status=1
done < <(grep -rEn --include='*.h' --include='*.cpp' "$pattern" src |
           grep -Ev "^(${exempt}):" | grep -Ev '^[^:]*:[0-9]+:\s*//' || true)

if [[ $status -eq 0 ]]; then echo "opener: every local file of src/ goes through it"; fi
exit $status
