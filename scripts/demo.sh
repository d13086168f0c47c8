#!/usr/bin/env bash
# The project's main job: builds sfx and mksfx, packs a sample into a self-extracting archive
# with mksfx and runs it through the wizard. With a display the wizard opens in a real window;
# without one it runs headless, answered by a script that goes through the pages as a user
# would (typing the password when asked) and keeps a picture of every page.
#
#   bash scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target sfx mksfx

demo=$PWD/build/demo
sfx=build/tools/sfx/sfx
mksfx=build/tools/mksfx/mksfx
password=geheim
rm -rf "$demo"
mkdir -p "$demo"
DEMO_PASSWORD=$password bash scripts/demo_sample.sh "$demo"

# The archive: the ZIP behind the program, a German title and welcome text, and the file to
# open when "Fertig" is pressed.
"$mksfx" -q --title "Beispielarchiv für Kalvero" --intro "@$demo/intro.txt" --run Liesmich.txt \
  --from-zip "$demo/beispiel.zip" "$demo/SETUP.EXE"
echo
"$mksfx" --list "$demo/SETUP.EXE"
echo

# The wizard offers TEMP as the destination: the archive names no folder of its own.
target=$demo/Ausgabe
echo "The member Tresor/Kontodaten.txt is encrypted; its password is: $password"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the wizard in a window (it offers $target; \"Fertig\" opens Liesmich.txt)."
  TEMP=$target "$sfx" --scale 2 "$demo/SETUP.EXE"
  if [ -d "$target" ]; then
    echo
    echo "Files extracted into $target:"
    (cd "$target" && find . -type f | sort | sed 's|^\./|  |')
  else
    echo "Nothing was extracted into $target (another folder was chosen, or the wizard was left)."
  fi
  exit 0
fi

pictures=$demo/bilder
cat > "$demo/wizard.txt" <<SCRIPT
# The user's way through the wizard, a picture of every page and question.
wait Kalvero Selbstentpackendes Archiv
expect Beispielarchiv für Kalvero
shot 1-willkommen.png
click Weiter >
expect Das Archiv wird in den folgenden Ordner entpackt
shot 2-zielordner.png
click Weiter >
expect existiert nicht
shot 3-ordner-erstellen.png
click Ja
expect Bitte warten Sie
shot 4-fortschritt.png
expect ist verschlüsselt
shot 5-kennwort.png
type $password
click OK
expect Entpacken Fertig
shot 6-fertig.png
click Fertig
SCRIPT
echo "No display: running the wizard headless, answered by $demo/wizard.txt."
mkdir -p "$pictures"
# Without a desktop there is nothing to open Liesmich.txt with: the shell only notes the call.
# sfx exits with 0 when every member was written.
(cd "$pictures" && TEMP=$target SFX_SHELL_LAUNCH=0 "$OLDPWD/$sfx" --headless --script "$demo/wizard.txt" "$demo/SETUP.EXE")
echo
echo "Files extracted into $target:"
(cd "$target" && find . -type f | sort | sed 's|^\./|  |')
echo
echo "Pictures of the pages in $pictures:"
(cd "$pictures" && ls -1 ./*.png | sed 's|^\./|  |')
