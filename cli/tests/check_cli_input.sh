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
# output (-1: not looked at; none: standard output must be empty).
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
  if [ "$want_cases" = none ]; then
    [ -s "$work/out" ] && { fail "$name" "standard output is not empty: $(head -c 100 "$work/out")"; return; }
  elif [ "$want_cases" -ge 0 ]; then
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
  "# a comment first\r\n$header\r\n\r\n# a comment\r\n$good\r\n  \r\n$good\r\n$good"
check "byte order mark before the header" 0 1 '' "\xef\xbb\xbf$header\n$good\n"
check "lines of 15 to 17 numbers without a header" 0 3 '' "$good\n$good,600\n$good,600,0.5\n"
check "standard input" 0 2 '' "$good\n$good\n" -
check "standard input without an argument" 0 1 '' "$good\n" @none
check "a file named after --" 0 1 '' "$good\n" -- in.csv
check "options next to the mud ones run as sand" 0 3 '' "6.9${good:1}\n-7${good:1}\n11${good:1}\n"
check "quoted numbers are a case, not a header" 0 2 '' \
  "$(sed 's/[^,]*/"&"/g' <<< "$good")\n$good\n"

# Columns named by a header, in any order, with the named call's defaults:
# the same bits as the cases in the order of IN1.
rows='1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10
2,8.5,-0.7,0.5,190,1.2,6,200,0.00035,0,0,2,2600,30,18
3,30,1.2,2,-170,0,0,0,0.0011,0.05,0.6,-5,2650,35,4
4,2,0.1,0.3,45,0.5,4,90,0.00006,0,0,0,2700,0,25
5,12,0,1,0,3,11,270,0.0002,0,0,0,2650,35,10'
printf '%s\n' "$rows" > "$work/rows.csv"
"$cli" "$work/rows.csv" > "$work/positional.out"
# The columns reversed, every name and number quoted.
{
  rev <<< "$header" | tr ',' '\n' | rev | sed 's/.*/"&"/' | paste -sd,
  awk -F, '{ for (i = NF; i >= 1; i--) printf "\"%s\"%s", $i, (i > 1 ? "," : "\n") }' "$work/rows.csv"
} > "$work/reversed.csv"
# Only the columns that differ from their default.
{
  echo 'water_depth,grain_diameter,current_speed,wave_height,wave_period,IOPT1'
  echo '20,0.0002,0.3,2,10,1'
} > "$work/defaults.csv"
printf '1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10\n' > "$work/explicit.csv"
"$cli" "$work/explicit.csv" > "$work/explicit.out"
if ! "$cli" "$work/reversed.csv" > "$work/reversed.out" 2> "$work/err" ||
   ! cmp -s "$work/positional.out" "$work/reversed.out"; then
  fail "reordered quoted columns" "not the output of the same rows in IN1 order: $(cat "$work/err")"
elif ! "$cli" "$work/defaults.csv" > "$work/defaults.out" 2> "$work/err" ||
     ! cmp -s "$work/explicit.out" "$work/defaults.out"; then
  fail "missing columns" "not the output with the defaults given: $(cat "$work/err")"
else
  passed=$((passed + 2))
fi

# Headers that cannot be used: nothing runs.
check "unknown column, with the nearest name" 1 none \
  "line 1: column 3: 'current_sped' is not the name of an input \(did you mean 'current_speed'\?\); the names are IOPT1, water_depth" \
  "water_depth,grain_diameter,current_sped\n20,0.0002,0.3\n"
check "repeated column" 1 none "line 2: column 3: 'water_depth' is also column 1" \
  "# depth twice\nwater_depth,grain_diameter,\"water_depth\"\n20,0.0002,20\n"
check "missing column without a default" 1 none "no column 'grain_diameter', which has no default" \
  "water_depth,current_speed\n20,0.3\n"
check "wave height without its period" 1 none "a column 'wave_height' but none 'wave_period'" \
  "water_depth,grain_diameter,wave_height\n20,0.0002,1\n"
check "a line that does not fit the header" 1 1 "line 3: 2 fields; the header has 3 columns" \
  "water_depth,grain_diameter,current_speed\n20,0.0002,0.3\n20,0.0002\n"
check "semicolons" 1 none "line 1: column 1: .* is not the name of an input.*separated by commas" \
  "1;20;0.3;1;0;2;10;0;0.0002;0;0;0;2650;35;10\n"

