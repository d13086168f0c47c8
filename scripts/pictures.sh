#!/usr/bin/env bash
# Makes the README's pictures in docs/pictures: the wizard's four pages and its five prompts,
# each taken from a headless run of the demo's sample, answered by a script. The runs see their
# folder as drive D: (and a floppy as A:), so that no path of this machine shows in them. Where
# Wine and the Windows build are there, the welcome page of the Windows program under Wine too.
#
#   bash scripts/pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target sfx mksfx

root=$PWD
sfx=$PWD/build/tools/sfx/sfx
mksfx=$PWD/build/tools/mksfx/mksfx
work=$PWD/build/pictures
pictures=$PWD/docs/pictures
rm -rf "$work"
mkdir -p "$work" "$pictures"
bash scripts/demo_sample.sh "$work"
cd "$work"

# Runs sfx on ARCHIVE with the script from stdin, in the current folder; STATUS is the exit
# status the run is to end with (0 every member written, 3 members failed, 4 cancelled).
run() {
  local archive=$1 expected=$2 status=0
  shift 2
  cat > script.txt
  TEMP=$work/Ausgabe SFX_SHELL_LAUNCH=0 "$sfx" --headless --drive "D=$work" "$@" --script script.txt "$archive" ||
    status=$?
  [ "$status" -eq "$expected" ]
}

# The pages, the overwrite question (Liesmich.txt is there already), the abandon question
# (declined) and the password.
"$mksfx" -q --title "Beispielarchiv für Kalvero" --intro @intro.txt --run Liesmich.txt --confirm-overwrite \
  --from-zip beispiel.zip SETUP.EXE
mkdir -p Ausgabe
printf 'alt\r\n' > Ausgabe/Liesmich.txt
run SETUP.EXE 0 <<SCRIPT
wait Kalvero Selbstentpackendes Archiv
expect Beispielarchiv für Kalvero
shot $pictures/welcome.png
click Weiter >
expect Das Archiv wird in den folgenden Ordner entpackt
shot $pictures/folder.png
click Weiter >
expect existiert bereits
shot $pictures/overwrite.png
click Ja zu Allem
expect Rauschen.bin
shot $pictures/progress.png
click Abbrechen
expect Das Archiv ist noch nicht völlig entpackt
shot $pictures/abandon.png
click Weiter
expect ist verschlüsselt
shot $pictures/password.png
type geheim
click OK
expect Entpacken Fertig
shot $pictures/finished.png
click Fertig
SCRIPT

# A spanned set with its second volume missing: on a floppy the disk prompt, elsewhere the
# part-location dialog. Both are declined. Volumes of 50000 bytes take the MS-DOS program.
mkdir -p Diskette
"$mksfx" -q --title "Beispielarchiv für Kalvero" --intro @intro.txt --span 50000 --windows none \
  --from-zip beispiel.zip Diskette/SETUP.EXE
rm Diskette/SETUP2.EXE
(cd Diskette && run SETUP.EXE 4 --drive "A=$work/Diskette" <<SCRIPT
on Nochmals versuchen -> click Nein
wait Kalvero Selbstentpackendes Archiv
click Weiter >
expect Das Archiv wird in den folgenden Ordner entpackt
click Weiter >
expect Bitte legen Sie Datenträger 2 in Laufwerk A: ein
shot $pictures/disk.png
click Abbrechen
SCRIPT
)
rm -rf Ausgabe
run Diskette/SETUP.EXE 3 <<SCRIPT
on existiert nicht -> click Ja
on Nochmals versuchen -> click Nein
wait Kalvero Selbstentpackendes Archiv
click Weiter >
expect Das Archiv wird in den folgenden Ordner entpackt
click Weiter >
expect Bitte geben Sie den Standort von Teil 2 des Archivs an
shot $pictures/part.png
click Abbrechen
expect Entpacken Fertig
click Fertig
SCRIPT

# The Windows program's welcome page under Wine on Xvfb, driven as the tests drive it.
probe=$root/build/tools/winstub/i686/window_probe.exe
if command -v wine > /dev/null && command -v xvfb-run > /dev/null && [ -f "$probe" ]; then
  tests=$root/tests/platform/win32
  bash "$tests/wine_prefix.sh" "$work/wine-prefix" > /dev/null
  mkdir -p "$work/wine-prefix/drive_c/Beispiel"
  "$mksfx" -q --title "Beispielarchiv für Kalvero" --intro @intro.txt --run Liesmich.txt \
    --from-zip beispiel.zip "$work/wine-prefix/drive_c/Beispiel/SETUP.EXE"
  printf '%s\n' "run $work/wine-prefix/drive_c/Beispiel SETUP.EXE" \
    'window ^Kalvero.Selbstentpackendes.Archiv$' 'control Weiter >' 'shot windows' \
    'key Escape' 'ended 1' > wine-steps.txt
  WINEPREFIX=$work/wine-prefix SFX_WINDOW_PROBE=$probe xvfb-run -a -s '-screen 0 800x600x24' \
    bash "$tests/wizard_driver.sh" "$PWD/wine-steps.txt" "$work/wine" > /dev/null
  cp "$work/wine/windows.png" "$pictures/windows.png"
fi

echo "Pictures in $pictures:"
ls -1 "$pictures"
