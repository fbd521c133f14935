#!/usr/bin/env bash
# Prints a table and a plot from the headless program through a print server of its
# own with a PDF queue, and checks what the queue received and made:
#   - the document the server kept for the table job is exactly the table's lines,
#     as the same command writes them to a file: destination;
#   - each print ends with a message naming the printer and the job's number;
#   - the plot's page, rasterized, is the screen pixel for pixel at 4:3;
#   - a missing, a stopped and a closed printer and an unset default
#     each give a message box that names the destination, and make no job.
# Exits 77 (CTest's skip) when no print server can be started here.
#
# Usage: cups_e2e.sh RK77 SOURCE_DIR
set -euo pipefail
rk77=$(realpath "$1") source=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
export PATH="$PATH:/usr/sbin:/sbin"

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  if [ -f "${work:-/nonexistent}/log/error_log" ]; then
    echo "---- last lines of the print server's log ----"
    grep -E '^[EW] ' "$work/log/error_log" | tail -20 || true
  fi
  exit 1
}

command -v cupsd >/dev/null || skip "no cupsd (Debian package cups)"
for tool in lpadmin lpstat cupsdisable pdftoppm pdfinfo; do
  command -v "$tool" >/dev/null || skip "no $tool (Debian packages cups-client, poppler-utils)"
done
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || skip "no PDF queue driver (Debian package printer-driver-cups-pdf)"
# The PDF backend writes as the job's user and must be started by a server that runs
# as root; a server started by another user cannot run it.
[ "$(id -u)" -eq 0 ] || skip "the PDF queue needs a print server started as root"

