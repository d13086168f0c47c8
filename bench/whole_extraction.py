#!/usr/bin/env python3
"""Whole extraction: sfx --unattended against Info-ZIP unzip and bsdtar (libarchive).

Corpora (--sets, any of):
  bench  the corpus of bench/make_corpus.py (or --corpus DIR): 5,000 files, 230 MB
  tree   this machine's own files: its documentation, C headers, locales and shared libraries,
         some 15,500 files and 409 MB, copied once into the work folder
  tiny   50,000 files of 0 to 2 KB in 500 folders, made here

Each corpus is packed three ways by Info-ZIP zip (deflated with -6, stored with -0, encrypted
with -6 -P) and each ZIP is put behind the program with mksfx --from-zip. sfx extracts the
self-extracting archive; the peers extract the ZIP it was made from, which holds the same
members. With --wizard, sfx also runs the wizard on the headless screen, answered by a script
(sfx --headless --script), as a person would click through it. hyperfine times one run of every
command per round, the commands of an archive one after the other, round after round, so that
all of them meet the machine in the same state; the figures are the medians over the rounds and
the ratios of the medians. Peak RSS is taken from one more run of each command.

--curve times sfx and bsdtar on archives of 1,000 to 65,535 members (0 to 2 KB each), all in one
folder and in folders of 64, and prints the time per member. Both extract the same
self-extracting archive (made by mksfx from the folder: Info-ZIP zip turns to ZIP64 at 65,535
entries), which bsdtar reads as a ZIP.

--syscalls counts the system calls of sfx and of bsdtar on the tiny deflated archive (strace -f
-c) and prints them per member. --profile records sfx on each archive with perf (perf record
--call-graph dwarf) into the work folder. Both install what they need (strace, linux-perf) with
apt-get when run as root, as scripts/packages.sh does; the test suite never needs them.

    python3 bench/whole_extraction.py [--build build] [--work DIR] [--sets bench,tree,tiny]
        [--corpus DIR] [--rounds 7] [--wizard] [--curve] [--curve-rounds 3] [--syscalls]
        [--profile]
"""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys

PASSWORD = "Bench-Kennwort"
KINDS = [("deflated", ["-6"]), ("stored", ["-0"]), ("encrypted", ["-6", "-P", PASSWORD])]
PEERS = ["unzip", "bsdtar"]
CURVE_SIZES = [1000, 2000, 4000, 8000, 16000, 32000, 65535]
CURVE_FOLDER = 64  # members per folder in the curve's archives of many folders


def fail(message):
    print("whole_extraction: " + message, file=sys.stderr)
    sys.exit(1)


def run(command, **kwargs):
    result = subprocess.run(command, **kwargs)
    if result.returncode != 0:
        fail("failed (%d): %s" % (result.returncode, " ".join(command)))
    return result


def ensure_tools(tools):
    """The commands, installed with apt-get (as root) when missing: {command: package}."""
    missing = {tool: package for tool, package in tools.items() if shutil.which(tool) is None}
    if not missing:
        return
    packages = sorted(set(missing.values()))
    if os.geteuid() != 0:
        fail("%s missing: sudo apt-get install -y %s" % (", ".join(missing), " ".join(packages)))
    print("installing %s ..." % " ".join(packages), file=sys.stderr)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    run(["apt-get", "update", "-qq"], env=env)
    run(["apt-get", "install", "-y", "-qq"] + packages, env=env)


def default_work():
    shm = "/dev/shm"
    if os.path.isdir(shm) and shutil.disk_usage(shm).free > 6 * 1024**3:
        return os.path.join(shm, "sfx-whole-extraction")
    return os.path.abspath(os.path.join("build", "whole-extraction"))


# --- corpora -------------------------------------------------------------------------------------


def copy_file(path, target, state):
    """A file into target under its path from /, unless a path taken already differs from it
    only in case (ipt_ttl.h beside ipt_TTL.h): on MS-DOS the two are one file."""
    relative = os.path.relpath(path, "/")
    if relative.lower() in state["taken"]:
        return
    state["taken"].add(relative.lower())
    destination = os.path.join(target, relative)
    os.makedirs(os.path.dirname(destination), exist_ok=True)
    shutil.copyfile(path, destination)
    state["files"] += 1
    state["bytes"] += os.path.getsize(path)


