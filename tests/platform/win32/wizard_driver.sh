#!/usr/bin/env bash
# wizard_driver.sh STEPS SHOTS: drives a Windows program under Wine as a person would, by the
# steps in the file STEPS, on the X display it runs on (under xvfb-run). Pictures go to the
# folder SHOTS. WINEPREFIX names the prefix; SFX_WINDOW_PROBE the window_probe.exe to ask with.
#
# Every step waits for a condition, never for a fixed time, and fails after a timeout:
#   run DIR NAME          start the program NAME in the folder DIR (a host path)
#   window REGEX [SHOT]   a new visible window whose title matches REGEX: focus it and, when
#                         SHOT is given, take a picture of it over the main window once it holds
#                         still; the first one is the program's main window
#   control TEXT          a window or control showing TEXT (asked through window_probe.exe)
#   shot NAME             the main window's picture, once it holds still
#   snap NAME             the main window's picture at once (a page that moves)
#   key KEYS...           keys to the focused window (xdotool key)
#   type TEXT             text typed into it
#   exists PATH           a host file or folder is there
#   ended STATUS          the program has ended, with exit status STATUS
#   stop                  every process of the prefix ended (a program the run opened, say)
# It logs "ok N T: STEP" for each step, T the seconds since the start when the step was done,
# and ends at the first failure with "FAILED N: STEP: why". A step waits at most
# SFX_DRIVER_TIMEOUT seconds (60 unless set).
set -u
steps=$1
shots=$2
mkdir -p "$shots"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 TZ=UTC

program=""   # the process of the program run
main=""      # its main window
known=" "    # every window seen so far
timeout=${SFX_DRIVER_TIMEOUT:-60}
started=$(date +%s%N)

fail() {
  echo "FAILED $number: $step: $1"
  import -window root "$shots/failure.png" 2> /dev/null
  [ -n "$program" ] && kill "$program" 2> /dev/null
  wineserver -k 2> /dev/null
  exit 1
}

# The smallest rectangle around the windows, as WIDTHxHEIGHT+X+Y. Pictures are cut from the
# screen, so that a dialog over the main window shows in it (the server keeps no picture of a
# window's hidden parts).
area() {
  local left=99999 top=99999 right=0 bottom=0 id X Y WIDTH HEIGHT
  for id in "$@"; do
    eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" || continue
    [ "$X" -lt $left ] && left=$X
    [ "$Y" -lt $top ] && top=$Y
    [ $((X + WIDTH)) -gt $right ] && right=$((X + WIDTH))
    [ $((Y + HEIGHT)) -gt $bottom ] && bottom=$((Y + HEIGHT))
  done
  echo "$((right - left))x$((bottom - top))+$left+$top"
}

# The picture of a part of the screen, as a checksum.
picture() {
  import -window root -crop "$1" +repage rgb:- 2> /dev/null | md5sum
}

snap() {
  import -window root -crop "$1" +repage "$shots/$2.png" 2> /dev/null || fail "no picture"
}

# Waits until the windows' picture is the same twice in a row, then saves it as NAME.png.
settle_and_shoot() {
  local name=$1 where last="" now deadline=$((SECONDS + 10))
  shift
  where=$(area "$@")
  while [ $SECONDS -lt $deadline ]; do
    now=$(picture "$where")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.1
  done
  snap "$where" "$name"
}

# Prints a visible window matching the title that was not seen before.
new_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2> /dev/null); do
    case "$known" in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
  done
  return 1
}

number=0
while IFS= read -r step || [ -n "$step" ]; do
  [ -z "$step" ] && continue
  number=$((number + 1))
  read -r verb rest <<< "$step"
  case "$verb" in
    run)
      read -r dir name <<< "$rest"
      cd "$dir" || fail "no folder $dir"
      wine "$name" > "$shots/program.out" 2>&1 &
      program=$!
      ;;
    window)
      read -r regex shot <<< "$rest"
      deadline=$((SECONDS + timeout))
      until id=$(new_window "$regex"); do
        [ $SECONDS -lt $deadline ] || fail "no window"
        sleep 0.1
      done
      known="$known$id "
      [ -z "$main" ] && main=$id
      xdotool windowfocus --sync "$id" 2> /dev/null || fail "window $id takes no focus"
      [ -n "$shot" ] && settle_and_shoot "$shot" "$main" "$id"
      ;;
    control)
      wine "$SFX_WINDOW_PROBE" "$rest" "$timeout" > /dev/null 2>&1 || fail "not shown"
      ;;
    shot)
      [ -n "$main" ] || fail "no main window yet"
      settle_and_shoot "$rest" "$main"
      ;;
    snap)
      [ -n "$main" ] || fail "no main window yet"
      snap "$(area "$main")" "$rest"
      ;;
    key)
      # shellcheck disable=SC2086
      xdotool key --clearmodifiers $rest || fail "xdotool key"
      ;;
    type)
      xdotool type --clearmodifiers --delay 20 "$rest" || fail "xdotool type"
      ;;
    exists)
      deadline=$((SECONDS + timeout))
      until [ -e "$rest" ]; do
        [ $SECONDS -lt $deadline ] || fail "not there"
        sleep 0.01
      done
      ;;
    ended)
      deadline=$((SECONDS + timeout))
      while kill -0 "$program" 2> /dev/null; do
        [ $SECONDS -lt $deadline ] || fail "still running"
        sleep 0.1
      done
      wait "$program"
      status=$?
      program=""
      [ "$status" = "$rest" ] || fail "exit status $status"
      ;;
    stop)
      wineserver -k 2> /dev/null
      ;;
    *)
      fail "unknown step"
      ;;
  esac
  milliseconds=$((($(date +%s%N) - started) / 1000000))
  printf 'ok %d %d.%03d: %s\n' "$number" $((milliseconds / 1000)) $((milliseconds % 1000)) "$step"
done < "$steps"
wineserver -k 2> /dev/null
echo "all steps done"
