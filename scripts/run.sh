#!/usr/bin/env bash
# Sets up, builds and starts the planner.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-run -G Ninja -DMISSION_PLANNER_TESTS=OFF >&2
cmake --build build-run >&2
exec ./build-run/mission_planner
