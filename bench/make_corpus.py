#!/usr/bin/env python3
"""Deterministic input data for the packing and extraction benchmarks.

    python3 bench/make_corpus.py OUTDIR                 # the corpus tree
    python3 bench/make_corpus.py --large FILE [--size BYTES]   # one large file of mixed data
    python3 bench/make_corpus.py --tiny OUTDIR          # 50,000 files of 0..2 KB

OUTDIR: a folder that does not exist yet or is empty. The script fills it with the corpus:
about 230 MB in some 5,000 files from 1 KB to 40 MB, in nested folders up to four deep, of
five kinds: prose-like text, C-like source, binary records, data that is already compressed
(zlib streams) and random bytes. Every file has the modification time 2024-01-02 03:04:06
(local time), so archives made from the tree are the same from run to run.

--large FILE writes one file of BYTES bytes (default 1 GiB, at least 1 MiB) made of pieces
of 256 KiB to 8 MiB of the same five kinds, in a shuffled order.

--tiny OUTDIR fills OUTDIR with 50,000 files of 0 to 2 KB (sizes evenly spread) in 500
folders of 100 each, of the same kinds but random bytes: the cost per member.

All are deterministic: the same Python 3 version gives the same bytes on every machine
(the generator is random.Random with a fixed seed; only the standard library is used). The
script prints one line with the number of files and bytes written. Exit status 0, or 1 with
a message on stderr.
"""

import argparse
import os
import random
import sys
import time
import zlib

SEED = 20240102
MTIME = time.mktime((2024, 1, 2, 3, 4, 6, 0, 0, -1))
POOL_BYTES = 8 << 20  # each compressible kind is cut from a pool of this size

WORDS = (
    "the of and to in is that it for was on are as with his they at be this from have or by one "
    "had not but what all were when we there can an your which their said if do will each about "
    "how up out them then she many some so these would other into has more her two like him see "
    "time could no make than first been its who now people my made over did down only way find "
    "use may water long little very after words called just where most know get through back "
    "much before go good new write our used me man too any day same right look think also around "
    "another came come work three word must because does part even place well such here take why "
    "things help put years different away again off went old number great tell men say small "
    "every found still between name should home big give air line set own under read last never "
    "us left end along while might next sound below saw something thought both few those always "
    "looked show large often together asked house world going want school important until form "
    "food keep children feet land side without boy once animals life enough took sometimes four "
    "head above kind began almost live page got earth need far hand high year mother light "
    "Diskette Laufwerk entpacken Verzeichnis Datei Programm Installation Fenster Einstellungen"
).split()

IDENTIFIERS = (
    "buffer length offset count index value result status handle window table entry header "
    "record block stream input output state flags mode size limit first last next prev node "
    "list item key data text name path file volume member archive crc bits code level chunk"
).split()


def text_pool(rng):
    weights = [1.0 / (rank + 1) for rank in range(len(WORDS))]
    parts = []
    total = 0
    while total < POOL_BYTES:
        line_words = rng.choices(WORDS, weights, k=12)
        line = " ".join(line_words)
        line = line[0].upper() + line[1:] + (".\n" if rng.random() < 0.3 else ",\n")
        parts.append(line)
        total += len(line)
    return "".join(parts).encode("latin-1")[:POOL_BYTES]


def source_pool(rng):
    parts = []
    total = 0
    types = ["int", "uint32_t", "size_t", "char*", "bool", "double"]
    while total < POOL_BYTES:
        name = "_".join(rng.choices(IDENTIFIERS, k=2))
        args = ", ".join("%s %s" % (rng.choice(types), rng.choice(IDENTIFIERS)) for _ in range(rng.randint(0, 4)))
        body = []
        for _ in range(rng.randint(2, 12)):
            a, b, c = rng.choices(IDENTIFIERS, k=3)
            form = rng.randint(0, 3)
            if form == 0:
                body.append("    %s = %s + %d;\n" % (a, b, rng.randint(0, 4096)))
            elif form == 1:
                body.append("    if (%s < %s) return %s;\n" % (a, b, c))
            elif form == 2:
                body.append("    for (size_t i = 0; i < %s; ++i) %s[i] = %s[i];\n" % (a, b, c))
            else:
                body.append("    %s(%s, %s);\n" % ("_".join((a, b)), c, rng.randint(0, 99)))
        function = "static %s %s(%s) {\n%s}\n\n" % (rng.choice(types), name, args, "".join(body))
        parts.append(function)
        total += len(function)
    return "".join(parts).encode("ascii")[:POOL_BYTES]


def binary_pool(rng):
    # Fixed-size records: ascending keys, small enums, rounded amounts, dates, some noise.
    out = bytearray()
    key = 0
    while len(out) < POOL_BYTES:
        key += rng.randint(1, 9)
        record = bytearray()
        record += key.to_bytes(4, "little")
        record += bytes((rng.randint(0, 5), rng.randint(0, 2)))
        record += (rng.randint(0, 2000) * 25).to_bytes(4, "little")
        record += (20240000 + rng.randint(101, 1231)).to_bytes(4, "little")
        record += rng.randbytes(rng.randint(0, 4))
        record += b"\0" * (20 - len(record) % 20)
        out += record
    return bytes(out[:POOL_BYTES])


def compressed_pool(rng, text):
    out = bytearray()
    while len(out) < POOL_BYTES:
        start = rng.randrange(len(text) - 65536)
        out += zlib.compress(text[start:start + 65536], 9)
    return bytes(out[:POOL_BYTES])


