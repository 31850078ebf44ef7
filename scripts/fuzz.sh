#!/usr/bin/env bash
# Runs every fuzz target of build-asan/ (scripts/sanitize.sh builds them) for SECONDS each
# (default 30) from its seed corpus in fuzz/corpus/<target>/, and prints the executions.
# New inputs go to build-asan/fuzz-corpus/<target>/ (a longer run can start from there again);
# an input that makes a target fail is saved under build-asan/fuzz-findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: SECONDS must be a positive number" >&2; exit 2; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(ls fuzz/corpus))
fi
source scripts/sanitizer-env.sh
export QT_QPA_PLATFORM=offscreen
mkdir -p build-asan/fuzz-findings
failed=0
for t in "${targets[@]}"; do
  exe=build-asan/fuzz/fuzz_$t
  [ -x "$exe" ] || { echo "fuzz: $exe is not built (bash scripts/sanitize.sh)" >&2; exit 1; }
  mkdir -p "build-asan/fuzz-corpus/$t"
  log=build-asan/fuzz-findings/$t.log
  if "$exe" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="build-asan/fuzz-findings/$t-" \
       "build-asan/fuzz-corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    echo "fuzz $t: $(grep -m1 number_of_executed_units "$log" | awk '{print $2}') executions in ${seconds} s, nothing found"
  else
    echo "fuzz $t: FAILED, see $log" >&2
    grep -A30 -m1 'ERROR\|runtime error\|^report template\|^settings file' "$log" >&2 || tail -40 "$log" >&2
    failed=1
  fi
done
exit $failed
