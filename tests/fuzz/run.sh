#!/usr/bin/env bash
# Runs fuzz targets side by side for a given time each, on the seed corpus in the repository
# and a working corpus in the build folder (new inputs go there, never into the repository).
#   tests/fuzz/run.sh <build folder> <seconds> <target>...
# Exits non-zero when a target finds a crash, a leak, a timeout or runs out of memory; its log
# and the input that caused it are named on the way out.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
shift 2

# The demultiplexer needs inputs longer than a pack or two; the others are line readers.
max_len() { case "$1" in bbdmux) echo 65536 ;; projectfile|inifile) echo 8192 ;; *) echo 4096 ;; esac; }

pids=()
for target in "$@"; do
  binary="$build/tests/fuzz/fuzz_$target"
  [ -x "$binary" ] || { echo "no fuzz target $binary (make fuzz-build)"; exit 2; }
  mkdir -p "$build/fuzz/corpus/$target" "$build/fuzz/artifacts/$target"
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")" \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/artifacts/$target/" \
    "$build/fuzz/corpus/$target" "$here/corpus/$target" >"$build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done

status=0
i=0
for target in "$@"; do
  if wait "${pids[$i]}"; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  log="$build/fuzz/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  corpus=$(ls "$build/fuzz/corpus/$target" | wc -l)
  printf '%-12s %-6s %s runs (%s/s), %s, %s, %s corpus files found, peak RSS %s MB\n' "$target" "$result" \
    "${runs:-?}" "${speed:-?}" "${cov:-cov: ?}" "${ft:-ft: ?}" "$corpus" "${rss:-?}"
  if [ "$result" = FAILED ]; then
    grep -E 'ERROR|SUMMARY|Test unit written|==[0-9]+==' "$log" | head -20
    echo "  log: $log"
  fi
  i=$((i + 1))
done
exit $status
