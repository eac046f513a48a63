#!/usr/bin/env bash
# clang-format (the root's .clang-format) on the lines of C++ changed since a base: the merge base
# with main on a branch, the previous commit on main itself, or FORMAT_BASE when set. Uncommitted
# changes count too. Only changed lines are held to the format, so a fix never drags a reformat of
# the whole file into its diff. Exits 1 when a changed line is not as clang-format writes it.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/install-deps.sh)" >&2; exit 1; }
base=${FORMAT_BASE:-}
if [ -z "$base" ]; then
  head=$(git rev-parse HEAD)
  if git rev-parse -q --verify main >/dev/null && [ "$(git rev-parse main)" != "$head" ]; then
    base=$(git merge-base HEAD main)
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
  else
    echo "check-format: no earlier commit to compare with (a shallow clone?); nothing checked"
    exit 0
  fi
fi
status=0
checked=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  # "@@ -a,b +c,d @@": lines c .. c+d-1 of the new file (d = 0: only a removal).
  ranges=()
  while IFS= read -r hunk; do
    start=${hunk%%,*}
    count=1
    [[ $hunk == *,* ]] && count=${hunk#*,}
    [ "$count" -eq 0 ] && continue
    ranges+=("--lines=$start:$((start + count - 1))")
  done < <(git diff -U0 --no-color "$base" -- "$file" | sed -n 's/^@@ -[0-9,]* +\([0-9,]*\) @@.*/\1/p')
  [ ${#ranges[@]} -eq 0 ] && continue
  checked=$((checked + 1))
  clang-format --dry-run -Werror "${ranges[@]}" "$file" || status=1
done < <(git diff --name-only --diff-filter=AMR "$base" -- '*.h' '*.cpp')
if [ $status -ne 0 ]; then
  echo "check-format: changed lines above are not clang-formatted; 'git clang-format $base' formats them" >&2
else
  echo "check-format: the changed lines of $checked file(s) since $(git rev-parse --short "$base") are formatted"
fi
exit $status