# Where the PDF backend puts its files: its Out setting, ${HOME}/PDF by default.
user=$(id -un)
home=$(getent passwd "$user" | cut -d: -f6)
out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -1)
out=${out:-'${HOME}/PDF'}
out=${out//'${HOME}'/$home}
out=${out//'${USER}'/$user}

# One run at a time on this machine: runs share the backend's output folder, and name
# their files alike (TITLE-job_N.pdf). Several builds' test runs at once queue here, so
# the wait is long; the test's own limit in CTest is longer still.
exec 9>/tmp/rk77-print-e2e.lock
flock -w 150 9 || fail "another print test run holds /tmp/rk77-print-e2e.lock"

work=$(mktemp -d /tmp/rk77-print.XXXXXX)
cupsdPid=
made=()
cleanup() {
  [ -n "$cupsdPid" ] && kill "$cupsdPid" 2>/dev/null && wait "$cupsdPid" 2>/dev/null
  for f in "${made[@]}"; do rm -f "$f"; done
  rm -rf "$work"
}
trap cleanup EXIT
# The server runs its filters as user lp, which must reach the spool folder.
chmod 755 "$work"
mkdir -p "$work/conf" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/home"

cat >"$work/conf/cupsd.conf" <<EOF
Listen $work/cups.sock
LogLevel info
Browsing Off
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$work/conf/cups-files.conf" <<EOF
ServerRoot $work/conf
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
EOF

# The server and what it starts must not hold the lock after the run (a server left
# behind by a killed run would hold it for good).
cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" >"$work/log/cupsd.out" 2>&1 9>&- &
cupsdPid=$!
export CUPS_SERVER=$work/cups.sock
# The program and the tools see only this server: no user defaults, no LPDEST.
unset LPDEST PRINTER RK77_PRINTER
export HOME=$work/home
for _ in $(seq 50); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$cupsdPid" 2>/dev/null || break
  sleep 0.2
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null | tail -10
  skip "the print server could not be started"
fi

lpadmin -p RK77PDF -E -v cups-pdf:/ -P "$ppd" 2>/dev/null || fail "cannot add the PDF queue"
for queue in HALTED CLOSED; do
  lpadmin -p $queue -E -v cups-pdf:/ -P "$ppd" 2>/dev/null || fail "cannot add queue $queue"
done
cupsdisable HALTED
cupsreject CLOSED

# --- The program's runs ---
run=$work/run
mkdir -p "$run/DATA"
cp "$source/samples/OFFICE.MEM" "$run/DATA/"
printf 'DATA\\\r\n' >"$run/rk77.prm"
cat >"$run/table.script" <<'EOF'
key alt-f
key enter
key enter
key esc
key alt-e
key down
key down
key enter
shot printed
EOF
cat >"$run/plot.script" <<'EOF'
key alt-f
key enter
key enter
shot graph
key esc
key alt-f
key down
key down
key down
key down
key enter
shot printed
EOF
cat >"$run/figure.script" <<'EOF'
key alt-f
key enter
key enter
key esc
key alt-e
key up
key enter
shot printed
EOF
program() { # SHOTS SCRIPT, with RK77_PRINTER as the caller sets it
  local status=0
  (cd "$run" && "$rk77" --headless --script "$2" --shots "$1" >/dev/null 2>"$1.err") || status=$?
  [ "$status" -eq 3 ] || fail "the program ended with status $status: $(cat "$1.err")"
}
touch "$work/start"

# Failures first, while no default destination is set: each a message box naming the
# destination, and no job.
check_message() { # DESTINATION TEXT
  local shots=$run/fail-${1:-default}
  if [ -n "$1" ]; then
    RK77_PRINTER=$1 program "$shots" "$run/plot.script"
  else
    program "$shots" "$run/plot.script"
  fi
  grep -qF "$2" "$shots/printed.txt" || {
    cat "$shots/printed.txt"
    fail "no message \"$2\" for destination '${1:-default}'"
  }
}
check_message "" "Unable to print - no default printer is set"
check_message NOSUCH "Unable to print to NOSUCH - no such printer."
check_message HALTED "Unable to print to HALTED - the printer is stopped."
check_message CLOSED "Unable to print to CLOSED - the printer is not accepting jobs."

# The table (job 1): what Print Tabular writes to a file is what the queue must receive.
RK77_PRINTER=file:$run/table.txt program "$run/table-file" "$run/table.script"
head -1 "$run/table.txt" | grep -q '^Tabular Data for - OFFICE.MEM' ||
  fail "Print Tabular wrote no table to a file: destination"
RK77_PRINTER=RK77PDF program "$run/table-cups" "$run/table.script"
if grep -q "Unable to print" "$run/table-cups/printed.txt"; then
  fail "Print Tabular failed: $(grep -o 'Unable to print[^║]*' "$run/table-cups/printed.txt")"
fi
grep -qF "Sent to printer RK77PDF as job 1." "$run/table-cups/printed.txt" ||
  fail "Print Tabular did not say where the job went: $(cat "$run/table-cups/printed.txt")"

# The plot (job 2), to the server's default destination (no RK77_PRINTER).
lpadmin -d RK77PDF
program "$run/plot" "$run/plot.script"
if grep -q "Unable to print" "$run/plot/printed.txt"; then
  fail "Print Plot failed: $(grep -o 'Unable to print[^║]*' "$run/plot/printed.txt")"
fi
grep -qF "Sent to printer RK77PDF as job 2." "$run/plot/printed.txt" ||
  fail "Print Plot did not say where the job went: $(cat "$run/plot/printed.txt")"

# The report figure (job 3): a vector PDF, to the default destination as well.
program "$run/figure" "$run/figure.script"
grep -qF "Sent to printer RK77PDF as job 3." "$run/figure/printed.txt" ||
  fail "Print Figure did not say where the job went: $(cat "$run/figure/printed.txt")"

# --- What the queue received and made ---
# Every job completed, asked by number: an empty list of waiting jobs is also what a
# server that did not answer gives. Then every file whole: the backend names them
# TITLE-job_N.pdf, and a file still being written does not read as a PDF yet.
done_jobs() { lpstat -W completed -o RK77PDF 2>/dev/null | grep -c -E "^RK77PDF-(1|2|3) " || true; }
for _ in $(seq 300); do
  [ "$(done_jobs)" -eq 3 ] && break
  sleep 0.2
done
[ "$(done_jobs)" -eq 3 ] ||
  fail "jobs not completed within 60 s: $(lpstat -W all -o 2>&1 | tr '\n' ';')"
whole() { # the three PDFs of this run, each readable whole
  local n=0 f
  for f in "$out"/*-job_1.pdf "$out"/*-job_2.pdf "$out"/*-job_3.pdf; do
    [ -f "$f" ] && [ "$f" -nt "$work/start" ] && pdfinfo "$f" >/dev/null 2>&1 && n=$((n + 1))
  done
  [ "$n" -eq 3 ]
}
for _ in $(seq 100); do
  whole && break
  sleep 0.2
done
mapfile -t made < <(find "$out" -maxdepth 1 \( -name '*-job_1.pdf' -o -name '*-job_2.pdf' \
  -o -name '*-job_3.pdf' \) -newer "$work/start" 2>/dev/null)
whole && [ "${#made[@]}" -eq 3 ] ||
  fail "expected the PDFs of jobs 1 to 3 in $out, found ${#made[@]}: ${made[*]}"
plotPdf= tablePdf= figurePdf=
for f in "${made[@]}"; do
  if pdfinfo "$f" | grep -q '^Title: *(\?RK77 Plot'; then
    plotPdf=$f
  elif pdfinfo "$f" | grep -q '^Title: *(\?RK77 Figure'; then
    figurePdf=$f
  else
    tablePdf=$f
  fi
done
[ -n "$figurePdf" ] || fail "no figure PDF among ${made[*]}"
# Vectors: the figure's document as the server keeps it holds no picture and its
# texts are text (the queue's own filters may make a picture of any page).
[ "$(pdfimages -list "$work/spool/d00003-001" | tail -n +3 | wc -l)" -eq 0 ] ||
  fail "the figure was sent as a picture, not vectors"
pdftotext "$work/spool/d00003-001" - | grep -q "Frequency" || fail "the figure's texts are not text"
head -c 5 "$work/spool/d00003-001" | grep -q '%PDF-' || fail "the figure job's document is not a PDF"
[ -n "$plotPdf" ] && [ -n "$tablePdf" ] || fail "no plot and table PDF among ${made[*]}"
pdfinfo "$tablePdf" | grep -q '^Pages: *[1-9]' || fail "the table PDF has no page"
pdfinfo "$plotPdf" | grep -q '^Pages: *1$' || fail "the plot PDF is not one page"

# Job 1 is the table: its document, as the server kept it.
cmp "$work/spool/d00001-001" "$run/table.txt" ||
  fail "the table job's document differs from the table's lines"
head -c 5 "$work/spool/d00002-001" | grep -q '%PDF-' || fail "the plot job's document is not a PDF"
[ ! -e "$work/spool/d00004-001" ] || fail "a failed print made a job"

pdftoppm -r 150 -gray "$plotPdf" >"$work/plot.pgm"
python3 "$here/check_picture.py" "$run/plot/graph.png" "$work/plot.pgm" ||
  fail "the printed plot is not the screen"
echo "PASS: table, plot and figure printed through the PDF queue"
