#!/usr/bin/env bash
# Runs window tests under a real window manager: an Xvfb screen of the given size with openbox on it, the
# test program on the X platform. Usage: run_under_window_manager.sh TEST_PROGRAM SIZE [GTEST_FILTER]
# (SIZE as 1280x1024). Exits 77, which CTest counts as skipped, when Xvfb or openbox is not installed.
set -uo pipefail
program=$1
size=$2
filter=${3:-*}
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  echo "run_under_window_manager: skipped, Xvfb and openbox are needed"
  exit 77
fi
work=$(mktemp -d)
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "run_under_window_manager: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1
# The libraries of the X platform keep some memory to the end (D-Bus, fonts): not the program's leaks.
printf 'leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libxcb\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The window manager frames, places and maps the windows on its own time, which a loaded machine can
# stretch past a test's wait. A test that fails is run once more, alone, and named: it passes only if it
# passes then; the first failure's output stays in the log above.
QT_QPA_PLATFORM=xcb "$program" --gtest_filter="$filter" 2>&1 | tee "$work/first.log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0
# A program that did not come to its end (a crash, a sanitizer's report) is not run again.
grep -q '^\[==========\] .* ran\.' "$work/first.log" || exit "$status"
failed=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$work/first.log" | grep -v '^[0-9]*$' | sort -u | paste -sd: -)
if [ -z "$failed" ]; then
  exit "$status"
fi
echo "run_under_window_manager: failed under the window manager, run once more alone: $failed"
QT_QPA_PLATFORM=xcb "$program" --gtest_filter="$failed"
