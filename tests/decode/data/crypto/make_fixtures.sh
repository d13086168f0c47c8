#!/bin/sh
# Rebuilds the encrypted archives that the password tests read. Both hold one stored member,
# plain.txt, under the password SECRET: zipcrypto_7z.zip from 7-Zip (check byte: high byte of
# the CRC-32), zip_p.zip from Info-ZIP zip (data descriptor flag set; check byte: high byte of
# the DOS modification time). The encryption headers are random, so after a rebuild check that
# the wrong passwords listed in traditional_crypto_test.cpp are still rejected.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
printf 'Legen Sie eine formatierte Diskette in das Diskettenlaufwerk ein.\r\n' > "$work/plain.txt"
touch -t 202106151054.14 "$work/plain.txt"
rm -f zipcrypto_7z.zip zip_p.zip
(cd "$work" && 7z a -tzip -mem=ZipCrypto -mx=0 -pSECRET zipcrypto_7z.zip plain.txt > /dev/null)
(cd "$work" && zip -q -0 -P SECRET zip_p.zip plain.txt)
cp "$work/zipcrypto_7z.zip" "$work/zip_p.zip" "$work/plain.txt" .
rm -rf "$work"
