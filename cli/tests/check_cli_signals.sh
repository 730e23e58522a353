#!/usr/bin/env bash
# velmoran07 under signals, slow streams and a memory limit: SIGINT and
# SIGTERM end the output at a whole row with a message and the status
# 128 + signal, -o leaves no file behind a run that did not end well, rows
# fed slowly are answered as they come, and a failed allocation is a message
# and status 1.
# Usage: check_cli_signals.sh PATH_TO_velmoran07
set -u
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
good='1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10'
passed=0
failed=0
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

# whole_rows FILE ROWS: a header and ROWS whole lines of 42 values.
whole_rows() {
  [ "$(wc -l < "$1")" -eq $(($2 + 1)) ] &&
    { [ "$2" -eq 0 ] || [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]; } &&
    awk -F, 'NF != 42 { bad = 1 } END { exit bad }' "$1"
}

# An endless input stopped by each signal, the output to a pipe or to -o.
mkfifo "$work/fifo"
for signal in INT TERM; do
  number=$(kill -l "$signal")
  for target in pipe file; do
    name="SIG$signal, output to a $target"
    rm -f "$work/out" "$work/result.csv"
    if [ "$target" = pipe ]; then
      cat "$work/fifo" > "$work/out" &
      reader=$!
      env --default-signal=INT,TERM "$cli" < <(yes "$good") > "$work/fifo" 2> "$work/err" &
    else
      env --default-signal=INT,TERM "$cli" -o "$work/result.csv" < <(yes "$good") 2> "$work/err" &
    fi
    pid=$!
    sleep 0.5
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    [ "$target" = pipe ] && wait "$reader"
    rows=$(sed -n 's/.*interrupted by SIG[A-Z]*; \([0-9]*\) rows\{0,1\} written.*/\1/p' "$work/err")
    if [ "$status" -ne $((128 + number)) ]; then
      fail "$name" "status $status, expected $((128 + number)): $(cat "$work/err")"
    elif [ -z "$rows" ]; then
      fail "$name" "no message with the rows written: $(cat "$work/err")"
    elif [ "$target" = pipe ] && ! whole_rows "$work/out" "$rows"; then
      fail "$name" "not a header and $rows whole rows: $(tail -c 100 "$work/out")"
    elif [ "$target" = file ] && [ -n "$(ls -A "$work" | grep -v -e '^fifo$' -e '^err$' -e '^out$')" ]; then
      fail "$name" "files left: $(ls -A "$work")"
    else
      passed=$((passed + 1))
    fi
  done
done

# A SIGINT that the caller ignores (a shell's background job, nohup) stays
# ignored: the run goes on until SIGTERM.
env --ignore-signal=INT "$cli" < <(yes "$good") > /dev/null 2> "$work/err" &
pid=$!
sleep 0.3
kill -s INT "$pid"
sleep 0.3
if ! kill -0 "$pid" 2> /dev/null; then
  fail "ignored SIGINT" "the run stopped: $(cat "$work/err")"
else
  kill -s TERM "$pid"
  wait "$pid"
  status=$?
  if [ "$status" -ne $((128 + $(kill -l TERM))) ]; then
    fail "ignored SIGINT" "status $status after SIGTERM"
  else
    passed=$((passed + 1))
  fi
fi
rm -f "$work/err"

# A run that fails leaves no file under the final name, nor its temporary,
# and leaves a file already there as it was; a run that ends well writes
# the file, as standard output would have it.
printf '%s\n%s\n%s\n' "$good" "$good" "${good/0.0002/x}" > "$work/bad.csv"
echo before > "$work/result.csv"
"$cli" -o "$work/result.csv" "$work/bad.csv" 2> /dev/null
status=$?
left=$(ls -A "$work" | grep -v -e '^fifo$' -e '^err$' -e '^out$' -e '^bad.csv$' -e '^result.csv$')
if [ "$status" -ne 1 ] || [ "$(cat "$work/result.csv")" != before ] || [ -n "$left" ]; then
  fail "-o after a refused line" "status $status, result '$(head -c 50 "$work/result.csv")', left '$left'"
elif ! head -n 2 "$work/bad.csv" > "$work/ok.csv" || ! "$cli" -o "$work/result.csv" "$work/ok.csv" ||
     ! cmp -s "$work/result.csv" <("$cli" "$work/ok.csv"); then
  fail "-o" "the file is not the output of the run"
else
  passed=$((passed + 1))
fi
rm -f "$work/result.csv" "$work/ok.csv" "$work/bad.csv"

# Rows fed one at a time, 300 ms apart: each answer is there before the
# next row is sent.
coproc RUN { "$cli" 2> "$work/err"; }
printf 'water_depth,grain_diameter,current_speed\n' >&"${RUN[1]}"
answered=0
for speed in 0.3 0.5 0.7; do
  printf '20,0.0002,%s\n' "$speed" >&"${RUN[1]}"
  sleep 0.3
  # The header of the output with the first row, then one row each time.
  [ "$answered" -eq 0 ] && { read -r -t 0.2 -u "${RUN[0]}" line || break; }
  read -r -t 0.2 -u "${RUN[0]}" line || break
  [ "$(awk -F, '{ print NF }' <<< "$line")" -eq 42 ] || break
  answered=$((answered + 1))
done
exec {RUN[1]}>&-
wait "$RUN_PID"
status=$?
if [ "$answered" -ne 3 ] || [ "$status" -ne 0 ]; then
  fail "a slow stream" "$answered of 3 rows answered within 300 ms, status $status: $(cat "$work/err")"
else
  passed=$((passed + 1))
fi

# Under an address-space limit: status 1 and a message, never an abort
# (a limit too low to load the program at all is left out). The limits
# span the ring of blocks of a large input on several threads.
# AddressSanitizer reserves terabytes of shadow address space at start, so
# a sanitized build cannot run under such a limit at all: skipped there.
if [ -n "${VELMORAN_SANITIZED:-}" ]; then
  echo "memory limit: skipped (a sanitized build cannot run under ulimit -v)"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
fi
yes "$good" | head -n 300000 > "$work/big.csv"
messages=0
for kb in 30000 60000 120000 200000; do
  (ulimit -v "$kb"; VELMORAN_THREADS=4 exec "$cli" -o "$work/result.csv" "$work/big.csv") 2> "$work/err"
  status=$?
  if [ "$status" -eq 1 ] && grep -q 'out of memory: an allocation failed' "$work/err"; then
    messages=$((messages + 1))
    [ -e "$work/result.csv" ] && fail "memory limit $kb KiB" "a file is left under the final name"
  elif [ "$status" -ne 0 ]; then
    fail "memory limit $kb KiB" "status $status: $(head -c 200 "$work/err")"
  fi
  rm -f "$work/result.csv"
done
if [ "$messages" -eq 0 ]; then
  fail "memory limit" "no limit made an allocation fail"
else
  passed=$((passed + 1))
fi
left=$(ls -A "$work" | grep -v -e '^fifo$' -e '^big.csv$' -e '^err$')
[ -z "$left" ] || fail "memory limit" "files left: $left"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
