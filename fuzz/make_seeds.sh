#!/usr/bin/env bash
# Makes seed inputs for the harnesses from real archives and streams, and merges them into the
# corpora of fuzz/corpus/ with libFuzzer's -merge=1: a seed stays when it adds coverage to what
# the corpus has. (fuzz/merge_corpus.sh adds a fuzzer's finds.)
#
#   bash fuzz/make_seeds.sh BUILD BUILD-FUZZ
#
# BUILD holds mksfx (tools/mksfx/mksfx), BUILD-FUZZ the harnesses. The archives come from the
# builder (plain, encrypted, stored, spanned), Info-ZIP zip, 7-Zip and Python's zipfile, each
# also put behind the program with mksfx --from-zip; the streams from zlib (levels, strategies,
# memLevel 1 for tiny blocks) and from the deflated members of those archives.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: make_seeds.sh BUILD BUILD-FUZZ}
fuzzbuild=${2:?usage: make_seeds.sh BUILD BUILD-FUZZ}
mksfx="$build/tools/mksfx/mksfx"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files to pack: text, noise, runs, nothing, a long name, a folder.
mkdir -p "$work/in/Sub Folder"
head -c 2500 README.md > "$work/in/readme.txt"
python3 - "$work/in" <<'EOF'
import os, random, sys
random.seed(11)
folder = sys.argv[1]
open(os.path.join(folder, "noise.bin"), "wb").write(bytes(random.randrange(256) for _ in range(1500)))
open(os.path.join(folder, "runs.dat"), "wb").write(b"".join(bytes([random.randrange(4)]) * random.randrange(1, 40) for _ in range(200)))
open(os.path.join(folder, "empty.txt"), "wb").close()
open(os.path.join(folder, "Read Me Later.txt"), "w").write("Eine Datei mit langem Namen.\r\n" * 20)
open(os.path.join(folder, "Sub Folder", "inner.txt"), "w").write("inner\r\n")
EOF

zips="$work/zips"
sfx="$work/sfx"
mkdir -p "$zips" "$sfx"
(cd "$work/in" && zip -q -9 -r "$zips/infozip.zip" . && zip -q -0 -r "$zips/infozip-stored.zip" . &&
 7z a -bd -bso0 -tzip -mx=9 "$zips/7zip.zip" . && 7z a -bd -bso0 -tzip -mx=1 "$zips/7zip-fast.zip" .)
python3 - "$work/in" "$zips" <<'EOF'
import io, os, sys, zipfile
folder, out = sys.argv[1], sys.argv[2]
def add_all(archive):
    for root, dirs, files in sorted(os.walk(folder)):
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            archive.write(path, os.path.relpath(path, folder))
for name, method in (("python.zip", zipfile.ZIP_DEFLATED), ("python-stored.zip", zipfile.ZIP_STORED)):
    with zipfile.ZipFile(os.path.join(out, name), "w", method) as archive:
        add_all(archive)
# Written to a stream that cannot seek: sizes in data descriptors behind each member.
class Unseekable(io.RawIOBase):
    def __init__(self, file): self.file = file
    def writable(self): return True
    def write(self, data): return self.file.write(data)
with open(os.path.join(out, "python-descriptors.zip"), "wb") as file:
    with zipfile.ZipFile(Unseekable(file), "w", zipfile.ZIP_DEFLATED) as archive:
        add_all(archive)
EOF

inputs=("$work/in/readme.txt" "$work/in/noise.bin" "$work/in/runs.dat" "$work/in/empty.txt"
        "$work/in/Read Me Later.txt" "$work/in/Sub Folder")
