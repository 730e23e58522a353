#!/usr/bin/env bash
# The command line of velmoran07 and what it does with odd and bad input:
# exit status, the message, and the output written before the bad line
# (always whole lines of 42 values after the header).
# Usage: check_cli_input.sh PATH_TO_velmoran07
set -u
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

good='1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10'
header='IOPT1,water_depth,current_speed,current_height,current_direction,wave_height,wave_period,wave_direction,grain_diameter,ripple_height,ripple_length,bed_slope,sediment_density,salinity,water_temperature'
long_line="$good,$(printf '0%.0s' $(seq 1 5000))"
passed=0
failed=0

fail() {
  echo "FAIL $1: $2"
  failed=$((failed + 1))
}

# check NAME STATUS CASES MESSAGE INPUT [ARGS...]
# INPUT (printf %b escapes) goes into a file given as the only argument,
# unless ARGS are given (@none: no argument); it is also standard input.
# MESSAGE is an extended regex that standard error must match ('' for no
# message); CASES is the number of lines after the header on standard
# output (-1: not looked at).
check() {
  local name="$1" want_status="$2" want_cases="$3" want_msg="$4" input="$5"
  shift 5
  printf '%b' "$input" > "$work/in.csv"
  local args=("$work/in.csv")
  [ $# -gt 0 ] && args=("$@")
  [ "${1:-}" = "@none" ] && args=()
  (cd "$work" && "$cli" "${args[@]}" < "$work/in.csv" > "$work/out" 2> "$work/err")
  local status=$?
  local msg
  msg="$(cat "$work/err")"
  if [ "$status" -ne "$want_status" ]; then
    fail "$name" "exit status $status, expected $want_status ($msg)"
    return
  fi
  if [ -z "$want_msg" ]; then
    [ -z "$msg" ] || { fail "$name" "unexpected message: $msg"; return; }
  elif ! grep -Eq -- "$want_msg" <<< "$msg"; then
    fail "$name" "message '$msg' does not match '$want_msg'"
    return
  fi
  if [ "$want_cases" -ge 0 ]; then
    local lines
    lines=$(wc -l < "$work/out")
    if [ "$lines" -ne $((want_cases + 1)) ]; then
      fail "$name" "$lines output lines, expected the header and $want_cases"
      return
    fi
    if [ -s "$work/out" ] && [ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" != '\n' ]; then
      fail "$name" "the output ends inside a line"
      return
    fi
    if ! head -n 1 "$work/out" | grep -q '^orbital_velocity,.*,dynamic_viscosity$' ||
       awk -F, 'NF != 42 { bad = 1 } END { exit !bad }' "$work/out"; then
      fail "$name" "the output is not a header and lines of 42 values"
      return
    fi
  fi
  passed=$((passed + 1))
}

# Accepted forms.
check "one case" 0 1 '' "$good\n"
check "header, blank and comment lines, CRLF, no final line end" 0 3 '' \
  "$header\r\n\r\n# a comment\r\n$good\r\n  \r\n$good,600\r\n$good,600,0.5"
check "byte order mark before the header" 0 1 '' "\xef\xbb\xbf$header\n$good\n"
check "header only" 0 0 '' "$header\n"
check "empty input" 0 0 '' ""
check "standard input" 0 2 '' "$good\n$good\n" -
check "standard input without an argument" 0 1 '' "$good\n" @none
check "a file named after --" 0 1 '' "$good\n" -- in.csv
check "options next to the mud ones run as sand" 0 3 '' "6.9${good:1}\n-7${good:1}\n11${good:1}\n"

# Bad lines: the message names the place, the cases before are written,
# nothing from the bad line on.
check "not a number" 1 1 'in\.csv, line 3: field 9 \(grain_diameter\): .0\.2mm. is not a number' \
  "$header\n$good\n1,20,0.3,1,0,2,10,0,0.2mm,0,0,0,2650,35,10\n$good\n"
check "empty field" 1 0 'line 1: field 2 \(water_depth\): empty' "1,,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10\n"
check "too few fields" 1 2 'line 3: 14 fields; a case has 15 to 17' "$good\n$good\n1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35\n"
check "too many fields" 1 0 'line 1: 18 fields' "$good,600,0,1\n"
check "semicolons" 1 0 'line 1: 1 field;' "1;20;0.3;1;0;2;10;0;0.0002;0;0;0;2650;35;10\n"
check "a header after the first line" 1 1 "line 2: field 1 \(IOPT1\): 'IOPT1' is not a number" "$good\n$header\n"
check "beyond a double" 1 0 "field 3 \(current_speed\): '1e400' is beyond the range" "1,20,1e400,1,0,2,10,0,0.0002,0,0,0,2650,35,10\n"
check "mud option 7" 1 1 "line 2: field 1 \(IOPT1\): '7' selects a mud option .*CONC and BEDCHA" \
  "$good\n7${good:1},600,0\n"
check "mud option 10.8" 1 0 "field 1 \(IOPT1\): '10\.8' selects a mud option" "10.8${good:1},600,0\n"
check "control bytes are shown escaped" 1 0 "field 2 \(water_depth\): '\\\\x01\\\\xff' is not a number" \
  "1,\x01\xff,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10\n"
check "overlong line" 1 1 'line 2: longer than 4096 characters' "$good\n$long_line\n$good\n"

# The command line itself.
check "help" 0 -1 '' "" --help
grep -q '^Usage: velmoran07 \[FILE\]' "$work/out" || fail "help" "no usage line"
check "layout" 0 -1 '' "" --layout
grep -q '^OUT2,26,dynamic_viscosity,kg/(m s),Pa s,' "$work/out" || fail "layout" "no OUT2 element 26 with its unit"
check "bedform codes" 0 -1 '' "" --bedform-codes
grep -q '^17,breakoff_ripples,"break-off ripples"$' "$work/out" || fail "bedform codes" "no code 17"
check "unknown option" 2 -1 "unknown option '--fast'" "" --fast
check "two files" 2 -1 'one input file at most' "" a.csv b.csv
check "missing file" 1 -1 "cannot open 'no-such\.csv': No such file" "" no-such.csv
check "a folder" 1 -1 "is a directory" "" .

# A full disk is an error, not a silent loss of results.
printf '%s\n' "$good" > "$work/in.csv"
if [ -w /dev/full ]; then
  "$cli" "$work/in.csv" > /dev/full 2> "$work/err"
  status=$?
  if [ "$status" -eq 1 ] && grep -q 'cannot write the output' "$work/err"; then
    passed=$((passed + 1))
  else
    fail "full disk" "exit status $status: $(cat "$work/err")"
  fi
fi

# A long run with standard error on a terminal (script gives it one) and
# the output in a file shows a progress bar there, erased at the end; the
# output is that of a run without a terminal.
if command -v script >/dev/null; then
  yes "$good" | head -n 200000 > "$work/many.csv"
  "$cli" "$work/many.csv" > "$work/plain.out" 2> "$work/err"
  script -qec "'$cli' '$work/many.csv' > '$work/tty.out'" "$work/typescript" < /dev/null > /dev/null
  if ! grep -q '\] *[0-9]*%  [0-9]* cases' "$work/typescript"; then
    fail "progress bar" "none on the terminal: $(tail -c 300 "$work/typescript" | cat -v)"
  elif [ -s "$work/err" ]; then
    fail "progress bar" "shown without a terminal: $(head -c 200 "$work/err" | cat -v)"
  elif ! cmp -s "$work/plain.out" "$work/tty.out"; then
    fail "progress bar" "the output differs with a terminal on standard error"
  else
    passed=$((passed + 1))
  fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
