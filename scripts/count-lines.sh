#!/usr/bin/env bash
# The size of each example as its code: the lines of its header and source (not main.cpp, not
# the test) after clang-format with the project's .clang-format, blank lines and comments left
# out.
#   scripts/count-lines.sh              every example
#   scripts/count-lines.sh todo files   the ones named
set -euo pipefail
cd "$(dirname "$0")/.."

count() {  # the files of one example, formatted, to stdout
    local file
    for file in "$@"; do clang-format --style=file --assume-filename="$file" <"$file"; done
}

# A line is code unless it is blank, or inside or wholly a // or /* */ comment.
code_lines() {
    python3 -c '
import re, sys
n, in_block = 0, False
for line in sys.stdin:
    s = line.strip()
    if in_block:
        if "*/" not in s:
            continue
        in_block, s = False, s.split("*/", 1)[1].strip()
    if s.startswith("/*"):
        if "*/" not in s:
            in_block = True
            continue
        s = s.split("*/", 1)[1].strip()
    if s and not s.startswith("//"):
        n += 1
print(n)'
}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for dir in examples/*/; do names+=("$(basename "$dir")"); done
fi
for name in "${names[@]}"; do
    files=()
    for file in examples/"$name"/*.h examples/"$name"/*.cpp; do
        case "$(basename "$file")" in main.cpp | *_test.cpp) ;; *) [ -f "$file" ] && files+=("$file") ;; esac
    done
    printf '%-10s %4d\n' "$name" "$(count "${files[@]}" | code_lines)"
done
