#!/usr/bin/env python3
"""Draws the tree's structure from its #include lines: the program's folders as a stack, the
layer's parts as its floors, the tools apart. Writes docs/structure.dot and, when Graphviz's
dot is installed, docs/structure.svg."""
import collections
import os
import re
import shutil
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = ["startup", "ui", "archive", "decode", "fs", "resources", "common"]  # top down
PLATFORM_HEADERS = {"windows.h", "dos.h", "io.h", "direct.h", "shellapi.h"}


def unit(path):
    parts = path.split("/")
    if parts[0] in ("platform", "tools") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def include_edges():
    files = subprocess.check_output(["git", "ls-files", "*.cpp", "*.h"], cwd=ROOT, text=True).split()
    edges = collections.Counter()
    for path in files:
        source = unit(path)
        if source.split("/")[0] in ("tests", "fuzz", "bench"):
            continue
        with open(os.path.join(ROOT, path), encoding="latin-1") as text:
            for line in text:
                quoted = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                angled = re.match(r"\s*#\s*include\s+<([^>]+)>", line)
                if quoted and os.path.exists(os.path.join(ROOT, quoted.group(1))):
                    target = unit(quoted.group(1))
                elif quoted and os.path.exists(os.path.join(ROOT, "tools", quoted.group(1))):
                    target = unit("tools/" + quoted.group(1))  # a header by its folder below tools/
                elif angled and angled.group(1) in PLATFORM_HEADERS and source in PROGRAM:
                    target = "platform/include"
                else:
                    continue
                if target != source:
                    edges[(source, target)] += 1
    return edges


def dot(edges):
    nodes = sorted({n for edge in edges for n in edge})
    lines = ["digraph structure {", '  rankdir=TB; node [shape=box, fontname="Liberation Sans"];',
             '  edge [color="#666666"];']
    clusters = {
        "program": ("the program (a Windows 3.1 program)", [n for n in PROGRAM if n in nodes]),
        "platform": ("platform/: the layer in place of Windows 3.1, MS-DOS and the C run-time",
                     [n for n in nodes if n.startswith("platform/")]),
        "tools": ("tools", [n for n in nodes if n.startswith("tools/")]),
    }
    for name, (label, members) in clusters.items():
        lines.append(f'  subgraph cluster_{name} {{ label="{label}"; style=rounded;')
        for member in members:
            lines.append(f'    "{member}";')
        lines.append("  }")
    for (source, target), count in sorted(edges.items()):
        lines.append(f'  "{source}" -> "{target}";')
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    out = os.path.join(ROOT, "docs")
    with open(os.path.join(out, "structure.dot"), "w") as f:
        f.write(dot(include_edges()))
    if shutil.which("dot"):
        subprocess.check_call(["dot", "-Tsvg", "-o", os.path.join(out, "structure.svg"),
                               os.path.join(out, "structure.dot")])
    else:
        print("Graphviz's dot is missing (apt-get install graphviz): wrote docs/structure.dot only")


if __name__ == "__main__":
    main()
