#!/usr/bin/env python3
"""Whole extraction: sfx --unattended against Info-ZIP unzip and bsdtar (libarchive).

The corpus (bench/make_corpus.py, or --corpus DIR) is packed three ways by Info-ZIP zip
(deflated with -6, stored with -0, encrypted with -6 -P) and each ZIP is put behind the program
with mksfx --from-zip. sfx extracts the self-extracting archive; the peers extract the ZIP it was
made from, which holds the same members. hyperfine times one run of every command per round,
the three commands of an archive one after the other, round after round, so that all of them
meet the machine in the same state; the figures are the medians over the rounds and the ratios
of the medians. Peak RSS is taken from one more run of each command.

    python3 bench/whole_extraction.py [--build build] [--work DIR] [--corpus DIR] [--rounds 7]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys

PASSWORD = "Bench-Kennwort"
KINDS = [("deflated", ["-6"]), ("stored", ["-0"]), ("encrypted", ["-6", "-P", PASSWORD])]
TOOLS = ["sfx", "unzip", "bsdtar"]


def fail(message):
    print("whole_extraction: " + message, file=sys.stderr)
    sys.exit(1)


def run(command, **kwargs):
    result = subprocess.run(command, **kwargs)
    if result.returncode != 0:
        fail("failed (%d): %s" % (result.returncode, " ".join(command)))
    return result


def default_work():
    shm = "/dev/shm"
    if os.path.isdir(shm) and shutil.disk_usage(shm).free > 3 * 1024**3:
        return os.path.join(shm, "sfx-whole-extraction")
    return os.path.abspath(os.path.join("build", "whole-extraction"))


def commands(kind, work, sfx, out):
    """The command of each tool for one archive, as argument lists."""
    zip_path = os.path.join(work, kind + ".zip")
    exe_path = os.path.join(work, kind.upper() + ".EXE")
    sfx_command = [sfx, "--unattended", out, "-q", "--overwrite", "all"]
    unzip_command = ["unzip", "-q", "-o"]
    bsdtar_command = ["bsdtar"]
    if kind == "encrypted":
        sfx_command += ["--password-file", os.path.join(work, "password.txt")]
        unzip_command += ["-P", PASSWORD]
        bsdtar_command += ["--passphrase", PASSWORD]
    return {
        "sfx": sfx_command + [exe_path],
        "unzip": unzip_command + [zip_path, "-d", out],
        "bsdtar": bsdtar_command + ["-xf", zip_path, "-C", out],
    }


def prepare_command(out):
    return 'sh -c "rm -rf %s && mkdir -p %s"' % (out, out)


def pack(corpus, work, mksfx):
    for kind, zip_options in KINDS:
        zip_path = os.path.join(work, kind + ".zip")
        exe_path = os.path.join(work, kind.upper() + ".EXE")
        if os.path.exists(exe_path):
            continue
        print("packing %s ..." % kind, file=sys.stderr)
        if os.path.exists(zip_path):
            os.remove(zip_path)
        run(["zip", "-q", "-r", "-X"] + zip_options + [zip_path, "."], cwd=corpus)
        run([mksfx, "-q", "--from-zip", zip_path, exe_path])
    with open(os.path.join(work, "password.txt"), "w") as f:
        f.write(PASSWORD + "\n")


def check(kind, work, sfx, corpus):
    """One run of sfx, its files compared with the corpus."""
    out = os.path.join(work, "out")
    shutil.rmtree(out, ignore_errors=True)
    run(commands(kind, work, sfx, out)["sfx"])
    result = subprocess.run(["diff", "-rq", corpus, out], capture_output=True, text=True)
    if result.returncode != 0:
        fail("sfx extracted %s differently from the corpus:\n%s" % (kind, result.stdout[:2000]))


def peak_rss_kib(command, out, work):
    """GNU time's maximum resident set size: a child of Python would count Python's pages."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    report = os.path.join(work, "rss.txt")
    run(["/usr/bin/time", "-f", "%M", "-o", report] + command, stdout=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1])


