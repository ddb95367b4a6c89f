#!/usr/bin/env bash
# Times quorvan-cli against Golly's bgolly (QuickLife and HashLife) on the
# same pattern files for the same number of generations: whole-process wall
# time, the median of three runs timed by hyperfine. Checks that all three
# agree on the final population and prints a table of times and ratios.
# The long set runs regular patterns far (quorvan-cli's default --algo auto
# against bgolly's HashLife, with each program's peak memory) and the soup
# for long (against both of bgolly's algorithms). The rules set runs the soup
# under other rules and two patterns of other rules.
# usage: bench/peer.sh [QUORVAN_CLI]      (default build/bench/cli/quorvan-cli)
#        PER_PASS=K bench/peer.sh ...      generations per engine pass, 1..8 (default 8)
#        SET=short|long|rules|all bench/peer.sh  which set to run (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh

cli=${1:-build/bench/cli/quorvan-cli}
per_pass=${PER_PASS:-8}
set_name=${SET:-all}
work=build/bench/peer

step "checking packages for the peer benchmark"
ensure_packages golly python3 hyperfine
require_built "$cli"
mkdir -p "$work"

# The two breeders the golly package ships, found by name (the package's
# folders differ between versions).
breeder() { dpkg -L golly | grep -i -E 'spacefiller|breeder' | grep -E "/Life/Breeders/$1$"; }
spacefiller=$(breeder spacefiller.rle)
lwss_breeder=$(breeder LWSS-breeder.rle)
plain_breeder=$(breeder breeder.lif)
metapixel_galaxy=$(dpkg -L golly | grep -E '/HashLife/metapixel-galaxy\.mc\.gz$')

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

short_set() {
    rows=()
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
}

# name, pattern file, generations, whether QuickLife runs it too
long_cases=(
    "Gosper gun 10^6|patterns/examples/gosper-glider-gun.rle|1000000|no"
    "Gosper gun 10^9|patterns/examples/gosper-glider-gun.rle|1000000000|no"
    "spacefiller|$spacefiller|30000|no"
    "breeder|$plain_breeder|20000|no"
    "metapixel galaxy|$metapixel_galaxy|100000|no"
    "soup 1024 long|$work/soup-1024.rle|100000|yes"
)

# Peak resident memory in MB of one run of the command, by /usr/bin/time -v.
peak_mb() {
    /usr/bin/time -v "$@" >/dev/null 2>"$work/time.err"
    awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.err"
}

long_set() {
    local rows=()
    for entry in "${long_cases[@]}"; do
        IFS='|' read -r name file generations with_quick <<<"$entry"
        step "timing $name, $generations generations (long set)"
        quorvan_ms=$(median_ms "$cli" -g "$generations" -k "$per_pass" "$file")
        quorvan_pop=$(quorvan_population)
        quorvan_mb=$(peak_mb "$cli" -q -g "$generations" -k "$per_pass" "$file")
        hash_ms=$(median_ms bgolly -a HashLife -m "$generations" "$file")
        hash_pop=$(golly_population)
        hash_gen=$(golly_generation)
        hash_mb=$(peak_mb bgolly -a HashLife -m "$generations" "$file")
        quick_ms=-
        best_ms=$hash_ms
        check=ok
        if [ "$with_quick" = yes ]; then
            quick_ms=$(median_ms bgolly -a QuickLife -m "$generations" "$file")
            [ "$(golly_population)" = "$quorvan_pop" ] || check="DISAGREE (QuickLife)"
            [ "$quick_ms" -lt "$best_ms" ] && best_ms=$quick_ms
        fi
        if [ "$hash_gen" != "$generations" ] || [ "$quorvan_pop" != "$hash_pop" ]; then
            check="DISAGREE (HashLife $hash_pop at $hash_gen)"
        fi
        [ "$check" = ok ] || agree=0
        rows+=("$(printf '%-18s %10s %10s %9s %9s %9s %8s %8s %8s %6s  %s' "$name" "$generations" \
            "$quorvan_pop" "$quorvan_ms" "$hash_ms" "$quick_ms" "$(ratio "$quorvan_ms" "$best_ms")" \
            "$quorvan_mb" "$hash_mb" "$(ratio "$quorvan_mb" "$hash_mb")" "$check")")
    done
    echo
    echo "Long set: wall time per whole run in ms, median of three; q/best = quorvan-cli" \
        "(--algo auto) / the faster of bgolly's algorithms timed; peak memory in MB ($(nproc) cores)"
    printf '%-18s %10s %10s %9s %9s %9s %8s %8s %8s %6s  %s\n' pattern gens population \
        quorvan-cli HashLife QuickLife q/best "q MB" "Hash MB" "q/H MB" population
    printf '%s\n' "${rows[@]}"
}

