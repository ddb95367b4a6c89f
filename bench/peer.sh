#!/usr/bin/env bash
# Times quorvan-cli against Golly's bgolly (QuickLife and HashLife) on the
# same pattern files for the same number of generations: whole-process wall
# time, the median of three runs timed by hyperfine. Checks that all three
# agree on the final population and prints a table of times and ratios.
# usage: bench/peer.sh [QUORVAN_CLI]      (default build/bench/cli/quorvan-cli)
#        PER_PASS=K bench/peer.sh ...      generations per engine pass, 1..8 (default 8)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

cli=${1:-build/bench/cli/quorvan-cli}
per_pass=${PER_PASS:-8}
work=build/bench/peer

step "checking packages for the peer benchmark"
ensure_packages golly python3 hyperfine
if [ ! -x "$cli" ]; then
    echo "peer.sh: $cli is not built; scripts/bench builds it"
    exit 1
fi
mkdir -p "$work"

# The two breeders the golly package ships, found by name (the package's
# folders differ between versions).
breeder() { dpkg -L golly | grep -i -E 'spacefiller|LWSS-breeder' | grep -E "/Life/Breeders/$1\.rle$"; }
spacefiller=$(breeder spacefiller)
lwss_breeder=$(breeder LWSS-breeder)

step "making the random soups (fixed seeds)"
[ -s "$work/soup-1024.rle" ] || python3 bench/make_soup.py 1024 1024 1 "$work/soup-1024.rle"
[ -s "$work/soup-4096.rle" ] || python3 bench/make_soup.py 4096 4096 2 "$work/soup-4096.rle"

# name, pattern file, generations
cases=(
    "soup 1024x1024|$work/soup-1024.rle|2000"
    "soup 4096x4096|$work/soup-4096.rle|200"
    "acorn|patterns/examples/acorn.rle|20000"
    "Gosper glider gun|patterns/examples/gosper-glider-gun.rle|30000"
    "spacefiller|$spacefiller|4000"
    "LWSS breeder|$lwss_breeder|4000"
)

# Median wall time in milliseconds of three runs of the command, timed by
# hyperfine without a shell in between, after one untimed run that also warms
# the caches; that run's standard output stays in $work/last.out for the
# population check. Hyperfine's remarks on noise go to $work/hyperfine.err.
median_ms() {
    if ! "$@" >"$work/last.out" 2>"$work/last.err"; then
        echo "peer.sh: failed: $*" >&2
        cat "$work/last.err" >&2
        return 1
    fi
    if ! hyperfine --shell=none --style none --runs 3 --export-json "$work/last.json" \
        "$(printf '%q ' "$@")" >/dev/null 2>"$work/hyperfine.err"; then
        echo "peer.sh: hyperfine failed: $*" >&2
        cat "$work/hyperfine.err" >&2
        return 1
    fi
    python3 -c 'import json, sys; print(round(json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' \
        "$work/last.json"
}

quorvan_population() { awk '$1 == "population" { print $2 }' "$work/last.out"; }
# bgolly prints "generation: population" lines, the last one at the end of the run.
golly_generation() { tail -n 1 "$work/last.out" | cut -d: -f1 | tr -d ', '; }
golly_population() { tail -n 1 "$work/last.out" | cut -d: -f2 | tr -d ', '; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

rows=()
agree=1
for entry in "${cases[@]}"; do
    IFS='|' read -r name file generations <<<"$entry"
    step "timing $name, $generations generations"
    quorvan_ms=$(median_ms "$cli" -g "$generations" -k "$per_pass" "$file")
    quorvan_pop=$(quorvan_population)
    quick_ms=$(median_ms bgolly -a QuickLife -m "$generations" "$file")
    quick_pop=$(golly_population)
    quick_gen=$(golly_generation)
    hash_ms=$(median_ms bgolly -a HashLife -m "$generations" "$file")
    hash_pop=$(golly_population)
    hash_gen=$(golly_generation)
    check=ok
    if [ "$quick_gen" != "$generations" ] || [ "$hash_gen" != "$generations" ] ||
        [ "$quorvan_pop" != "$quick_pop" ] || [ "$quorvan_pop" != "$hash_pop" ]; then
        check="DISAGREE (QuickLife $quick_pop at $quick_gen, HashLife $hash_pop at $hash_gen)"
        agree=0
    fi
    rows+=("$(printf '%-18s %7s %10s %11s %11s %11s %9s %9s  %s' "$name" "$generations" \
        "$quorvan_pop" "$quorvan_ms" "$quick_ms" "$hash_ms" \
        "$(ratio "$quorvan_ms" "$quick_ms")" "$(ratio "$quorvan_ms" "$hash_ms")" "$check")")
done

echo
echo "Wall time per whole run in ms, median of three; ratio = quorvan-cli / bgolly;" \
    "quorvan-cli --per-pass $per_pass ($(nproc) cores)"
printf '%-18s %7s %10s %11s %11s %11s %9s %9s  %s\n' pattern gens population quorvan-cli \
    QuickLife HashLife "q/Quick" "q/Hash" population
printf '%s\n' "${rows[@]}"
if [ "$agree" -ne 1 ]; then
    echo "peer.sh: the programs disagree on a final population"
    exit 1
fi
