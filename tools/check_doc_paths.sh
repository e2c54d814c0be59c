#!/usr/bin/env bash
# Fails when a document names, in backticks, a file or folder of the repository that does not exist,
# and names each such text with its line. Checks the Markdown files given, docs/ARCHITECTURE.md by default.
#
# A backticked text is taken for a path of the repository when it has a "/" or ends in a suffix that
# some file of the repository has (`RelayFrame.h`): a bare file name may lie in any folder; a path
# with a "/" is read from the repository's root, may end in "/" (a folder) and may hold a "*" (a
# pattern some file must match). Texts with spaces, "::" or "<placeholders>" are not paths, a text
# that starts with a dot and has no "/" is a suffix (`.tar.gz`), and places outside the repository
# (`~/...`, `/...`, `../...`, the build trees `build/`, `build-test/` ...) are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
documents=("$@")
[ ${#documents[@]} -eq 0 ] && documents=(docs/ARCHITECTURE.md)

# Every file and folder of the repository, every file name, and every suffix a file has. Files not
# yet added count too, so that a document may name a file before its first commit.
declare -A paths names suffixes
mapfile -t files < <(git ls-files --cached --others --exclude-standard)
for file in "${files[@]}"; do
  paths[$file]=1
  names[${file##*/}]=1
  [[ ${file##*/} == *.* ]] && suffixes[${file##*.}]=1
  folder=$file
  while [[ $folder == */* ]]; do
    folder=${folder%/*}
    paths[$folder]=1
  done
done

exists() {
  local path=$1
  if [[ $path != */* ]]; then
    [ -n "${names[$path]:-}" ]
  elif [[ $path == *'*'* ]]; then
    local file
    for file in "${files[@]}"; do
      # shellcheck disable=SC2053 # the path is the pattern
      [[ $file == $path ]] && return 0
    done
    return 1
  else
    path=${path%/}
    [ -n "${paths[$path]:-}" ]
  fi
}

missing=0
for document in "${documents[@]}"; do
  while IFS=: read -r line text; do
    text=${text#\`}
    text=${text%\`}
    [[ $text =~ ^[A-Za-z0-9_.*/+-]+$ ]] || continue
    text=${text#./}
    case $text in
      /* | ../* | build | build/* | build-* ) continue ;;
      .*/*) ;;
      .*) continue ;;
    esac
    if [[ $text != */* ]]; then
      [[ $text == *.* && -n "${suffixes[${text##*.}]:-}" ]] || continue
    fi
    if ! exists "$text"; then
      echo "$document:$line: \`$text\` names no file or folder of the repository"
      missing=1
    fi
  done < <(grep -no '`[^`]\+`' "$document")
done
exit "$missing"