# CSV as spreadsheets and pandas write it: an empty field, NA, NaN and a
# quoted empty field are a missing value (NaN, flagged input_missing);
# formula names are IOPT1 values; --keep passes identifiers through as
# they are; --outputs chooses the columns.
printf 'station,water_depth,grain_diameter,IOPT1,current_speed\n' > "$work/pandas.csv"
printf '%s\n' 'S1,,0.0002,1,0.5' 'S2,NA,0.0002,1,0.5' '"S3",nan,0.0002,1,0.5' 'S4,"",0.0002,1,0.5' \
  '"S5, north",20,0.0002,"van_rijn",0.5' 'S6,20,0.0002,yalin,' >> "$work/pandas.csv"
printf '%s\n' 'IOPT1,water_depth,grain_diameter,current_speed' 5,20,0.0002,0.5 4,20,0.0002,0.5 \
  1,20,0.0002,1e400 > "$work/numbers.csv"
"$cli" --keep station --outputs mass_transport_rate,quality_flag,bedform_code,bedform_name \
  "$work/pandas.csv" > "$work/out" 2> "$work/err"
status=$?
mtr=$("$cli" "$work/numbers.csv" 2>/dev/null | awk -F, 'NR == 2 { print $14 }')
want="station,mass_transport_rate,quality_flag,bedform_code,bedform_name
S1,NaN,1,-1,undefined
S2,NaN,1,-1,undefined
\"S3\",NaN,1,-1,undefined
S4,NaN,1,-1,undefined
\"S5, north\",$mtr,"
if [ "$status" -ne 0 ] || [[ "$(head -n 6 "$work/out")" != "$want"* ]] || [ "$(wc -l < "$work/out")" -ne 7 ] ||
   ! tail -n 1 "$work/out" | grep -q '^S6,NaN,1,-1,undefined$'; then
  fail "missing values, --keep, --outputs" "status $status: $(cat "$work/out" "$work/err")"
else
  passed=$((passed + 1))
fi
# Formula names give the bits of their numbers; every output named in the
# default order is the default output.
head -n 3 "$work/numbers.csv" | sed '2s/^5/van_rijn/; 3s/^4/"yalin"/' > "$work/names.csv"
head -n 3 "$work/numbers.csv" > "$work/nums.csv"
all=$(head -n 1 "$work/positional.out")
if ! cmp -s <("$cli" "$work/names.csv") <("$cli" "$work/nums.csv") ||
   ! cmp -s <("$cli" --outputs "$all" "$work/rows.csv") "$work/positional.out"; then
  fail "formula names, all outputs named" "not the bits of the numbers and of the default output"
else
  passed=$((passed + 1))
fi
check "--outputs: unknown name" 2 none "--outputs: 'quality' is not the name of an output" "" \
  --outputs mass_transport_rate,quality in.csv
check "--outputs: a name twice" 2 none "'bedform_code' is named twice" "" --outputs bedform_code,bedform_code in.csv
check "--keep: no such column" 1 none "line 1: no column 'site', which --keep names" \
  "water_depth,grain_diameter\n20,0.0002\n" --keep site in.csv
check "--keep: no header" 1 none "--keep names columns of a header, and the file has none" "$good\n" --keep station in.csv
check "an unknown column hints at --keep" 1 none "'station' is not the name of an input.*--keep NAME" \
  "station,water_depth,grain_diameter\nA,20,0.0002\n"
check "a NUL in a header name" 1 none "column 1: 'water_depth\\\\x00x' holds a NUL byte" \
  "water_depth\0x,grain_diameter\n20,0.0002\n"
check "a NUL in a formula name" 1 0 "field 3 \(IOPT1\): 'van_rijn\\\\x00junk' holds a NUL byte" \
  "water_depth,grain_diameter,IOPT1\n20,0.0002,van_rijn\0junk\n"
check "a formula name outside IOPT1" 1 0 "field 1 \(water_depth\): 'yalin' is not a number" \
  "water_depth,grain_diameter\nyalin,0.0002\n"

# No data line: an error, not an empty success.
check "header only" 1 0 'in\.csv: no data line' "$header\n"
check "comments only" 1 none 'no data line' "# nothing yet\n\n"
check "empty input" 1 none 'no data line' ""

# Bad lines: the message names the place, the cases before are written,
# nothing from the bad line on.
check "not a number" 1 1 'in\.csv, line 3: field 9 \(grain_diameter\): .0\.2mm. is not a number' \
  "$header\n$good\n1,20,0.3,1,0,2,10,0,0.2mm,0,0,0,2650,35,10\n$good\n"
