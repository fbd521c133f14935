# A wait for something to happen (a display to start, a window or a screen to show)
# looks every 0.1 s, up to this many times: a minute, as a loaded machine with two cores
# and a sanitizer build can take many seconds to start Xvfb or the program.
wait_steps=600

# Starts Xvfb on a display number nobody uses; sets DISPLAY and xvfb_pid.
# Usage: start_xvfb LOGFILE; returns 1 when no display could be started.
# Xvfb picks the number itself (-displayfd) and holds its lock while it does, so two
# test runs started at the same moment never share, or kill, each other's display.
# -noreset: by default the server starts over each time its last client leaves (the
# probe below, a test tool, a program that closed), and a program that connects just
# then is refused and ends with "no display".
start_xvfb() {
  local log=$1 numberfile display=
  numberfile=$(mktemp /tmp/rk77-xvfb-XXXXXX)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberfile" >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq "$wait_steps"); do
    display=$(tr -dc '0-9' <"$numberfile")
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberfile"
  [ -n "$display" ] || return 1
  export DISPLAY=":$display"
  for _ in $(seq "$wait_steps"); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The run's folder as $run, made from the mktemp template TEMPLATE; at exit the program
# ($rk77_pid) and Xvfb ($xvfb_pid) are stopped if they were started, and the folder
# goes. Usage: make_run_folder TEMPLATE
make_run_folder() {
  run=$(mktemp -d "$1")
  xvfb_pid=
  rk77_pid=
  trap end_run EXIT
}
end_run() {
  [ -n "$rk77_pid" ] && kill "$rk77_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$run"
}
