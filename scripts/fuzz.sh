#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/), built by `cmake --preset fuzz && cmake --build --preset fuzz`,
# each for SECONDS over its seed inputs: scripts/fuzz.sh SECONDS [TARGET...] (all by default).
# The inputs a target finds go to build/fuzz/corpus/<target>, never into the tree. An input that
# breaks a target is kept in build/fuzz/crashes/<target>/: it belongs in fuzz/corpus/<target> with
# its fix, so that every later run tries it first. Exits 1 when any target broke.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}"
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in fuzz/corpus/*/; do targets+=("$(basename "$folder")"); done
fi
status=0
for target in "${targets[@]}"; do
  found="build/fuzz/corpus/$target"
  crashes="build/fuzz/crashes/$target"
  mkdir -p "$found" "$crashes"
  echo "--- fuzzing $target for $seconds s"
  "build/fuzz/fuzz/korvane_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$found" "fuzz/corpus/$target" || status=1
done
exit "$status"
