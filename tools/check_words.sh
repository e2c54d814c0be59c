#!/usr/bin/env bash
# Fails when a file of the repository, or a file's name, uses words that have no place in this code:
# the three words of the pattern's first half capitalised and followed by a number, and the word its
# second half spells, in any case. Names each hit with its file and line. Lowercase "part" in plain
# English is fine.
set -euo pipefail
cd "$(dirname "$0")/.."
# The brackets keep this file from matching itself.
pattern='\b([P]arts?|[S]ubsystems?)[ _-]?[0-9]|(?i:s[p]e[c]i[f]ication)'
mapfile -t files < <(git ls-files --cached --others --exclude-standard)
found=0
names=$(printf '%s\n' "${files[@]}" | grep -P "$pattern" || true)
if [ -n "$names" ]; then
  echo "File names with words that have no place in this code:"
  echo "$names"
  found=1
fi
# -I leaves binary files out; text fixtures are read like code.
hits=$(printf '%s\0' "${files[@]}" | xargs -0 grep -nIP "$pattern" -- || true)
if [ -n "$hits" ]; then
  echo "Texts with words that have no place in this code (say what the code does instead):"
  echo "$hits"
  found=1
fi
exit "$found"
