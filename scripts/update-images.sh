#!/usr/bin/env bash
# Renders the pictures in docs/images/ (the demonstration and the examples, played on the
# in-memory console by tools/screenshot) and writes them there.
#   scripts/update-images.sh            regenerate docs/images/
#   scripts/update-images.sh DIR        write the pictures into DIR instead
#   scripts/update-images.sh --check    render into a temporary folder and fail when anything
#                                       differs from docs/images/ (CI)
# Uses build/default when it is configured, otherwise a build of the tool alone in build/images.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
out=docs/images
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) out=$1 ;;
esac

if [ -f build/default/CMakeCache.txt ]; then
  build=build/default
else
  build=build/images
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVLIN_BUILD_TESTS=OFF \
    -DZAVLIN_BUILD_EXAMPLES=OFF -DZAVLIN_BUILD_BENCH=OFF -DZAVLIN_BUILD_DEMO=OFF \
    -DZAVLIN_BUILD_TOOLS=ON >/dev/null
fi
cmake --build "$build" -j2 --target zavlin-screenshot >/dev/null

if [ "$check" -eq 1 ]; then
  fresh=$(mktemp -d "${TMPDIR:-/tmp}/zavlin-images.XXXXXX")
  trap 'rm -rf "$fresh"' EXIT
  "$build/tools/screenshot/zavlin-screenshot" "$fresh"
  if ! diff -r docs/images "$fresh" >/dev/null; then
    echo "docs/images/ is out of date; run scripts/update-images.sh and commit the result:" >&2
    diff -rq docs/images "$fresh" >&2 || true
    exit 1
  fi
  echo "docs/images/ is up to date ($(ls "$fresh" | wc -l) pictures)"
else
  mkdir -p "$out"
  rm -f "$out"/*.svg
  "$build/tools/screenshot/zavlin-screenshot" "$out"
  echo "wrote $(ls "$out"/*.svg | wc -l) pictures to $out/"
fi
