#!/usr/bin/env bash
# clang-tidy (the checks of .clang-tidy) over the toolkit's own sources, the layers text, platform,
# screen, components, controls and dialogs, as the default build compiles them; fails on any
# finding. Configures the default preset first when its compile_commands.json is missing.
#
#   scripts/tidy.sh          CLANG_TIDY names the program (default clang-tidy); jobs: one a core
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tidy=${CLANG_TIDY:-clang-tidy}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
database=build/default/compile_commands.json

command -v "$tidy" >/dev/null || { echo "no $tidy: scripts/install-deps.sh native installs it" >&2; exit 2; }
[ -f "$database" ] || cmake --preset default >/dev/null

# The toolkit's translation units in the database; the headers they include are checked through
# them (HeaderFilterRegex in .clang-tidy).
mapfile -t sources < <(python3 - "$database" "$root" <<'PY'
import json, sys
database, root = sys.argv[1], sys.argv[2] + "/"
layers = ("text/", "platform/", "screen/", "components/", "controls/", "dialogs/")
files = {e["file"] for e in json.load(open(database))}
print("\n".join(sorted(f for f in files if f.startswith(root) and f[len(root):].startswith(layers))))
PY
)
[ ${#sources[@]} -gt 0 ] || { echo "no toolkit sources in $database" >&2; exit 1; }

echo "[tidy] ${#sources[@]} files, $jobs at a time"
printf '%s\n' "${sources[@]}" |
  xargs -P "$jobs" -n 1 "$tidy" -p build/default --quiet
echo "[tidy] no findings"