# The minimal MS-DOS program in front keeps the seeds small, and their volumes of 43000 bytes
# room for data in the first.
pack() {
  "$mksfx" --windows none "$@"
}
pack -q --title "Seed" "$sfx/builder.exe" "${inputs[@]}"
pack -q --password "geheim" "$sfx/builder-encrypted.exe" "${inputs[@]}"
pack -q --level 0 "$sfx/builder-stored.exe" "${inputs[@]}"
for zip in "$zips"/*.zip; do
  pack -q --from-zip "$zip" "$sfx/from-$(basename "$zip" .zip).exe"
done
# Spanned sets: two volumes, and three with more data.
mkdir -p "$work/span2" "$work/span2pw" "$work/span3"
pack -q --span 43000 "$work/span2/SETUP.EXE" "${inputs[@]}"
pack -q --span 43000 --password "geheim" "$work/span2pw/SETUP.EXE" "${inputs[@]}"
head -c 20000 /dev/urandom > "$work/big.bin"
pack -q --span 43000 --level 0 "$work/span3/SETUP.EXE" "$work/big.bin" "${inputs[@]}"

seeds="$work/seeds"
mkdir -p "$seeds/seek_local_header" "$seeds/inflate" "$seeds/extract_all"
# Harness flags: seek_local_header bit 0 spanned, bit 1 advance past each header; extract_all
# bit 0 Windows 3.1, bit 1 the volumes on floppy drive A:, bit 2 a destination behind.
for exe in "$sfx"/*.exe; do
  name=$(basename "$exe" .exe)
  python3 fuzz/volume_set.py pack --flags 0 "$seeds/seek_local_header/$name" "$exe"
  python3 fuzz/volume_set.py pack --flags 2 "$seeds/seek_local_header/$name-advance" "$exe"
  python3 fuzz/volume_set.py pack "$seeds/extract_all/$name" "$exe"
done
python3 fuzz/volume_set.py pack --flags 1 "$seeds/extract_all/builder-win31" "$sfx/builder.exe"
for set in span2 span2pw span3; do
  python3 fuzz/volume_set.py pack --flags 3 "$seeds/seek_local_header/$set" "$work/$set"/SETUP*.EXE
  python3 fuzz/volume_set.py pack "$seeds/extract_all/$set" "$work/$set"/SETUP*.EXE
  python3 fuzz/volume_set.py pack --flags 2 "$seeds/extract_all/$set-floppy" "$work/$set"/SETUP*.EXE
done
# Destinations that hold something before the walk (fuzz/destination.h): the members' names as
# files, in other case and through short names, folders where files go and files where folders
# go, a read-only file, links among them; once with an archive that asks before replacing.
"$mksfx" -q --confirm-overwrite "$sfx/asking.exe" "${inputs[@]}"
dest_names='freadme.txt\nrNOISE.BIN\ndruns.dat\nfSub Folder\nfREADME~1.TXT'
dest_links='dSub Folder\nlreadme.txt>Sub Folder/inner.txt\nlnoise.bin>gone\nlempty.txt>Sub Folder'
for exe in builder asking; do
  python3 fuzz/volume_set.py pack --dest "$dest_names" "$seeds/extract_all/$exe-dest" "$sfx/$exe.exe"
  python3 fuzz/volume_set.py pack --dest "$dest_links" "$seeds/extract_all/$exe-links" "$sfx/$exe.exe"
done
python3 fuzz/volume_set.py pack --flags 1 --dest "$dest_names" "$seeds/extract_all/asking-dest-win31" "$sfx/asking.exe"
# A spanned set with its last volume missing: the walk asks for it.
python3 fuzz/volume_set.py pack --flags 2 "$seeds/extract_all/span2-floppy-missing" "$work/span2/SETUP.EXE"
python3 fuzz/volume_set.py pack "$seeds/extract_all/span2-missing" "$work/span2/SETUP.EXE"

# Deflate streams: the members of the archives, and zlib's own.
python3 - "$seeds/inflate" "$zips"/*.zip "$sfx/builder.exe" <<'EOF'
import os, random, struct, sys, zlib
out, archives = sys.argv[1], sys.argv[2:]
def members(data):
    at = data.find(b"PK\3\4")
    while at >= 0 and at + 30 <= len(data):
        flags, method = struct.unpack_from("<HH", data, at + 6)
        size = struct.unpack_from("<I", data, at + 18)[0]
        name_length, extra_length = struct.unpack_from("<HH", data, at + 26)
        start = at + 30 + name_length + extra_length
        if method == 8 and not flags & 1:
            # With a data descriptor the size is 0 here: the stream runs to the next header.
            end = start + size if size else data.find(b"PK", start + 1)
            yield data[start:end]
        at = data.find(b"PK\3\4", start)
for archive in archives:
    for i, stream in enumerate(members(open(archive, "rb").read())):
        if stream:
            open(os.path.join(out, f"{os.path.basename(archive)}-{i}"), "wb").write(stream)
random.seed(5)
text = open("README.md", "rb").read()[:6000]
noise = bytes(random.randrange(256) for _ in range(3000))
for data_name, data in (("text", text), ("noise", noise), ("runs", b"ab" * 500 + b"c" * 700)):
    for level in (1, 6, 9):
        for strategy_name, strategy in (("default", zlib.Z_DEFAULT_STRATEGY), ("fixed", zlib.Z_FIXED),
                                        ("huffman", zlib.Z_HUFFMAN_ONLY), ("rle", zlib.Z_RLE)):
            for mem_level in (1, 8):
                z = zlib.compressobj(level, zlib.DEFLATED, -15, mem_level, strategy)
                stream = z.compress(data) + z.flush()
                open(os.path.join(out, f"zlib-{data_name}-{level}-{strategy_name}-m{mem_level}"), "wb").write(stream)
    z = zlib.compressobj(6, zlib.DEFLATED, -15)
    open(os.path.join(out, f"zlib-{data_name}-flushes"), "wb").write(
        b"".join(z.compress(data[i:i + 500]) + z.flush(zlib.Z_FULL_FLUSH) for i in range(0, len(data), 500)) + z.flush())
EOF

for harness in inflate seek_local_header extract_all; do
  binary="$fuzzbuild/fuzz/${harness}_fuzz"
  [ -x "$binary" ] || continue
  corpus="fuzz/corpus/$harness"
  mkdir -p "$corpus"
  "$binary" -merge=1 "$corpus" "$seeds/$harness" > /dev/null 2>&1
  echo "$corpus: $(ls "$corpus" | wc -l) inputs, $(du -b "$corpus" | cut -f1) bytes"
done
