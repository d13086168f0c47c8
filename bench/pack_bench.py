#!/usr/bin/env python3
"""Packing benchmark: mksfx against Info-ZIP zip -6 and 7-Zip's ZIP writer (7z a -tzip -mx=5).

    python3 bench/pack_bench.py --mksfx build/tools/mksfx/mksfx [--work DIR] [--runs N]

Makes the corpus, the 50,000 tiny files and the large file of mixed data with
bench/make_corpus.py in the work folder (default /dev/shm/sfx-pack-bench, a tmpfs, so that the
disk does not set the pace; all are kept for later runs), then times, for each of the inputs
(or those that --inputs names), in one hyperfine run: zip -6,
7z -mx=5, and mksfx with -j 1, 2, 4, 8, 16 and with its default (one thread per core). Every
run goes through GNU time, which takes each command's peak resident memory. Prints one
Markdown table per input: mean wall time, its ratio to zip -6, output size and its ratio to
zip -6's, peak memory; and whether mksfx wrote the same bytes with -j 1 and -j 16.
Needs hyperfine, zip, 7z and GNU time.
"""

import argparse
import filecmp
import json
import os
import shlex
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def measured(command, report):
    """The command run by GNU time, which appends its peak resident memory (KiB) to `report`."""
    return "/usr/bin/time -f %%M -a -o %s sh -c %s" % (report, shlex.quote(command))


def peak(report):
    return max(int(line) for line in open(report).read().split()) * 1024


def commands_for(name, source, work, mksfx):
    parent, base = os.path.split(source.rstrip("/"))
    out = lambda tag: os.path.join(work, "out-%s-%s.zip" % (name, tag))
    commands = [
        ("zip -6", "cd %s && zip -q -r -6 %s %s" % (parent, out("zip6"), base), out("zip6")),
        ("7z -mx=5", "7z a -tzip -mx=5 -bd -bso0 %s %s" % (out("7z5"), source), out("7z5")),
    ]
    for jobs in (1, 2, 4, 8, 16):
        tag = "j%d" % jobs
        commands.append(("mksfx -j %d" % jobs, "%s -q -j %d %s %s" % (mksfx, jobs, out(tag), source), out(tag)))
    commands.append(("mksfx", "%s -q %s %s" % (mksfx, out("default"), source), out("default")))
    return commands


def bench(name, source, work, mksfx, runs):
    commands = commands_for(name, source, work, mksfx)
    report = os.path.join(work, "hyperfine-%s.json" % name)
    memory = lambda label: os.path.join(work, "memory-%s-%s.txt" % (name, label.replace(" ", "")))
    arguments = ["hyperfine", "--runs", str(runs), "--export-json", report, "--style", "basic"]
    for label, command, output in commands:
        if os.path.exists(memory(label)):
            os.remove(memory(label))
        arguments += ["--prepare", "rm -f %s" % output]
    for label, command, output in commands:
        arguments += ["-n", label, measured(command, memory(label))]
    subprocess.run(arguments, check=True, stdout=sys.stderr)
    results = {r["command"]: r for r in json.load(open(report))["results"]}
    base_time = results["zip -6"]["mean"]
    base_size = os.path.getsize(commands[0][2])
    print("\n%s (%s)\n" % (name, source))
    print("| command | wall time | vs zip -6 | output bytes | vs zip -6 | peak memory |")
    print("|---|---:|---:|---:|---:|---:|")
    for label, command, output in commands:
        r = results[label]
        size = os.path.getsize(output)
        print("| %s | %.2f s ± %.2f | %.2f | %d | %+.2f %% | %.1f MiB |"
              % (label, r["mean"], r["stddev"], r["mean"] / base_time, size, 100.0 * (size - base_size) / base_size,
                 peak(memory(label)) / 2**20))
    same = filecmp.cmp(os.path.join(work, "out-%s-j1.zip" % name), os.path.join(work, "out-%s-j16.zip" % name),
                       shallow=False)
    print("\nmksfx -j 1 and -j 16: %s" % ("the same bytes" if same else "DIFFERENT OUTPUT"))


def main():
    parser = argparse.ArgumentParser(description="Packing benchmark (see the top of the script).")
    parser.add_argument("--mksfx", required=True, help="the mksfx executable")
    parser.add_argument("--work", default="/dev/shm/sfx-pack-bench", help="folder for inputs and outputs")
    parser.add_argument("--runs", type=int, default=3, help="timed runs of each command")
    parser.add_argument("--inputs", default="corpus,tiny,large", help="which inputs, comma-separated")
    args = parser.parse_args()
    for tool in ("hyperfine", "zip", "7z", "/usr/bin/time"):
        if shutil.which(tool) is None:
            raise SystemExit("pack_bench.py: %s is not installed" % tool)
    mksfx = os.path.abspath(args.mksfx)
    os.makedirs(args.work, exist_ok=True)
    maker = os.path.join(HERE, "make_corpus.py")
    inputs = {
        "corpus": (os.path.join(args.work, "corpus"), []),
        "tiny": (os.path.join(args.work, "tiny"), ["--tiny"]),
        "large": (os.path.join(args.work, "large", "mixed.bin"), ["--large"]),
    }
    chosen = args.inputs.split(",")
    for name in chosen:
        if name not in inputs:
            raise SystemExit("pack_bench.py: no input %r (corpus, tiny, large)" % name)
        path, flags = inputs[name]
        if not os.path.exists(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            subprocess.run([sys.executable, maker] + flags + [path], check=True, stdout=sys.stderr)
    print("cores: %d, load average before: %s" % (os.cpu_count(), open("/proc/loadavg").read().split()[0]))
    for name in chosen:
        bench(name, inputs[name][0], args.work, mksfx, args.runs)
    print("\nload average after: %s" % open("/proc/loadavg").read().split()[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
