# Timing and background jobs for scripts/test.sh (sourced, not run).
#   timed NAME COMMAND...        runs the command and prints how long it took
#   timed_stage STAGE            timed STAGE stage_STAGE
#   in_background [--nice] NAME COMMAND...
#                                starts the command (or shell function) with its output in
#                                build/logs/NAME.log; --nice: at a lower priority
#   wait_for_background NAME     waits for it; on failure prints its log and fails
#   print_stage_times            every time taken so far, the run's total and its processor time

stage_names=()
stage_seconds=()
run_started=$SECONDS
declare -A background_pids=()
declare -A background_started=()

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

record_time() {  # name seconds
  stage_names+=("$1")
  stage_seconds+=("$2")
  echo "== $1: $(minutes "$2")"
}

timed() {
  local name=$1 started=$SECONDS
  shift
  echo "== $name"
  "$@"
  record_time "$name" $((SECONDS - started))
}

timed_stage() { timed "$1" "stage_$1"; }

in_background() {
  local niceness=0
  if [ "$1" = --nice ]; then niceness=10; shift; fi
  local name=$1
  shift
  mkdir -p build/logs
  echo "== $name: started beside the stages that follow (log: build/logs/$name.log)"
  background_started[$name]=$SECONDS
  # A process group of its own (job control on for the start), so that a failed run can end the
  # job with everything it started; a shell function runs as well as a program.
  set -m
  (
    renice -n "$niceness" -p "$BASHPID" >/dev/null
    exec >"build/logs/$name.log" 2>&1
    "$@"
  ) &
  background_pids[$name]=$!
  set +m
}

wait_for_background() {
  local name=$1 status=0
  wait "${background_pids[$name]}" || status=$?
  unset "background_pids[$name]"
  if [ "$status" -ne 0 ]; then
    echo "== $name failed (exit status $status); its log:" >&2
    cat "build/logs/$name.log" >&2
    return "$status"
  fi
  tail -n 20 "build/logs/$name.log"
  record_time "$name (in the background)" $((SECONDS - background_started[$name]))
}

print_stage_times() {
  [ ${#stage_names[@]} -gt 1 ] || return 0
  echo "== times"
  local i
  for i in "${!stage_names[@]}"; do
    printf '   %-40s %s\n' "${stage_names[$i]}" "$(minutes "${stage_seconds[$i]}")"
  done
  printf '   %-40s %s\n' "whole run" "$(minutes $((SECONDS - run_started)))"
  # Processor time of everything the run waited for: on a shared machine the wall-clock figures
  # drift with the neighbours, this one with the work. (times runs in this shell, not in a
  # pipeline: a subshell's children are its own.)
  mkdir -p build/logs
  times >build/logs/times
  awk -F'[ms ]' 'END { seconds = $1 * 60 + $2 + $4 * 60 + $5
    printf "   %-40s %dm%02ds\n", "processor time (user + system)", seconds / 60, seconds % 60 }' build/logs/times
}

# A failed run still shows what each finished stage took; a background job still running is ended.
stop_background_jobs() {
  local name
  for name in "${!background_pids[@]}"; do kill -- "-${background_pids[$name]}" 2>/dev/null || true; done
}
trap 'status=$?; stop_background_jobs; [ $status -eq 0 ] || print_stage_times; exit $status' EXIT
