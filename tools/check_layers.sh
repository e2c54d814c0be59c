#!/usr/bin/env bash
# Fails when code below the shell includes a header of the shell, and names each include with its file
# and line. The shell is the program's top: the pen link, the AI service client, the dictionary
# engines, foundation, the platform stand-ins and the OCR engine never reach up into it.
set -euo pipefail
cd "$(dirname "$0")/.."
lower=(penlink aiservice dictionary foundation platform ocr translation)
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${lower[@]/%//*.h}" "${lower[@]/%//*.cpp}")
[ ${#files[@]} -eq 0 ] && exit 0
includes=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]shell/' -- "${files[@]}" || true)
if [ -n "$includes" ]; then
  echo "Code below the shell includes shell headers:"
  echo "$includes"
  exit 1
fi
