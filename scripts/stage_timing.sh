# Timing and background jobs for scripts/test.sh (sourced, not run).
#   timed NAME COMMAND...        runs the command and prints how long it took
#   timed_stage STAGE            timed STAGE stage_STAGE
#   in_background [--nice] NAME COMMAND...
#                                starts the command (or shell function) with its output in
#                                build/logs/NAME.log; --nice: at a lower priority. Every
#                                20 s while it runs, a line says how long and its log's last line
#   wait_for_background NAME     waits for it; on failure prints its log and fails
#   print_stage_times            every time taken so far, the run's total and its processor time

stage_names=()
stage_seconds=()
run_started=$SECONDS
declare -A background_pids=()
declare -A background_started=()
declare -A background_reporters=()
progress_seconds=20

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
  report_progress "$name" "${background_pids[$name]}" &
  background_reporters[$name]=$!
}

# Until the job ends: a line every progress_seconds with its time so far and what its log said
# last, so that no wait for it is a silent one. (A finished job stays a zombie until it is waited
# for, so "still there" is read from its state, not from kill -0.)
report_progress() {  # name pid
  local name=$1 pid=$2 started=$SECONDS last tick
  # A read that times out is the pause: a builtin, so ending this function leaves no sleep behind.
  exec {tick}<> <(:)
  while ! read -r -t "$progress_seconds" -u "$tick" _; do
    [ -r "/proc/$pid/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$pid/stat" || return 0
    last=$(tail -c 4096 "build/logs/$name.log" 2>/dev/null | tr '\r' '\n' | grep -v '^[[:space:]]*$' | tail -n 1 | cut -c 1-120)
    echo "== $name (in the background, $(minutes $((SECONDS - started))) so far): ${last:-no output yet}"
  done
}

stop_reporter() {  # name
  local name=$1
  [ -n "${background_reporters[$name]:-}" ] || return 0
  kill "${background_reporters[$name]}" 2>/dev/null || true
  wait "${background_reporters[$name]}" 2>/dev/null || true
  unset "background_reporters[$name]"
}

wait_for_background() {
  local name=$1 status=0
  wait "${background_pids[$name]}" || status=$?
  unset "background_pids[$name]"
  stop_reporter "$name"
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
  for name in "${!background_reporters[@]}"; do stop_reporter "$name"; done
}
trap 'status=$?; stop_background_jobs; [ $status -eq 0 ] || print_stage_times; exit $status' EXIT
