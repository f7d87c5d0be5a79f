#!/usr/bin/env bash
# Runs the fuzz target for a bounded time from the committed seeds; any
# crash or broken invariant fails the run and leaves its input in ./crash-*.
set -euo pipefail
target=$1 seeds=$2 found=$3 seconds=$4
mkdir -p "$found"
cd "$found"
exec "$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 "$found" "$seeds"