class Kinds:
    """Makes bytes of each kind: compressible kinds as slices of their pools."""

    NAMES = ("text", "source", "binary", "compressed", "random")
    EXTENSIONS = {"text": ".txt", "source": ".c", "binary": ".dat", "compressed": ".gz", "random": ".bin"}

    def __init__(self, rng):
        self.rng = rng
        text = text_pool(rng)
        self.pools = {
            "text": text,
            "source": source_pool(rng),
            "binary": binary_pool(rng),
            "compressed": compressed_pool(rng, text),
        }

    def make(self, kind, size):
        if kind == "random":
            return self.rng.randbytes(size)
        pool = self.pools[kind]
        out = bytearray()
        while len(out) < size:
            piece = min(size - len(out), self.rng.randint(64 << 10, 1 << 20))
            start = self.rng.randrange(len(pool) - piece + 1)
            out += pool[start:start + piece]
        return bytes(out)


def file_sizes(rng):
    # Mostly small files, a long tail of larger ones, and a few of tens of MB.
    sizes = []
    for _ in range(5000):
        exponent = rng.random() ** 3 * 2.6  # 1 KB .. 400 KB, most of them a few KB
        sizes.append(max(1024, int(1024 * 10 ** exponent)))
    sizes += [3 << 20, 5 << 20, 8 << 20, 12 << 20, 24 << 20, 40 << 20]
    rng.shuffle(sizes)
    return sizes


def folder_names(rng, count):
    folders = [""]
    while len(folders) < count:
        parent = rng.choice(folders)
        if parent.count("/") >= 3:
            continue
        folders.append(parent + "dir%03d/" % len(folders))
    return folders


def make_corpus(outdir):
    if os.path.exists(outdir) and os.listdir(outdir):
        raise SystemExit("make_corpus.py: %s is not empty" % outdir)
    rng = random.Random(SEED)
    kinds = Kinds(rng)
    folders = folder_names(rng, 120)
    weights = (40, 15, 25, 10, 10)
    total = 0
    sizes = file_sizes(rng)
    made = set()
    for number, size in enumerate(sizes):
        kind = rng.choices(Kinds.NAMES, weights)[0]
        folder = os.path.join(outdir, rng.choice(folders))
        if folder not in made:
            os.makedirs(folder, exist_ok=True)
            made.add(folder)
        path = os.path.join(folder, "f%05d%s" % (number, Kinds.EXTENSIONS[kind]))
        with open(path, "wb") as f:
            f.write(kinds.make(kind, size))
        os.utime(path, (MTIME, MTIME))
        total += size
    for folder in sorted(made, key=len, reverse=True):
        os.utime(folder, (MTIME, MTIME))
    print("%s: %d files, %d bytes" % (outdir, len(sizes), total))


def make_tiny(outdir, files=50000, folders=500):
    if os.path.exists(outdir) and os.listdir(outdir):
        raise SystemExit("make_corpus.py: %s is not empty" % outdir)
    rng = random.Random(SEED + 2)
    kinds = Kinds(rng)
    weights = (40, 25, 25, 10, 0)
    total = 0
    for number in range(files):
        folder = os.path.join(outdir, "dir%03d" % (number % folders))
        os.makedirs(folder, exist_ok=True)
        kind = rng.choices(Kinds.NAMES, weights)[0]
        size = rng.randint(0, 2048)
        path = os.path.join(folder, "f%05d%s" % (number, Kinds.EXTENSIONS[kind]))
        with open(path, "wb") as f:
            f.write(kinds.make(kind, size))
        os.utime(path, (MTIME, MTIME))
        total += size
    for number in range(folders):
        os.utime(os.path.join(outdir, "dir%03d" % number), (MTIME, MTIME))
    print("%s: %d files, %d bytes" % (outdir, files, total))


def make_large(path, size):
    if size < (1 << 20):
        raise SystemExit("make_corpus.py: --size must be at least 1 MiB")
    rng = random.Random(SEED + 1)
    kinds = Kinds(rng)
    weights = (35, 15, 30, 10, 10)
    written = 0
    with open(path, "wb") as f:
        while written < size:
            kind = rng.choices(Kinds.NAMES, weights)[0]
            piece = min(size - written, rng.randint(256 << 10, 8 << 20))
            f.write(kinds.make(kind, piece))
            written += piece
    os.utime(path, (MTIME, MTIME))
    print("%s: 1 file, %d bytes" % (path, written))


def main():
    parser = argparse.ArgumentParser(description="Deterministic benchmark input (see the top of the script).")
    parser.add_argument("outdir", nargs="?", help="folder to fill with the corpus")
    parser.add_argument("--large", metavar="FILE", help="write one large file of mixed data instead")
    parser.add_argument("--size", type=int, default=1 << 30, help="size of the --large file in bytes")
    parser.add_argument("--tiny", metavar="OUTDIR", help="fill OUTDIR with 50,000 tiny files instead")
    args = parser.parse_args()
    if [args.outdir, args.large, args.tiny].count(None) != 2:
        parser.error("give one of OUTDIR, --large FILE and --tiny OUTDIR")
    try:
        if args.large:
            make_large(args.large, args.size)
        elif args.tiny:
            make_tiny(args.tiny)
        else:
            make_corpus(args.outdir)
    except OSError as e:
        print("make_corpus.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
