#!/usr/bin/env bash
# The Windows batch tool under Wine with file names the system must take as UTF-16
# ("Südflügel", "現場"), an output that is read-only, and an output that another
# program holds open: the last two give a message and leave the older file whole.
# usage: files_test.sh WINDOWS_BATCH_EXE HOLD_FILE_EXE SOURCE_DIR LINUX_BATCH
set -euo pipefail
batch=$(realpath "$1") hold=$(realpath "$2") source=$(realpath "$3") linux=$(realpath "$4")
wine=${WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=${WINEPREFIX:-$work/prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cd "$work"
failed=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=$((failed + 1)); fi
}

# Names outside ASCII, in folders and files, read and written.
mkdir -p "Südflügel" "現場"
cp "$source/samples/OFFICE.MEM" "Südflügel/Büro.MEM"
cp "$source/samples/SITE.MBK" "現場/測定.MBK"
"$wine" "$batch" export "Südflügel/Büro.MEM" "現場/測定.MBK" -o "現場/帯域.csv" >win.out 2>win.err
"$linux" export "Südflügel/Büro.MEM" "現場/測定.MBK" -o linux.csv
check "non-ASCII names are read and written" 'cmp -s "現場/帯域.csv" linux.csv'
"$wine" "$batch" rate "現場" --json >win.json 2>win.err || true
"$linux" rate "現場" --json >linux.json
sed -i 's|現場\\\\|現場/|g' win.json
check "a folder of non-ASCII name is listed, and JSON names it in UTF-8" 'cmp -s win.json linux.json'

# A read-only output is not replaced.
printf 'older' >old.csv
chmod a-w old.csv
status=0
"$wine" "$batch" export "Südflügel/Büro.MEM" -o old.csv >ro.out 2>ro.err || status=$?
check "a read-only output is refused with a message" \
  '[ "$status" -ne 0 ] && grep -q "old.csv (it is read-only)" ro.err'
check "the read-only file stays whole" '[ "$(cat old.csv)" = older ]'
check "no temporary is left" '[ -z "$(ls -A | grep "\.tmp$")" ]'
chmod u+w old.csv

# A file another program holds open is not replaced.
printf 'older' >held.csv
coproc HOLD { "$wine" "$hold" held.csv; }
holder=$HOLD_PID
read -r -t 60 ready <&"${HOLD[0]}" || ready=
check "the other program holds the file" '[ "$ready" = HELD ]'
status=0
"$wine" "$batch" export "Südflügel/Büro.MEM" -o held.csv >held.out 2>held.err || status=$?
check "a file in use is refused with a message" \
  '[ "$status" -ne 0 ] && grep -q "held.csv (it is in use by another program)" held.err'
check "the file in use stays whole" '[ "$(cat held.csv)" = older ]'
exec {HOLD[1]}>&-
wait "$holder" || true
holder=
check "no temporary is left beside it" '[ -z "$(ls -A | grep "\.tmp$")" ]'

echo "windows files: $failed failed"
[ "$failed" -eq 0 ]
