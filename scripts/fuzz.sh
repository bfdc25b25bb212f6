#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# each for FUZZ_SECONDS (default 60), several at once. Prints per target the executions, the
# coverage reached and the findings; a finding's input is left in build-fuzz/findings/<target>/.
# Keep each as a regression case in fuzz/regressions/<target>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
build=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSENTREL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

targets=$(find "$build/fuzz" -maxdepth 1 -type f -executable -name "fuzz_*" -printf "%f\n" | sed "s/^fuzz_//" | sort)
mkdir -p "$build/logs" "$build/findings" "$build/corpus"

run_one() {
  local name=$1
  local corpus="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  # The fuzzer adds what it finds to the working corpus; the committed seeds stay as they are.
  [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  # Messages may be long: the markdown target takes inputs up to 1 MB.
  local max_len=65536
  [ "$name" = markdown ] && max_len=1048576
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/fuzz/lsan.supp" \
    QT_QPA_PLATFORM=offscreen \
    "$build/fuzz/fuzz_$name" "$corpus" -dict=fuzz/service.dict -max_total_time="$seconds" \
      -max_len="$max_len" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"$build/logs/$name.log" 2>&1 || true
}
export -f run_one
export build seconds

printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'

total=0
found=0
printf '%-24s %14s %10s %9s\n' target executions coverage findings
for name in $targets; do
  log="$build/logs/$name.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  findings=$(find "$build/findings/$name" -type f | wc -l)
  printf '%-24s %14s %10s %9s\n' "$name" "${execs:-?}" "${cov:-?}" "$findings"
  total=$((total + ${execs:-0}))
  found=$((found + findings))
done
echo "fuzz: $total executions in all, $found findings (target: 10000000 executions, 0 findings)"
[ "$found" -eq 0 ]