def copy_regular_files(source, target, most_files, most_bytes, state):
    """Regular files below source (sorted, links left out) into target, while the counts in
    state stay within the limits."""
    for folder, subfolders, names in os.walk(source):
        subfolders.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            if state["files"] >= most_files or state["bytes"] + os.path.getsize(path) > most_bytes:
                return
            copy_file(path, target, state)


def make_tree(target):
    """The machine's own files, as a user's disk holds them: all of its documentation, then
    C headers, locales and shared libraries up to some 15,500 files and 409 MB."""
    state = {"files": 0, "bytes": 0, "taken": set()}
    plan = [("/usr/share/doc", 7000, 150 * 10**6), ("/usr/include", 15200, 270 * 10**6),
            ("/usr/share/locale", 15500, 280 * 10**6)]
    for source, most_files, most_bytes in plan:
        copy_regular_files(source, target, most_files, most_bytes, state)
    libraries = "/usr/lib/x86_64-linux-gnu"
    for name in sorted(os.listdir(libraries)):
        path = os.path.join(libraries, name)
        if ".so" not in name or os.path.islink(path) or not os.path.isfile(path):
            continue
        if state["files"] >= 16000 or state["bytes"] + os.path.getsize(path) > 409 * 10**6:
            continue
        copy_file(path, target, state)
    print("tree: %d files, %d bytes" % (state["files"], state["bytes"]), file=sys.stderr)


def small_text(rng, size):
    return bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz  \n") for _ in range(size))


def make_tiny(target, files=50000, folders=500, seed=5):
    """files of 0 to 2 KB of text, spread evenly over folders."""
    rng = random.Random(seed)
    per_folder = files // folders
    for f in range(folders):
        folder = os.path.join(target, "mappe%03d" % f)
        os.makedirs(folder, exist_ok=True)
        for i in range(per_folder):
            with open(os.path.join(folder, "notiz-%05d.txt" % i), "wb") as out:
                out.write(small_text(rng, rng.randint(0, 2048)))


def make_members(target, members, per_folder):
    """A folder of exactly `members` members as mksfx packs it (the folder itself and every
    subfolder count as one): files of 0 to 2 KB, all in it or per_folder to a subfolder."""
    rng = random.Random(members)
    os.makedirs(target)
    remaining = members - 1  # the folder itself
    folder_index = 0
    while remaining > 0:
        if per_folder:
            folder = os.path.join(target, "mappe%04d" % folder_index)
            os.makedirs(folder)
            remaining -= 1
            count = min(per_folder, remaining)
        else:
            folder, count = target, remaining
        for i in range(count):
            with open(os.path.join(folder, "bericht-%05d.txt" % (members - remaining + i)), "wb") as out:
                out.write(small_text(rng, rng.randint(0, 2048)))
        remaining -= count
        folder_index += 1


def corpus_of(name, work, args):
    if name == "bench" and args.corpus:
        return os.path.abspath(args.corpus)
    corpus = os.path.join(work, name, "corpus")
    if os.path.isdir(corpus):
        return corpus
    print("making the %s corpus ..." % name, file=sys.stderr)
    partial = corpus + ".partial"
    shutil.rmtree(partial, ignore_errors=True)
    if name == "bench":
        maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_corpus.py")
        run([sys.executable, maker, partial])
    elif name == "tree":
        make_tree(partial)
    elif name == "tiny":
        make_tiny(partial)
    else:
        fail("no corpus named " + name)
    os.rename(partial, corpus)
    return corpus


# --- archives and commands -----------------------------------------------------------------------


def archive_paths(work, name, kind):
    folder = os.path.join(work, name)
    return os.path.join(folder, kind + ".zip"), os.path.join(folder, kind.upper() + ".EXE")


def pack(name, corpus, work, mksfx):
    for kind, zip_options in KINDS:
        zip_path, exe_path = archive_paths(work, name, kind)
        if os.path.exists(exe_path):
            continue
        print("packing %s %s ..." % (name, kind), file=sys.stderr)
        if os.path.exists(zip_path):
            os.remove(zip_path)
        run(["zip", "-q", "-r", "-X"] + zip_options + [zip_path, "."], cwd=corpus)
        run([mksfx, "-q", "--from-zip", zip_path, exe_path])