def one_round(work, sfx, rounds_file):
    """hyperfine, one run of each command of each archive; returns {kind: {tool: seconds}}."""
    times = {}
    out = os.path.join(work, "out")
    for kind, _ in KINDS:
        command_lists = commands(kind, work, sfx, out)
        arguments = ["hyperfine", "-N", "--runs", "1", "--style", "none", "--export-json", rounds_file]
        for tool in TOOLS:
            arguments += ["--prepare", prepare_command(out), "--command-name", tool,
                          " ".join(command_lists[tool])]
        run(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(rounds_file) as f:
            results = json.load(f)["results"]
        times[kind] = {r["command"]: r["mean"] for r in results}
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="the build tree with sfx and mksfx")
    parser.add_argument("--work", default=None, help="where the corpus, archives and output go")
    parser.add_argument("--corpus", default=None, help="a corpus folder (default: made by bench/make_corpus.py)")
    parser.add_argument("--rounds", type=int, default=7, help="timed rounds (one warm-up round before)")
    args = parser.parse_args()

    for tool in ["zip", "unzip", "bsdtar", "hyperfine", "diff", "/usr/bin/time"]:
        if shutil.which(tool) is None:
            fail(tool + " is missing (bash scripts/packages.sh installs it)")
    run(["cmake", "--build", args.build, "--target", "sfx", "mksfx"], stdout=subprocess.DEVNULL)
    sfx = os.path.abspath(os.path.join(args.build, "tools", "sfx", "sfx"))
    mksfx = os.path.abspath(os.path.join(args.build, "tools", "mksfx", "mksfx"))
    work = os.path.abspath(args.work or default_work())
    os.makedirs(work, exist_ok=True)

    corpus = os.path.abspath(args.corpus) if args.corpus else os.path.join(work, "corpus")
    if not os.path.isdir(corpus):
        maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_corpus.py")
        if not os.path.exists(maker):
            fail("bench/make_corpus.py is not in this tree; give a corpus with --corpus DIR")
        print("making the corpus ...", file=sys.stderr)
        run([sys.executable, maker, corpus])
    pack(corpus, work, mksfx)
    for kind, _ in KINDS:
        check(kind, work, sfx, corpus)

    rounds_file = os.path.join(work, "round.json")
    samples = {kind: {tool: [] for tool in TOOLS} for kind, _ in KINDS}
    for number in range(args.rounds + 1):
        print("round %d of %d ..." % (number, args.rounds), file=sys.stderr)
        times = one_round(work, sfx, rounds_file)
        if number == 0:
            continue  # warm-up: the page cache filled, the binaries loaded
        for kind in times:
            for tool in TOOLS:
                samples[kind][tool].append(times[kind][tool])

    out = os.path.join(work, "out")
    rss = {kind: {tool: peak_rss_kib(commands(kind, work, sfx, out)[tool], out, work) for tool in TOOLS}
           for kind, _ in KINDS}
    shutil.rmtree(out, ignore_errors=True)
    with open(os.path.join(work, "results.json"), "w") as f:
        json.dump({"samples": samples, "peak_rss_kib": rss}, f, indent=1)

    print("| archive | sfx s | unzip s | bsdtar s | sfx / bsdtar | sfx / unzip | peak RSS sfx / unzip / bsdtar |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for kind, _ in KINDS:
        median = {tool: statistics.median(samples[kind][tool]) for tool in TOOLS}
        print("| %s | %.3f | %.3f | %.3f | %.2f | %.2f | %.1f / %.1f / %.1f MiB |" % (
            kind, median["sfx"], median["unzip"], median["bsdtar"], median["sfx"] / median["bsdtar"],
            median["sfx"] / median["unzip"], rss[kind]["sfx"] / 1024, rss[kind]["unzip"] / 1024,
            rss[kind]["bsdtar"] / 1024))
    print("(medians of %d rounds; every sample in %s)" % (args.rounds, os.path.join(work, "results.json")))


if __name__ == "__main__":
    main()
