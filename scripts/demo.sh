#!/usr/bin/env bash
# Builds the demonstration program and runs it in the current terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target zavlin-demo >/dev/null
exec build/default/demo/zavlin-demo
