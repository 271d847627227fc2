#!/usr/bin/env bash
# Builds Zavlin and runs every test of the native build (unit, flow, terminal and end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh native
cmake --workflow --preset default