# rule, generations: the 1024 x 1024 soup under other rules, one thread
# against QuickLife; then two patterns of other rules run far, with HashLife
# and with the automatic choice, against bgolly's HashLife.
rule_cases=(
    "B36/S23|2000" "B3678/S34678|1000" "B2/S|200" "B2-a/S12|1000"
    "B0123478/S34678|1000" "B34/S34|1000" "B3/S012345678|1000"
)
rule_far_cases=(
    "B1357/S1357 replicator|$(dpkg -L golly | grep -E '/Life-Like/replicator\.rle$')|4096"
    "HighLife replicator ship|$(dpkg -L golly | grep -E '/HighLife-replicator-spaceship\.rle$')|100000"
)

rules_set() {
    local rows=()
    for entry in "${rule_cases[@]}"; do
        IFS='|' read -r rule generations <<<"$entry"
        step "timing the soup under $rule, $generations generations (rules set)"
        quorvan_ms=$(median_ms "$cli" -j 1 --algo block --rule "$rule" -g "$generations" \
            "$work/soup-1024.rle")
        quorvan_pop=$(quorvan_population)
        golly_ms=$(median_ms bgolly -a QuickLife -r "$rule" -m "$generations" "$work/soup-1024.rle")
        check=ok
        [ "$(golly_population)" = "$quorvan_pop" ] || { check="DISAGREE ($(golly_population))"; agree=0; }
        rows+=("$(printf '%-26s %8s %10s %11s %11s %8s  %s' "soup $rule" "$generations" \
            "$quorvan_pop" "$quorvan_ms" "$golly_ms" "$(ratio "$quorvan_ms" "$golly_ms")" "$check")")
    done
    for entry in "${rule_far_cases[@]}"; do
        IFS='|' read -r name file generations <<<"$entry"
        golly_ms=$(median_ms bgolly -a HashLife -m "$generations" "$file")
        golly_pop=$(golly_population)
        for algo in hash auto; do
            step "timing $name, $generations generations, --algo $algo (rules set)"
            quorvan_ms=$(median_ms "$cli" --algo "$algo" -g "$generations" "$file")
            quorvan_pop=$(quorvan_population)
            check=ok
            [ "$golly_pop" = "$quorvan_pop" ] || { check="DISAGREE ($golly_pop)"; agree=0; }
            rows+=("$(printf '%-26s %8s %10s %11s %11s %8s  %s' "$name ($algo)" "$generations" \
                "$quorvan_pop" "$quorvan_ms" "$golly_ms" "$(ratio "$quorvan_ms" "$golly_ms")" \
                "$check")")
        done
    done
    echo
    echo "Rules set: wall time in ms, median of three; soups: quorvan-cli -j 1 --algo block" \
        "against bgolly's QuickLife; the others: --algo hash and auto against bgolly's HashLife"
    printf '%-26s %8s %10s %11s %11s %8s  %s\n' pattern gens population quorvan-cli bgolly \
        ratio population
    printf '%s\n' "${rows[@]}"
}

agree=1
case "$set_name" in
short) short_set ;;
long) long_set ;;
rules) rules_set ;;
all)
    short_set
    long_set
    rules_set
    ;;
*)
    echo "peer.sh: SET must be short, long, rules or all, not $set_name" >&2
    exit 2
    ;;
esac
if [ "$agree" -ne 1 ]; then
    echo "peer.sh: the programs disagree on a final population"
    exit 1
fi
