#!/usr/bin/env bash
# wine_run.sh PREFIX PROGRAM: runs a Windows console program under Wine in the tests' prefix, on
# a display of its own (xvfb-run, from :150 on, apart from the other tests' displays), in a
# scratch folder of the prefix's drive C:, and exits with its status; 77 (the tests' skip) when
# Wine or Xvfb is not installed.
set -u
prefix=$1
program=$2
for tool in wine wineserver xvfb-run; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed (scripts/packages.sh installs wine, wine64, wine32:i386 and xvfb)"
    exit 77
  fi
done
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 TZ=UTC
scratch="$prefix/drive_c/$(basename "$(dirname "$program")")-$(basename "$program" .exe)"
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
xvfb-run -a -n 150 wine "$program" 2>&1 | grep -v "^X connection to"
status=${PIPESTATUS[0]}
wineserver -k 2> /dev/null
exit "$status"
