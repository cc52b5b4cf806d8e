#!/usr/bin/env bash
# Fails when compiled code of the application (src/) or of the local agent
# server (tools/agentsim) opens, makes, moves, removes, measures or lists a
# local file by its name other than through the one opener
# (src/platform/foundation/local_file.h), or runs, loads or binds by a name.
# It reads what each object of a build calls (its undefined symbols) and
# the instructions it holds, not the sources' text, so a call is found
# however it is written: the C library's and POSIX's calls that take a
# file's name, the C++ streams' opens, std::filesystem's operations, the
# libraries' opens by name (SQLite, GLib/GIO, GdkPixbuf, Cairo's file
# surfaces and PNG files, Poppler, GStreamer's file elements and their
# "location"), the kernel asked directly (syscall(), or its instruction
# written inline), a library or a symbol looked up by name (dlopen, dlsym),
# a program run (system, popen, exec*, posix_spawn*, GLib's spawns) and a
# socket bound to a name (bind). A library is handed a descriptor or bytes
# instead. What SQL and curl would reach by a name is refused where they
# are set up (src/service/data/sqlite_database.cpp, src/platform/net/
# transfer.cpp).
#
# The sources that may, and why, are in scripts/opener-allowed.txt; each is
# compiled to an object of its own. A source listed with calls after its
# name ("source: call call = why") may make those calls only. An object of
# a unity batch stands for the sources it includes. The instructions are
# read by llvm-objdump (Debian's llvm), or by objdump, much slower.
#
# check-opener.sh [BUILD_DIR [SOURCE_DIR]]: the objects of the build in
# BUILD_DIR (by default build/test), as its compile_commands.json lists
# them, whose sources lie in SOURCE_DIR (by default this repository).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir=$(cd "${2:-$here/..}" && pwd)
build_dir=${1:-$source_dir/build/test}
commands=$build_dir/compile_commands.json
if [[ ! -f $commands ]]; then
  echo "opener: no $commands: configure and build first" >&2
  exit 2
fi

# source => the calls it may make ("*" for every one)
declare -A allowed=()
while IFS= read -r line; do
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  entry=$(sed 's/[[:space:]]*=.*//' <<<"$line")
  if [[ $entry == *:* ]]; then
    allowed["${entry%%:*}"]=$(xargs <<<"${entry#*:}")
  else
    allowed["$entry"]="*"
  fi
done <"$here/opener-allowed.txt"

