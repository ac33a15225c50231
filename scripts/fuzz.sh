#!/usr/bin/env bash
# Builds the libFuzzer targets (in the ASan + UBSan build, build/asan) and runs them.
#
#   scripts/fuzz.sh [--built] [seconds] [target ...]
#       Each target for the given number of seconds (default 30), one after another, from its
#       seeds. Fails on the first finding. --built: the targets are built already (the
#       test command runs them beside tests that read the same build folder, which a new
#       configure would rewrite).
#   scripts/fuzz.sh --build [target ...]
#       Builds the targets and runs nothing.
#   scripts/fuzz.sh --campaign [target ...]
#       Each target until 10 million executions or 20 minutes, whichever comes first, two at a
#       time; then a table of executions, executions per second (of wall-clock and of processor
#       time), coverage and findings. Fails
#       if any target found something (its inputs are kept in build/fuzz/findings/<target>/).
#       NOVRA_FUZZ_RUNS, NOVRA_FUZZ_SECONDS and NOVRA_FUZZ_JOBS change the three limits.
#   scripts/fuzz.sh --minimise [target ...]
#       Rewrites each target's corpus archive as the smallest set of its seeds and its campaign
#       corpus that keeps all their coverage.
#
# A target's seeds are its hand-picked inputs (tests/fuzz/seeds/<target>/) and its minimised
# corpus, kept as one archive (tests/fuzz/corpus/<target>.tar.gz) and unpacked into
# build/fuzz/seeds/<target>/ for each run; tests/fuzz/<target>.dict, where there is one, is its
# dictionary.
set -euo pipefail
cd "$(dirname "$0")/.."
# Findings name functions and lines when a symbolizer is at hand.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi

mode=short
build=yes
case "${1:-}" in
  --build) mode=build; shift ;;
  --campaign) mode=campaign; shift ;;
  --minimise) mode=minimise; shift ;;
  --built) build=no; shift ;;
esac
if [ "$mode" = short ]; then
  seconds="${1:-30}"
  shift || true
fi

if [ "$build" = yes ]; then
  cmake --preset asan >/dev/null
  build_targets=("$@")
  [ ${#build_targets[@]} -eq 0 ] && build_targets=(all_fuzz_targets)
  cmake --build --preset asan -j "$(nproc)" --target "${build_targets[@]}"
fi
[ "$mode" = build ] && exit 0

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find build/asan/tests/fuzz -maxdepth 1 -type f -name '*_fuzz' -perm -u+x -printf '%f\n' | sort)
fi

# Inputs beyond this length rarely reach new code and slow every target down.
common_options=(-max_len=4096 -rss_limit_mb=2048 -print_final_stats=1)

corpus_of() { echo "build/fuzz/corpus/$1"; }
archive_of() { echo "tests/fuzz/corpus/$1.tar.gz"; }
unpacked_of() { echo "build/fuzz/seeds/$1"; }

# The folders a run starts from, the archive unpacked afresh (a minimising run may have
# rewritten it), and the dictionary option.
seeds_of() {
  local target=$1 unpacked
  unpacked=$(unpacked_of "$target")
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  [ -f "$(archive_of "$target")" ] && tar -xzf "$(archive_of "$target")" -C "$unpacked"
  echo "$unpacked"
  [ -d "tests/fuzz/seeds/$target" ] && echo "tests/fuzz/seeds/$target"
  [ -f "tests/fuzz/$target.dict" ] && echo "-dict=tests/fuzz/$target.dict"
  return 0
}

# Writes the files of a folder as the target's archive, byte for byte the same for the same files.
write_archive() {
  local folder=$1 archive=$2
  mkdir -p "$(dirname "$archive")"
  tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner --format=gnu -C "$folder" -cf - . |
    gzip -9n >"$archive.new"
  mv "$archive.new" "$archive"
}

run_short() {
  local target=$1 corpus seeds
  corpus=$(corpus_of "$target")
  mkdir -p "$corpus"
  mapfile -t seeds < <(seeds_of "$target")
  echo "-- $target for ${seconds}s"
  "build/asan/tests/fuzz/$target" -max_total_time="$seconds" "${common_options[@]}" "$corpus" "${seeds[@]}"
}

run_campaign_target() {
  local target=$1 corpus findings log seeds
  corpus=$(corpus_of "$target")
  mapfile -t seeds < <(seeds_of "$target")
  findings="build/fuzz/findings/$target"
  log="build/fuzz/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # The processor time it got, beside the wall-clock rate: on a shared machine the two differ.
  local TIMEFORMAT='cpu-seconds: %U %S'
  { time "build/asan/tests/fuzz/$target" -runs="$runs" -max_total_time="$campaign_seconds" "${common_options[@]}" \
    -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1; } 2>"$log.cpu" || true
}

# One line per target from its campaign log: libFuzzer's final statistics and its last status
# line (cov: edges reached, ft: features).
summarise() {
  local target=$1 log="build/fuzz/logs/$1.log" status runs rate cpu_rate cov ft findings
  status=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$status")
  ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$status")
  cpu_rate=$(awk -v runs="${runs:-0}" '/^cpu-seconds:/ && $2 + $3 > 0 { printf "%.0f", runs / ($2 + $3) }' \
    "$log.cpu" 2>/dev/null)
  findings=$(find "build/fuzz/findings/$target" -type f | wc -l)
  printf '%-26s %12s %10s %12s %7s %7s %9s\n' "$target" "${runs:-?}" "${rate:-?}" "${cpu_rate:-?}" "${cov:-?}" \
    "${ft:-?}" "$findings"
  [ "$findings" -eq 0 ]
}

case "$mode" in
  short)
    for target in "${targets[@]}"; do run_short "$target"; done
    ;;
  campaign)
    runs="${NOVRA_FUZZ_RUNS:-10000000}"
    campaign_seconds="${NOVRA_FUZZ_SECONDS:-1200}"
    jobs="${NOVRA_FUZZ_JOBS:-2}"
    for target in "${targets[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
      echo "-- $target: up to $runs runs or ${campaign_seconds}s (log: build/fuzz/logs/$target.log)"
      run_campaign_target "$target" &
    done
    wait
    printf '%-26s %12s %10s %12s %7s %7s %9s\n' target executions exec/s exec/cpu-s cov ft findings
    failed=0
    for target in "${targets[@]}"; do summarise "$target" || failed=1; done
    exit "$failed"
    ;;
  minimise)
    for target in "${targets[@]}"; do
      corpus=$(corpus_of "$target")
      mkdir -p "$corpus"
      mapfile -t seeds < <(seeds_of "$target")
      merged=$(mktemp -d)
      "build/asan/tests/fuzz/$target" -merge=1 "${common_options[@]}" "$merged" "${seeds[@]}" "$corpus" \
        >/dev/null 2>&1
      # The hand-picked seeds stay files of their own: the archive leaves out their copies
      # (the merge names each input by the SHA-1 of its bytes).
      if [ -d "tests/fuzz/seeds/$target" ]; then
        for seed in "tests/fuzz/seeds/$target"/*; do rm -f "$merged/$(sha1sum <"$seed" | cut -d' ' -f1)"; done
      fi
      write_archive "$merged" "$(archive_of "$target")"
      echo "-- $target: $(find "$merged" -type f | wc -l) inputs, $(stat -c %s "$(archive_of "$target")") bytes archived"
      rm -rf "$merged"
    done
    ;;
esac
