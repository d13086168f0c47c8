#!/usr/bin/env python3
"""Converts volume files to the fuzz input layout of fuzz/volume_set.h and back.

  volume_set.py pack [--raw] [--flags N] [--dest TEXT] OUTPUT VOLUME...
                                     volume files (SETUP.EXE first) to one input
  volume_set.py unpack [--dest] INPUT FOLDER
                                     one input to SETUP.EXE, SETUP2.EXE, ... in FOLDER

--dest is extract_all_fuzz's destination (fuzz/destination.h): its entries, one a line, behind
the volumes with their length in the last byte, and harness flag 4. unpack --dest takes it off
again and prints it.
"""
import argparse
import os
import struct
import sys

HEAD_SIZE = 7
NUMBER_AT = 0x1E0
CARRIED_AT = 8752
FIRST_DATA_AT = 0xA500
CONTINUATION_DATA_AT = 8756
MOST_VOLUMES = 4


def volume_part(data: bytes, first: bool) -> bytes:
    """The head and the data of one volume file, as the harness lays them out again."""
    data_at = FIRST_DATA_AT if first else CONTINUATION_DATA_AT
    if len(data) < data_at:
        raise ValueError(f"a {'first' if first else 'continuation'} volume of {len(data)} bytes "
                         f"ends before its data at {data_at}")
    head = data[NUMBER_AT:NUMBER_AT + 3] + data[CARRIED_AT:CARRIED_AT + 4]
    return head + data[data_at:]


def pack(volumes, raw: bool, flags: int, dest: bytes = b"") -> bytes:
    if not 1 <= len(volumes) <= MOST_VOLUMES:
        raise ValueError(f"1 to {MOST_VOLUMES} volumes, not {len(volumes)}")
    parts = [v if raw else volume_part(v, i == 0) for i, v in enumerate(volumes)]
    out = bytearray([(len(parts) - 1) | (4 if raw else 0) | ((flags & 0x1F) << 3)])
    for i, part in enumerate(parts):
        if i + 1 < len(parts):
            if len(part) > 0xFFFF:
                raise ValueError(f"volume {i + 1} takes {len(part)} bytes, more than a length field holds")
            out += struct.pack("<H", len(part))
        out += part
    if dest:
        if len(dest) > 0xFF:
            raise ValueError(f"a destination of {len(dest)} bytes, more than its length byte holds")
        out[0] |= 4 << 3
        out += dest + bytes([len(dest)])
    return bytes(out)


def lay_out(part: bytes, first: bool) -> bytes:
    head = part[:HEAD_SIZE].ljust(HEAD_SIZE, b"\0")
    data_at = FIRST_DATA_AT if first else CONTINUATION_DATA_AT
    file = bytearray(data_at) + part[HEAD_SIZE:]
    file[NUMBER_AT:NUMBER_AT + 3] = head[:3]
    file[CARRIED_AT:CARRIED_AT + 4] = head[3:]
    return bytes(file)


def unpack(data: bytes):
    if not data:
        return []
    count = (data[0] & 3) + 1
    raw = bool(data[0] & 4)
    at = 1
    files = []
    for volume in range(count):
        length = len(data) - at
        if volume + 1 < count:
            given = struct.unpack("<H", data[at:at + 2])[0] if at + 2 <= len(data) else 0
            at = min(at + 2, len(data))
            length = min(given, len(data) - at)
        part = data[at:at + length]
        files.append(part if raw else lay_out(part, volume == 0))
        at += length
    return files


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    packing = commands.add_parser("pack")
    packing.add_argument("--raw", action="store_true", help="volumes as they stand, no heads")
    packing.add_argument("--flags", type=int, default=0, help="the harness's flags (bits 3-7 of byte 0)")
    packing.add_argument("--dest", default="", help="extract_all: the destination's entries, '\\n' between them")
    packing.add_argument("output")
    packing.add_argument("volumes", nargs="+")
    unpacking = commands.add_parser("unpack")
    unpacking.add_argument("--dest", action="store_true", help="extract_all: take the destination off")
    unpacking.add_argument("input")
    unpacking.add_argument("folder")
    args = parser.parse_args()
    try:
        if args.command == "pack":
            volumes = [open(path, "rb").read() for path in args.volumes]
            dest = args.dest.replace("\\n", "\n").encode()
            with open(args.output, "wb") as out:
                out.write(pack(volumes, args.raw, args.flags, dest))
        else:
            os.makedirs(args.folder, exist_ok=True)
            data = open(args.input, "rb").read()
            if args.dest and data and data[0] >> 3 & 4 and len(data) >= 2:
                length = min(data[-1], len(data) - 2)
                print(data[len(data) - 1 - length:-1].decode(errors="replace"))
                data = data[:len(data) - 1 - length]
            for i, file in enumerate(unpack(data)):
                name = "SETUP.EXE" if i == 0 else f"SETUP{i + 1}.EXE"
                with open(os.path.join(args.folder, name), "wb") as out:
                    out.write(file)
    except (OSError, ValueError) as error:
        print(f"volume_set.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
