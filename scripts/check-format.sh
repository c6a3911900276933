#!/usr/bin/env bash
# Checks C++ files against .clang-format (Debian's clang-format 14).
# Usage: scripts/check-format.sh [BASE]   BASE: only files changed since that revision
#        (default: every C++ file git tracks).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || bash scripts/setup.sh core
if [ $# -gt 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- '*.cpp' '*.h')
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
[ ${#files[@]} -eq 0 ] && { echo "format: no C++ files to check"; exit 0; }
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'format: not as .clang-format says (run clang-format -i on them):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