# The C library's and POSIX's calls that name a file (the fortified and
# 64-bit forms too). Calls on a descriptor the opener gave are free.
c_calls='open|open64|openat|openat64|__open_2|__open64_2|__openat_2|__openat64_2|creat|creat64'
c_calls+='|fopen|fopen64|freopen|freopen64|opendir|scandir|scandir64|scandirat|scandirat64'
c_calls+='|nftw|nftw64|ftw|ftw64|fts_open|glob|glob64'
c_calls+='|stat|stat64|lstat|lstat64|fstatat|fstatat64|__xstat|__xstat64|__lxstat|__lxstat64'
c_calls+='|__fxstatat|__fxstatat64|statx|statfs|statfs64|statvfs|statvfs64'
c_calls+='|access|faccessat|euidaccess|eaccess'
c_calls+='|rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|remove|rmdir'
c_calls+='|mkdir|mkdirat|mkfifo|mkfifoat|mknod|mknodat|__xmknod|__xmknodat'
c_calls+='|readlink|readlinkat|__readlink_chk|__readlinkat_chk|realpath|__realpath_chk'
c_calls+='|canonicalize_file_name|truncate|truncate64'
c_calls+='|chmod|lchmod|fchmodat|chown|lchown|fchownat|utime|utimes|lutimes|futimesat|utimensat'
c_calls+='|mkstemp|mkstemp64|mkostemp|mkostemp64|mkstemps|mkstemps64|mkostemps|mkostemps64'
c_calls+='|mkdtemp|tmpfile|tmpfile64|tmpnam|tmpnam_r|tempnam|chdir|chroot'
c_calls+='|setxattr|lsetxattr|getxattr|lgetxattr|listxattr|llistxattr|removexattr|lremovexattr'
c_calls+='|inotify_add_watch|fanotify_mark|name_to_handle_at|shm_open|shm_unlink'
# The kernel asked directly, a library or symbol looked up by name, a
# program run, a socket bound to a name.
c_calls+='|syscall|dlopen|dlmopen|dlsym|dlvsym'
c_calls+='|system|popen|execl|execlp|execle|execv|execvp|execvpe|execve|execveat|fexecve'
c_calls+='|posix_spawn|posix_spawnp|bind'
# The libraries' opens by name.
lib_calls='sqlite3_open|sqlite3_open16|sqlite3_open_v2'
lib_calls+='|g_file_[a-z0-9_]+|g_fopen|g_freopen|g_open|g_creat|g_stat|g_lstat|g_rename|g_unlink'
lib_calls+='|g_remove|g_rmdir|g_mkdir|g_mkdir_with_parents|g_chmod|g_access|g_chdir|g_utime'
lib_calls+='|g_dir_open|g_mapped_file_new|g_key_file_load_from_file|g_key_file_load_from_dirs'
lib_calls+='|g_key_file_load_from_data_dirs|g_key_file_save_to_file|g_mkstemp|g_mkstemp_full'
lib_calls+='|g_mkdtemp|g_mkdtemp_full|g_dir_make_tmp|g_local_file_[a-z0-9_]+'
lib_calls+='|gdk_pixbuf_new_from_file[a-z0-9_]*|gdk_pixbuf_animation_new_from_file[a-z0-9_]*'
lib_calls+='|gdk_pixbuf_get_file_info[a-z0-9_]*|gdk_pixbuf_save|gdk_pixbuf_savev'
lib_calls+='|cairo_pdf_surface_create|cairo_ps_surface_create|cairo_svg_surface_create'
lib_calls+='|cairo_script_create|cairo_image_surface_create_from_png|cairo_surface_write_to_png'
lib_calls+='|poppler_document_new_from_file|poppler_document_save|poppler_document_save_a_copy'
lib_calls+='|poppler_attachment_save|poppler_media_save|gst_filename_to_uri|gst_uri_construct'
lib_calls+='|FT_New_Face|FcConfigAppFontAddFile|FcConfigAppFontAddDir'
lib_calls+='|g_spawn_[a-z0-9_]+|g_subprocess_[a-z0-9_]+|g_module_open|g_module_open_full'
# What a name that matches them may still be: GLib's error domain.
lib_free='g_file_error_[a-z0-9_]+'
# C++: the streams' opens by a name, std::filesystem's operations (its
# paths are names only, and a path made absolute reads no file: free),
# Poppler's C++ load by name.
cxx_calls='std::(basic_(i|o)?fstream|basic_filebuf|__basic_file)<.*>::(basic_(i|o)?fstream|open)\([^)].*'
cxx_calls+='|std::(experimental::)?filesystem::.*'
cxx_calls+='|poppler::document::load_from_file\(.*'
cxx_free='std::(experimental::)?filesystem::(v1::)?(__cxx11::)?(path|filesystem_error)(::|[^a-z_]).*'
cxx_free+='|std::(experimental::)?filesystem::(v1::)?absolute\(.*'
# GStreamer elements that open a file by the name in their "location".
gst_strings='.*(filesrc|filesink|file://|location=).*|location'

forbidden_symbols() {
  nm -uC "$1" | sed -n 's/^ *U //p' |
    grep -Ex "(${c_calls}|${lib_calls})|(${cxx_calls})" | grep -Evx "${lib_free}|${cxx_free}" || true
}

# The constant strings of an object that drives GStreamer and names a file
# element or its location.
gstreamer_names() {
  nm -u "$1" | grep -Eq ' U (gst_|g_object_set)' || return 0
  local section
  for section in $(readelf -W -S "$1" | sed -n 's/.*\] \(\.rodata[^ ]*\) .*/\1/p'); do
    readelf -W -p "$section" "$1" 2>/dev/null | sed -n 's/^ *\[ *[0-9a-f]*\] *//p'
  done | grep -Ex "${gst_strings}" | sed 's/^/the string "/; s/$/"/' || true
}

