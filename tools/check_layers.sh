#!/usr/bin/env bash
# Fails when code below the shell includes a header of the shell, and names each include with its file
# and line. The shell is the program's top: the pen link, the AI service client, the dictionary
# engines, foundation, the platform stand-ins, the OCR engine and the bookmark store with its sheet
# never reach up into it. The translation panel's window (translation/panel), like the assistant's,
# sits above the shell's services and is not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
lower=(penlink aiservice dictionary foundation platform ocr translation/bookmarks translation/indexing
  translation/bookmarksheet)
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${lower[@]/%//*.h}" "${lower[@]/%//*.cpp}")
[ ${#files[@]} -eq 0 ] && exit 0
includes=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]shell/' -- "${files[@]}" || true)
if [ -n "$includes" ]; then
  echo "Code below the shell includes shell headers:"
  echo "$includes"
  exit 1
fi
