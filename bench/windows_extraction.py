#!/usr/bin/env python3
"""Whole extraction under Wine: the Windows program against sfx --unattended on Linux.

The corpus (bench/make_corpus.py, or --corpus DIR) is packed by Info-ZIP zip (deflated with -6)
and put behind the Windows program with mksfx --from-zip (--windows i686 or x86-64), its
destination folder set on Wine's drive C:. The Windows program runs under Wine on Xvfb, driven
through its pages by tests/platform/win32/wizard_driver.sh; its time is the time from the
"Weiter >" that starts the extraction to the finished page ("Fertig" shown), as the driver
logs it (window_probe.exe looks every 50 ms). sfx --unattended extracts the same archive on
Linux, timed as a whole process. Both outputs are compared with the corpus. The rounds take
the two in turn; the figures are the medians and their ratio. Wine's file calls pass through
its server and the host's file system, so the ratio is for the record, not a target.

    python3 bench/windows_extraction.py [--build build] [--work DIR] [--corpus DIR]
                                        [--rounds 3] [--arch i686|x86-64]
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
WIN32_TESTS = os.path.join(SOURCE, "tests", "platform", "win32")


def fail(message):
    print("windows_extraction: " + message, file=sys.stderr)
    sys.exit(1)


def run(command, **kwargs):
    result = subprocess.run(command, **kwargs)
    if result.returncode != 0:
        fail("failed (%d): %s" % (result.returncode, " ".join(command)))
    return result


def default_work():
    shm = "/dev/shm"
    if os.path.isdir(shm) and shutil.disk_usage(shm).free > 3 * 1024**3:
        return os.path.join(shm, "sfx-windows-extraction")
    return os.path.abspath(os.path.join("build", "windows-extraction"))


def same_tree(corpus, out):
    result = subprocess.run(["diff", "-rq", corpus, out], capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s differs from the corpus:\n%s" % (out, result.stdout[:2000]))


def windows_run(prefix, folder, probe, shots):
    """One run of the Windows program; returns the seconds of its extraction."""
    steps = os.path.join(shots, "steps.txt")
    with open(steps, "w") as f:
        f.write("\n".join([
            "run %s SETUP.EXE" % folder,
            "window ^Kalvero.Selbstentpackendes.Archiv$",
            "control Weiter >",
            "key Return",
            "control < Zur\u00fcck",
            "key Return",
            "control Fertig",
            "key Return",
            "ended 1",
        ]) + "\n")
    environment = dict(os.environ, WINEPREFIX=prefix, SFX_WINDOW_PROBE=probe,
                       SFX_DRIVER_TIMEOUT="600")
    log = os.path.join(shots, "driver.log")
    with open(log, "w") as f:
        result = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 800x600x24", "bash",
                                 os.path.join(WIN32_TESTS, "wizard_driver.sh"), steps, shots],
                                env=environment, stdout=f, stderr=subprocess.STDOUT)
    text = open(log).read()
    if result.returncode != 0 or "all steps done" not in text:
        fail("the run under Wine failed:\n" + text)
    done = {int(m.group(1)): float(m.group(2)) for m in re.finditer(r"^ok (\d+) ([0-9.]+): ", text, re.M)}
    return done[7] - done[6]  # from the Return on the folder page to "Fertig" shown


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="the build tree with sfx, mksfx and the Windows build")
    parser.add_argument("--work", default=None, help="where the corpus, the prefix and the output go")
    parser.add_argument("--corpus", default=None, help="a corpus folder (default: made by bench/make_corpus.py)")
    parser.add_argument("--rounds", type=int, default=3, help="timed rounds (one warm-up round before)")
    parser.add_argument("--arch", default="i686", choices=["i686", "x86-64"], help="the Windows program")
    args = parser.parse_args()

    for tool in ["zip", "diff", "wine", "xvfb-run", "xdotool", "import"]:
        if shutil.which(tool) is None:
            fail(tool + " is missing (bash scripts/packages.sh installs it)")
    run(["cmake", "--build", args.build, "--target", "sfx", "mksfx"], stdout=subprocess.DEVNULL)
    build = os.path.abspath(args.build)
    sfx = os.path.join(build, "tools", "sfx", "sfx")
    mksfx = os.path.join(build, "tools", "mksfx", "mksfx")
    probe = os.path.join(build, "tools", "winstub", args.arch, "window_probe.exe")
    if not os.path.exists(probe):
        fail("no Windows build in %s (mingw-w64 missing when it was configured?)" % build)
    work = os.path.abspath(args.work or default_work())
    os.makedirs(work, exist_ok=True)

    corpus = os.path.abspath(args.corpus) if args.corpus else os.path.join(work, "corpus")
    if not os.path.isdir(corpus):
        print("making the corpus ...", file=sys.stderr)
        run([sys.executable, os.path.join(HERE, "make_corpus.py"), corpus])
    prefix = os.path.join(work, "wine-prefix")
    if not os.path.isdir(os.path.join(prefix, "drive_c", "windows")):
        print("making the Wine prefix ...", file=sys.stderr)
        run(["bash", os.path.join(WIN32_TESTS, "wine_prefix.sh"), prefix], stdout=subprocess.DEVNULL)

    folder = os.path.join(prefix, "drive_c", "bench")
    archive = os.path.join(folder, "SETUP.EXE")
    windows_out = os.path.join(folder, "out")
    linux_out = os.path.join(work, "linux-out")
    shots = os.path.join(work, "driver")
    os.makedirs(folder, exist_ok=True)
    os.makedirs(shots, exist_ok=True)
    zip_path = os.path.join(work, "corpus.zip")
    if not os.path.exists(zip_path):
        print("packing ...", file=sys.stderr)
        run(["zip", "-q", "-r", "-X", "-6", zip_path, "."], cwd=corpus)
    if os.path.exists(archive):
        os.remove(archive)
    run([mksfx, "-q", "--windows", args.arch, "--folder", "C:\\bench\\out", "--from-zip", zip_path,
         archive])

    samples = {"windows": [], "linux": []}
    for number in range(args.rounds + 1):
        print("round %d of %d ..." % (number, args.rounds), file=sys.stderr)
        shutil.rmtree(windows_out, ignore_errors=True)
        os.makedirs(windows_out)
        seconds_windows = windows_run(prefix, folder, probe, shots)
        same_tree(corpus, windows_out)
        shutil.rmtree(linux_out, ignore_errors=True)
        start = time.perf_counter()
        run([sfx, "--unattended", linux_out, "-q", archive])
        seconds_linux = time.perf_counter() - start
        same_tree(corpus, linux_out)
        if number == 0:
            continue  # warm-up: the page cache filled, Wine's libraries loaded
        samples["windows"].append(seconds_windows)
        samples["linux"].append(seconds_linux)
    shutil.rmtree(windows_out, ignore_errors=True)
    shutil.rmtree(linux_out, ignore_errors=True)

    median = {side: statistics.median(values) for side, values in samples.items()}
    print("| archive | Windows program (%s) under Wine | sfx --unattended | Wine / Linux |" % args.arch)
    print("|---|---:|---:|---:|")
    print("| deflated corpus | %.2f s | %.2f s | %.2f |" % (
        median["windows"], median["linux"], median["windows"] / median["linux"]))
    print("(medians of %d rounds: Windows %s, Linux %s)" % (
        args.rounds, ", ".join("%.2f" % s for s in samples["windows"]),
        ", ".join("%.2f" % s for s in samples["linux"])))


if __name__ == "__main__":
    main()
