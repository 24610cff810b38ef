#!/usr/bin/env bash
# Checks that every C++ source of the tree is formatted as clang-format 14 formats it
# (.clang-format); a newer version may format differently, so the versioned binary
# decides. In a clone the sources are the files git tracks; in a copy without .git (a
# source archive) or where git is missing, they are found by name, leaving out what
# .gitignore leaves out (the build folders).
set -euo pipefail
cd "$(dirname "$0")/.."

list_sources() {
  if [ -e .git ] && command -v git >/dev/null 2>&1; then
    git ls-files '*.cpp' '*.h'
  else
    find . \( -path './build*' -o -path './.cache' -o -path './.git' \) -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's,^\./,,' | LC_ALL=C sort
  fi
}

echo "== Format ($(clang-format-14 --version))"
sources=$(list_sources)
if [ -z "$sources" ]; then
  echo "No C++ sources found to check."
  exit 1
fi
# Checked side by side, a batch of files per process.
unformatted=$(xargs -d '\n' -P "$(nproc)" -n 16 sh -c \
  'for f; do clang-format-14 "$f" | cmp -s - "$f" || echo "$f"; done' sh <<<"$sources" |
  LC_ALL=C sort)
if [ -n "$unformatted" ]; then
  echo "These files differ from clang-format-14's output (run clang-format-14 -i on them):"
  echo "$unformatted"
  exit 1
fi
echo "$(wc -l <<<"$sources") files formatted"
