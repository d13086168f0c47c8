#!/usr/bin/env bash
# Adds to a harness's corpus in fuzz/corpus/ the inputs of other folders (a fuzzer's run) that
# reach code its inputs do not, keeping it small: first of the inputs cut to 8 KiB, then, whole,
# the few longer ones that reach code no shorter one reaches. Code is counted in edges, not in
# libFuzzer's finer counters (-use_counters=0): the fuzzer finds those again in its first
# minutes. The inputs already in the corpus stay.
#
#   bash fuzz/merge_corpus.sh HARNESS-BINARY NAME INPUT-FOLDER...
#
# e.g. bash fuzz/merge_corpus.sh build-fuzz/fuzz/inflate_fuzz inflate /tmp/inflate-run
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: merge_corpus.sh HARNESS-BINARY NAME INPUT-FOLDER..."
binary=${1:?$usage}
name=${2:?$usage}
shift 2
[ $# -gt 0 ] || { echo "$usage" >&2; exit 64; }
corpus="fuzz/corpus/$name"
mkdir -p "$corpus"
before=$(ls "$corpus" | wc -l)
"$binary" -merge=1 -use_counters=0 -max_len=8192 "$corpus" "$@" > /dev/null 2>&1
"$binary" -merge=1 -use_counters=0 "$corpus" "$@" > /dev/null 2>&1
echo "$corpus: $before + $(( $(ls "$corpus" | wc -l) - before )) inputs, $(du -b "$corpus" | cut -f1) bytes"
