#!/usr/bin/env bash
# Builds Zavlin and runs every test of the native build (unit, flow, terminal and end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."
# cmake --build and ctest run one job for each core unless the caller sets these.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
scripts/install-deps.sh native
cmake --workflow --preset default
