#!/usr/bin/env bash
# Makes the sample of the demo and the pictures in FOLDER: a few files and folders in
# FOLDER/Beispiel and FOLDER/beispiel.zip, packed by Info-ZIP zip with one member deflated, one
# stored and one encrypted (password: see DEMO_PASSWORD), and the welcome text in FOLDER/intro.txt.
#
#   bash scripts/demo_sample.sh FOLDER
set -euo pipefail

folder=${1:?usage: demo_sample.sh FOLDER}
password=${DEMO_PASSWORD:-geheim}

rm -rf "$folder/Beispiel" "$folder/beispiel.zip"
mkdir -p "$folder/Beispiel/Briefe" "$folder/Beispiel/Bilder" "$folder/Beispiel/Tresor"
cd "$folder/Beispiel"

printf 'Willkommen!\r\n\r\nDieses Archiv wurde mit mksfx gebaut und von sfx entpackt.\r\n' > Liesmich.txt
for i in $(seq 1 300); do
  printf 'Zeile %d: Sehr geehrte Damen und Herren, hiermit laden wir Sie herzlich ein.\r\n' "$i"
done > Briefe/Einladung.txt
printf 'Einladung.txt - die Einladung zum Sommerfest\r\n' > "Briefe/Übersicht.txt"
# Bytes that do not compress (the same every time), stored as zip -0 asks.
python3 -c 'import random, sys; random.seed(7); sys.stdout.buffer.write(random.randbytes(60000))' > Bilder/Rauschen.bin
printf 'Kontonummer 1234 5678 90\r\n' > Tresor/Kontodaten.txt

zip -q -X -r ../beispiel.zip Liesmich.txt Briefe
zip -q -X -0 ../beispiel.zip Bilder/Rauschen.bin
zip -q -X -P "$password" ../beispiel.zip Tresor/Kontodaten.txt

cat > ../intro.txt <<'TEXT'
Dieses Beispielarchiv enthält ein paar Dateien in Ordnern: einen Brief, eine Übersicht, ein Bild aus Rauschen und eine verschlüsselte Datei im Tresor.

Klicken Sie auf 'Weiter', um den Zielordner zu wählen.
TEXT