# The kernel's call written as an instruction (inline assembly): it opens
# whatever it is given, unseen by the symbols.
disassembler=$(command -v llvm-objdump || command -v objdump)
kernel_instructions() {
  "$disassembler" -d --no-show-raw-insn "$1" 2>/dev/null |
    grep -Eo '[[:space:]](syscall|sysenter|int[[:space:]]+\$0x80)[[:space:]]*$' |
    sed 's/^[[:space:]]*/the instruction /; s/[[:space:]]*$//' | sort -u || true
}

# The call a finding names, without its arguments and scope.
call_name() {
  sed 's/(.*//; s/<.*//; s/.*:://' <<<"$1"
}

# Object and source of every compiled file, as the build lists them.
pairs=$(awk '
  /"command":/ { out = ""; if (match($0, / -o [^ ]+/)) out = substr($0, RSTART + 4, RLENGTH - 4) }
  /"file":/ { f = $0; sub(/.*"file": *"/, "", f); sub(/".*$/, "", f); print out "\t" f }
' "$commands")

status=0
seen=0
checked=0
while IFS=$'\t' read -r object file; do
  [[ -n $object ]] || continue
  # The sources an object stands for: a unity batch's included files.
  if [[ $file == */Unity/unity_* ]]; then
    mapfile -t sources < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$file")
  else
    sources=("$file")
  fi
  ours=()
  for source in "${sources[@]}"; do
    source=${source#"$source_dir"/}
    [[ $source == src/* || $source == tools/agentsim/* ]] && ours+=("$source")
  done
  [[ ${#ours[@]} -gt 0 ]] || continue
  seen=$((seen + 1))
  # A source of its own that may make every call is not read; one that may
  # make some is read for the others.
  permitted=""
  if [[ ${#ours[@]} -eq 1 ]]; then
    [[ ${allowed[${ours[0]}]:-} == "*" ]] && continue
    permitted=" ${allowed[${ours[0]}]:-} "
  fi
  [[ $object == /* ]] || object=$build_dir/$object
  if [[ ! -f $object ]]; then
    echo "opener: not built, so not checked: $object (${ours[*]})"
    status=1
    continue
  fi
  checked=$((checked + 1))
  mapfile -t all_found < <(forbidden_symbols "$object"; gstreamer_names "$object"
    kernel_instructions "$object")
  found=()
  for call in "${all_found[@]}"; do
    [[ $permitted == *" $(call_name "$call") "* ]] || found+=("$call")
  done
  [[ ${#found[@]} -gt 0 ]] || continue
  status=1
  for call in "${found[@]}"; do
    # The sources of a batch that name the call, as a hint.
    if [[ ${#ours[@]} -eq 1 ]]; then
      hint=$source_dir/${ours[0]}
    elif [[ $call == "the string "* ]]; then
      name=$(sed 's/^the string "\(.*\)"$/\1/' <<<"$call")
      hint=$(grep -lF -- "$name" "${ours[@]/#/$source_dir/}" 2>/dev/null || true)
    elif [[ $call == "the instruction "* ]]; then
      hint=$(grep -lE -- "${call#the instruction }" "${ours[@]/#/$source_dir/}" 2>/dev/null || true)
    else
      name=$(call_name "$call")
      hint=$(grep -lE -- "(^|[^A-Za-z0-9_.>])${name}[[:space:]]*[(<]" "${ours[@]/#/$source_dir/}" \
               2>/dev/null || true)
    fi
    if [[ -n $hint ]]; then
      where=$(sed "s|^$source_dir/||" <<<"$hint" | paste -sd' ')
    else
      where="${object#"$build_dir"/} (${#ours[@]} sources)"
    fi
    echo "a file opened past the opener: $where: $call"
  done
done <<<"$pairs"

if [[ $seen -eq 0 ]]; then
  echo "opener: no object of src/ or tools/agentsim in $build_dir" >&2
  exit 2
fi
if [[ $status -eq 0 ]]; then
  echo "opener: $checked objects of src/ and tools/agentsim checked: none opens a file past it"
fi
exit $status