def wizard_script(work, out):
    """The answers a person gives: Weiter, the folder, Ja to making it, Ja zu Allem, the
    password when asked, Fertig."""
    path = os.path.join(work, "wizard.txt")
    dos_out = "C:" + out.replace("/", "\\")
    with open(path, "w", encoding="utf-8") as f:
        f.write("on existiert nicht -> click Ja\n"
                "on existiert bereits -> click Ja zu Allem\n"
                "on ist verschlüsselt -> type %s; click OK\n"
                "timeout 3600\n"
                "wait Kalvero Selbstentpackendes Archiv\n"
                "key Enter\n"
                "expect Das Archiv wird in den folgenden Ordner entpackt\n"
                "settext 103 %s\n"
                "key Enter\n"
                "expect Entpacken Fertig\n"
                "key Enter\n" % (PASSWORD, dos_out))
    return path


def commands(name, kind, work, sfx, out, wizard):
    """The command of each tool for one archive, as argument lists."""
    zip_path, exe_path = archive_paths(work, name, kind)
    sfx_command = [sfx, "--unattended", out, "-q", "--overwrite", "all"]
    unzip_command = ["unzip", "-q", "-o"]
    bsdtar_command = ["bsdtar"]
    if kind == "encrypted":
        sfx_command += ["--password-file", os.path.join(work, "password.txt")]
        unzip_command += ["-P", PASSWORD]
        bsdtar_command += ["--passphrase", PASSWORD]
    result = {
        "sfx": sfx_command + [exe_path],
        "unzip": unzip_command + [zip_path, "-d", out],
        "bsdtar": bsdtar_command + ["-xf", zip_path, "-C", out],
    }
    if wizard:
        result["wizard"] = [sfx, "--headless", "--script", wizard_script(work, out), exe_path]
    return result


def tools(wizard):
    return ["sfx"] + (["wizard"] if wizard else []) + PEERS


def prepare_command(out):
    return 'sh -c "rm -rf %s && mkdir -p %s"' % (out, out)


def check(name, kind, work, sfx, corpus, wizard):
    """One run of sfx (and of the wizard), its files compared with the corpus."""
    out = os.path.join(work, "out")
    for tool in ["sfx"] + (["wizard"] if wizard else []):
        shutil.rmtree(out, ignore_errors=True)
        if tool == "wizard":
            os.makedirs(out)  # the folder page asks to make a missing folder; the bench has it
        command = commands(name, kind, work, sfx, out, wizard)[tool]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            fail("%s on %s %s: status %d: %s" % (tool, name, kind, result.returncode, result.stderr[:2000]))
        diff = subprocess.run(["diff", "-rq", corpus, out], capture_output=True, text=True)
        if diff.returncode != 0:
            fail("%s extracted %s %s differently from the corpus:\n%s" % (tool, name, kind, diff.stdout[:2000]))


