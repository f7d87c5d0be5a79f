#!/usr/bin/env bash
# Sets up, builds and starts the planner.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh run
exec ./build-run/mission_planner