check "too few fields" 1 2 'line 3: 14 fields; a case has 15 to 17' "$good\n$good\n1,20,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35\n"
check "too many fields" 1 0 'line 1: 18 fields' "$good,600,0,1\n"
check "unclosed quote" 1 0 "line 1: field 13 \(sediment_density\): '\"2650,35,10' opens a quote" \
  "1,20,0.3,1,0,2,10,0,0.0002,0,0,0,\"2650,35,10\n"
check "a header after the first line" 1 1 "line 2: field 1 \(IOPT1\): 'IOPT1' is neither a number nor a formula name \(engelund_hansen, " "$good\n$header\n"
check "beyond a double" 1 0 "field 3 \(current_speed\): '1e400' is beyond the range" "1,20,1e400,1,0,2,10,0,0.0002,0,0,0,2650,35,10\n"
check "mud option 7" 1 1 "line 2: field 1 \(IOPT1\): '7' selects a mud option .*CONC and BEDCHA" \
  "$good\n7${good:1},600,0\n"
check "mud option 10.8" 1 0 "field 1 \(IOPT1\): '10\.8' selects a mud option" "10.8${good:1},600,0\n"
check "control bytes are shown escaped" 1 0 "field 2 \(water_depth\): '\\\\x01\\\\xff' is not a number" \
  "1,\x01\xff,0.3,1,0,2,10,0,0.0002,0,0,0,2650,35,10\n"
check "overlong line" 1 1 'line 2: longer than 4096 characters' "$good\n$long_line\n$good\n"

# Many lines over several blocks and threads: in input order, the same
# bits for any thread count, and a bad line far down still ends the run
# just before it.
repeat() { awk -v n="$1" '{ a[NR] = $0 } END { for (i = 0; i < n; i++) for (j = 1; j <= NR; j++) print a[j] }'; }
repeat 40000 < "$work/rows.csv" > "$work/big.csv"
VELMORAN_THREADS=1 "$cli" "$work/big.csv" > "$work/big1.out"
VELMORAN_THREADS=7 "$cli" "$work/big.csv" > "$work/big7.out"
{ head -n 1 "$work/positional.out"; tail -n +2 "$work/positional.out" | repeat 40000; } > "$work/big.want"
if ! cmp -s "$work/big1.out" "$work/big.want" || ! cmp -s "$work/big7.out" "$work/big.want"; then
  fail "many lines" "not the rows' output in input order for 1 and 7 threads"
else
  passed=$((passed + 1))
fi
# Comments alone over the first blocks, the header after them, then short
# lines over many blocks: every case once, in input order, for 1 and 7
# threads.
{ seq 1 20000 | sed 's/^/# /'; echo 'water_depth,grain_diameter'
  seq 0 99999 | awk '{ print $1 % 40 + 1 ",0.0002" }'; } > "$work/short.csv"
{ echo 'water_depth,grain_diameter'; seq 1 40 | sed 's/$/,0.0002/'; } > "$work/short40.csv"
"$cli" "$work/short40.csv" > "$work/short40.out"
{ head -n 1 "$work/short40.out"; tail -n +2 "$work/short40.out" | repeat 2500; } > "$work/short.want"
VELMORAN_THREADS=1 "$cli" "$work/short.csv" > "$work/short1.out"
VELMORAN_THREADS=7 "$cli" "$work/short.csv" > "$work/short7.out"
if ! cmp -s "$work/short1.out" "$work/short.want" || ! cmp -s "$work/short7.out" "$work/short.want"; then
  fail "comments before the header, short lines" "not every case once in input order for 1 and 7 threads"
else
  passed=$((passed + 1))
fi
sed -i '150001s/0\.0002/0.0002x/' "$work/big.csv"
check "a bad line far down" 1 150000 "line 150001: field 9 \(grain_diameter\): '0\.0002x'" "" "$work/big.csv"
VELMORAN_THREADS=many "$cli" "$work/explicit.csv" > "$work/out" 2> "$work/err"
status=$?
if [ "$status" -ne 0 ] || ! cmp -s "$work/out" "$work/explicit.out" ||
   ! grep -q 'warning: VELMORAN_THREADS must be a whole number' "$work/err"; then
  fail "threads set wrongly" "status $status, expected a warning and the run: $(cat "$work/err")"
else
  passed=$((passed + 1))
fi

# The command line itself.
check "help" 0 -1 '' "" --help
grep -q '^Usage: velmoran07 \[--outputs NAME,...\] \[--keep NAME,...\] \[-o OUT\] \[FILE\]' "$work/out" || fail "help" "no usage line"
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
  script -qec "VELMORAN_THREADS=1 '$cli' '$work/many.csv' > '$work/tty.out'" "$work/typescript" < /dev/null > /dev/null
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