def peak_rss_kib(command, out, work):
    """GNU time's maximum resident set size: a child of Python would count Python's pages."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    report = os.path.join(work, "rss.txt")
    # The run itself was checked before.
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, stdout=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1])


def hyperfine_round(named_commands, out, rounds_file):
    """hyperfine, one run of each command in turn; {name: seconds}."""
    # Failures are caught by check() beforehand.
    arguments = ["hyperfine", "-N", "-i", "--runs", "1", "--style", "none", "--export-json", rounds_file]
    for name, command in named_commands:
        arguments += ["--prepare", prepare_command(out), "--command-name", name, " ".join(command)]
    run(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(rounds_file) as f:
        return {r["command"]: r["mean"] for r in json.load(f)["results"]}


def medians(samples):
    return {key: statistics.median(values) for key, values in samples.items()}


# --- the parts of a run --------------------------------------------------------------------------


def time_archives(sets, work, sfx, args):
    out = os.path.join(work, "out")
    rounds_file = os.path.join(work, "round.json")
    names = tools(args.wizard)
    archives = [(name, kind) for name in sets for kind, _ in KINDS]
    samples = {archive: {tool: [] for tool in names} for archive in archives}
    for number in range(args.rounds + 1):
        print("round %d of %d ..." % (number, args.rounds), file=sys.stderr)
        for name, kind in archives:
            command_lists = commands(name, kind, work, sfx, out, args.wizard)
            times = hyperfine_round([(tool, command_lists[tool]) for tool in names], out, rounds_file)
            if number == 0:
                continue  # warm-up: the page cache filled, the binaries loaded
            for tool in names:
                samples[(name, kind)][tool].append(times[tool])
    rss = {archive: {tool: peak_rss_kib(commands(*archive, work, sfx, out, args.wizard)[tool], out, work)
                     for tool in names}
           for archive in archives}
    shutil.rmtree(out, ignore_errors=True)

    header = "| archive | " + " | ".join("%s s" % tool for tool in names) + \
             " | sfx / bsdtar | " + ("wizard / bsdtar | " if args.wizard else "") + \
             "sfx / unzip | peak RSS " + " / ".join(names) + " |"
    print(header)
    print("|---|" + "---:|" * (len(names) + (4 if args.wizard else 3)))
    for archive in archives:
        m = medians(samples[archive])
        cells = ["%.3f" % m[tool] for tool in names]
        ratios = ["%.2f" % (m["sfx"] / m["bsdtar"])]
        if args.wizard:
            ratios.append("%.2f" % (m["wizard"] / m["bsdtar"]))
        ratios.append("%.2f" % (m["sfx"] / m["unzip"]))
        memory = " / ".join("%.1f" % (rss[archive][tool] / 1024) for tool in names) + " MiB"
        print("| %s %s | %s | %s | %s |" % (archive[0], archive[1], " | ".join(cells), " | ".join(ratios), memory))
    print("(medians of %d rounds)" % args.rounds)
    return {"samples": {"%s %s" % a: s for a, s in samples.items()},
            "peak_rss_kib": {"%s %s" % a: r for a, r in rss.items()}}


def time_curve(work, sfx, mksfx, args):
    """Per member, in one folder and in folders of CURVE_FOLDER, sfx and bsdtar on the same
    archive."""
    out = os.path.join(work, "out")
    rounds_file = os.path.join(work, "round.json")
    layouts = [("one folder", 0), ("folders of %d" % CURVE_FOLDER, CURVE_FOLDER)]
    results = {}
    print("| members | layout | sfx s | bsdtar s | sfx / bsdtar | sfx µs / member | bsdtar µs / member | peak RSS sfx / bsdtar |")
    print("|---:|---|---:|---:|---:|---:|---:|---:|")
    for members in CURVE_SIZES:
        for layout, per_folder in layouts:
            folder = os.path.join(work, "curve", "%d-%d" % (members, per_folder))
            exe = folder + ".EXE"
            if not os.path.exists(exe):
                print("making %d members, %s ..." % (members, layout), file=sys.stderr)
                shutil.rmtree(folder, ignore_errors=True)
                make_members(folder, members, per_folder)
                run([mksfx, "-q", exe, folder])
            named = [("sfx", [sfx, "--unattended", out, "-q", "--overwrite", "all", exe]),
                     ("bsdtar", ["bsdtar", "-xf", exe, "-C", out])]
            samples = {"sfx": [], "bsdtar": []}
            for number in range(args.curve_rounds + 1):
                times = hyperfine_round(named, out, rounds_file)
                if number > 0:
                    for tool in samples:
                        samples[tool].append(times[tool])
            m = medians(samples)
            rss = {tool: peak_rss_kib(command, out, work) for tool, command in named}
            results["%d %s" % (members, layout)] = {"samples": samples, "peak_rss_kib": rss}
            print("| %d | %s | %.3f | %.3f | %.2f | %.1f | %.1f | %.1f / %.1f MiB |" % (
                members, layout, m["sfx"], m["bsdtar"], m["sfx"] / m["bsdtar"],
                m["sfx"] / members * 1e6, m["bsdtar"] / members * 1e6,
                rss["sfx"] / 1024, rss["bsdtar"] / 1024))
    shutil.rmtree(out, ignore_errors=True)
    return results


def strace_counts(command, out, work):
    """{syscall: calls} of one run under strace -f -c."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    report = os.path.join(work, "strace.txt")
    run(["strace", "-f", "-c", "-o", report] + command, stdout=subprocess.DEVNULL)
    counts = {}
    with open(report) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[0][0].isdigit() and fields[-1] != "total":
                counts[fields[-1]] = int(fields[3])
    return counts


