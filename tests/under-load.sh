#!/usr/bin/env bash
# Runs a tree's tests beside twice as many busy loops as there are cores (or
# LOOPS of them), as a loaded CI machine runs them. Under taskset, the cores
# it may use count.
#   [LOOPS=N] tests/under-load.sh [BUILD_FOLDER] [CTEST_ARGUMENTS...]
set -u
build=${1:-build}
cores=$(nproc)
loops=()
for _ in $(seq "${LOOPS:-$((2 * cores))}"); do
  ( while :; do :; done ) &
  loops+=($!)
done
trap 'kill "${loops[@]}" 2>/dev/null' EXIT
cd "$build" && ctest -j"$cores" --output-on-failure "${@:2}"
