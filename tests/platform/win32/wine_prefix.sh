#!/usr/bin/env bash
# wine_prefix.sh PREFIX: makes the Wine prefix that the tests of the Windows program share,
# afresh for each test run, so that every run starts from the same Windows: Wine's defaults
# (its Windows version, the code pages of the C.UTF-8 locale), no Mono or Gecko to install,
# window frames drawn by Wine itself, since no window manager runs on Xvfb to draw them, and
# text files opened with notepad, as on every Windows (Wine's defaults leave .txt unassigned).
# Exit status 77 (the tests' skip) when Wine is not installed.
set -u
prefix=$1
for tool in wine wineboot wineserver; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed (scripts/packages.sh installs wine, wine64 and wine32:i386)"
    exit 77
  fi
done
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
wineserver -k 2> /dev/null  # a server left from an earlier run of this prefix
rm -rf "$prefix"
wineboot -i > /dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f > /dev/null 2>&1
wine reg add 'HKCR\.txt' /ve /t REG_SZ /d txtfile /f > /dev/null 2>&1
wineserver -w
[ -d "$prefix/drive_c/windows" ] || { echo "no prefix made in $prefix"; exit 1; }
echo "Wine prefix made in $prefix"