def count_syscalls(work, sfx):
    ensure_tools({"strace": "strace"})
    out = os.path.join(work, "out")
    named = commands("tiny", "deflated", work, sfx, out, False)
    members = sum(len(files) for _, _, files in os.walk(os.path.join(work, "tiny", "corpus")))
    results = {}
    for tool in ["sfx", "bsdtar"]:
        counts = strace_counts(named[tool], out, work)
        total = sum(counts.values())
        top = sorted(counts.items(), key=lambda item: -item[1])[:8]
        results[tool] = counts
        print("%s: %.1f system calls per member (%s)" % (
            tool, total / members, ", ".join("%s %.2f" % (name, calls / members) for name, calls in top)))
    shutil.rmtree(out, ignore_errors=True)
    return results


def record_profiles(sets, work, sfx):
    ensure_tools({"perf": "linux-perf"})
    out = os.path.join(work, "out")
    for name in sets:
        for kind, _ in KINDS:
            shutil.rmtree(out, ignore_errors=True)
            data = os.path.join(work, "perf-%s-%s.data" % (name, kind))
            run(["perf", "record", "-q", "--call-graph", "dwarf,16384", "-F", "1000", "-o", data] +
                commands(name, kind, work, sfx, out, False)["sfx"], stdout=subprocess.DEVNULL)
            print("profile: %s (perf report -i %s --children)" % (data, data))
    shutil.rmtree(out, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="the build tree with sfx and mksfx")
    parser.add_argument("--work", default=None, help="where the corpora, archives and output go")
    parser.add_argument("--sets", default="bench", help="corpora, comma-separated: bench, tree, tiny")
    parser.add_argument("--corpus", default=None, help="the bench corpus folder (default: made by bench/make_corpus.py)")
    parser.add_argument("--rounds", type=int, default=7, help="timed rounds (one warm-up round before)")
    parser.add_argument("--wizard", action="store_true", help="also time the wizard on the headless screen")
    parser.add_argument("--curve", action="store_true", help="time per member from 1,000 to 65,535 members")
    parser.add_argument("--curve-rounds", type=int, default=3, help="timed rounds of each archive of the curve")
    parser.add_argument("--syscalls", action="store_true", help="count system calls per member (strace)")
    parser.add_argument("--profile", action="store_true", help="record sfx on each archive with perf")
    args = parser.parse_args()

    for tool in ["zip", "unzip", "bsdtar", "hyperfine", "diff", "/usr/bin/time"]:
        if shutil.which(tool) is None:
            fail(tool + " is missing (bash scripts/packages.sh installs it)")
    run(["cmake", "--build", args.build, "--target", "sfx", "mksfx"], stdout=subprocess.DEVNULL)
    sfx = os.path.abspath(os.path.join(args.build, "tools", "sfx", "sfx"))
    mksfx = os.path.abspath(os.path.join(args.build, "tools", "mksfx", "mksfx"))
    work = os.path.abspath(args.work or default_work())
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "password.txt"), "w") as f:
        f.write(PASSWORD + "\n")

    sets = [name for name in args.sets.split(",") if name]
    if args.syscalls and "tiny" not in sets:
        sets.append("tiny")
    for name in sets:
        corpus = corpus_of(name, work, args)
        pack(name, corpus, work, mksfx)
        for kind, _ in KINDS:
            check(name, kind, work, sfx, corpus, args.wizard)

    results = {"archives": time_archives(sets, work, sfx, args) if args.rounds > 0 else {}}
    if args.curve:
        results["curve"] = time_curve(work, sfx, mksfx, args)
    if args.syscalls:
        results["syscalls"] = count_syscalls(work, sfx)
    if args.profile:
        record_profiles(sets, work, sfx)
    with open(os.path.join(work, "results.json"), "w") as f:
        json.dump(results, f, indent=1)
    print("(every sample in %s)" % os.path.join(work, "results.json"))


if __name__ == "__main__":
    main()
