#!/usr/bin/env bash
# Sets up, builds and starts the planner.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target mission_planner >/dev/null
exec ./build/mission_planner
