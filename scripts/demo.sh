#!/usr/bin/env bash
# Builds the archive builder, packs a small sample folder into a self-extracting archive and
# lists what the archive holds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target mksfx

out=build/demo
rm -rf "$out"
mkdir -p "$out/Beispiel/Unterordner"
printf 'Willkommen!\r\nDiese Datei wurde entpackt.\r\n' > "$out/Beispiel/Liesmich.txt"
seq 1 20000 > "$out/Beispiel/Unterordner/Zahlen.txt"
head -c 4096 /dev/urandom > "$out/Beispiel/Unterordner/Zufall.bin"

build/tools/mksfx/mksfx \
  --title "Beispielarchiv" \
  --intro "Dieses Archiv enthält ein paar Beispieldateien.
Klicken Sie 'Weiter', um fortzufahren." \
  --folder 'C:\BEISPIEL' \
  --run 'Liesmich.txt' \
  "$out/SETUP.EXE" "$out/Beispiel"

build/tools/mksfx/mksfx --list "$out/SETUP.EXE"
