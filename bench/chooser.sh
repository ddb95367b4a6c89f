#!/usr/bin/env bash
# Times quorvan-cli's automatic engine choice (--algo auto) against each
# engine alone (--algo block, --algo hash) on the same pattern files for the
# same number of generations: whole-process wall time, the median of three
# runs. Prints auto / the better single engine and how often auto switched,
# and checks that all three end on the same population.
#
# A run that cannot be the better one is not repeated: the engine timed
# second may take at most three times the first engine's time, auto at most
# five times the better one's (plus a second each); past that, or past CAP,
# the run is stopped and the table shows ">" and the bound.
# usage: bench/chooser.sh [QUORVAN_CLI]     (default build/bench/cli/quorvan-cli)
#        CAP=S bench/chooser.sh ...          seconds a single run may take (default 120)
#        ONLY=REGEX bench/chooser.sh ...     only the workloads whose name matches
#        THREADS=N bench/chooser.sh ...      threads of the block engine (default: its own)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh

cli=${1:-build/bench/cli/quorvan-cli}
cap=${CAP:-120}
only=${ONLY:-.}
work=build/bench/chooser

step "checking packages for the chooser benchmark"
ensure_packages golly python3 coreutils
require_built "$cli"
mkdir -p "$work"

step "making the random soups (fixed seeds)"
[ -s "$work/soup-1024.rle" ] || python3 bench/make_soup.py 1024 1024 1 "$work/soup-1024.rle"
[ -s "$work/soup-2500.rle" ] || python3 bench/make_soup.py 2500 2500 3 "$work/soup-2500.rle"

# name | pattern file | generations | the engine timed first (the likely winner:
# it bounds the other's time)
cases=(
    "mosquito5|$(golly_file mosquito5.mc)|2^20|hash"
    "switch-engine ping-pong|$(golly_file switch-engine-ping-pong.rle)|1e5|hash"
    "LWSS breeder|$(golly_file LWSS-breeder.rle)|1e6|hash"
    "metacatacryst|$(golly_file metacatacryst.mc)|2^20|hash"
    "gotts-dots|$(golly_file gotts-dots.mc)|2^20|hash"
    "catacryst|$(golly_file catacryst.mc)|2^20|hash"
    "rabbits|$(golly_file rabbits.lif)|20000|block"
    "triple-Snark wick extruder|$(golly_file triple-Snark-wick-extruder.rle.gz)|1e6|block"
    "soup 1024x1024|$work/soup-1024.rle|5000|block"
    "soup 2500x2500|$work/soup-2500.rle|10000|block"
    "DRH oscillators (sparse)|$(golly_file DRH-oscillators.rle)|1e5|hash"
    "Cordership gun p784|$(golly_file Cordership-gun-p784.rle)|1e6|hash"
)

threads=()
[ -n "${THREADS:-}" ] && threads=(-j "$THREADS")

# One run of quorvan-cli with --algo $1 for at most $2 seconds: prints its
# wall time in ms, or nothing when it was stopped. Its report stays in
# $work/$1.out.
run_once() {
    local algo=$1 limit=$2 start end status=0
    start=$(date +%s%N)
    timeout "$limit" "$cli" "${threads[@]}" --algo "$algo" -g "$generations" "$file" \
        >"$work/$algo.out" 2>"$work/$algo.err" || status=$?
    end=$(date +%s%N)
    if [ "$status" -eq 124 ]; then
        return 0
    fi
    if [ "$status" -ne 0 ]; then
        echo "chooser.sh: failed: $cli --algo $algo -g $generations $file" >&2
        cat "$work/$algo.err" >&2
        return 1
    fi
    echo $(((end - start) / 1000000))
}

# Sets result to the median of three runs in ms, or to ">BOUND" when the
# first did not end in time; one that took more than Worth ms cannot be the
# better one and is not repeated.
timed() {
    local algo=$1 limit=$2 worth=$3 first second third
    first=$(run_once "$algo" "$limit")
    if [ -z "$first" ]; then
        result=">$((limit * 1000))"
        return 0
    fi
    population[$algo]=$(awk '$1 == "population" { print $2 }' "$work/$algo.out")
    switches[$algo]=$(awk '$1 == "engine" { print $(NF - 3) }' "$work/$algo.out")
    if [ "$first" -gt "$worth" ]; then
        result=$first
        return 0
    fi
    second=$(run_once "$algo" "$limit")
    third=$(run_once "$algo" "$limit")
    [ -n "$second" ] || second=$((limit * 1000))
    [ -n "$third" ] || third=$((limit * 1000))
    result=$(printf '%s\n' "$first" "$second" "$third" | sort -n | sed -n 2p)
}

number() { echo "${1#>}"; }
smaller() { [ "$(number "$1")" -le "$(number "$2")" ] && echo "$1" || echo "$2"; }
bound() { # seconds: Factor times Ms plus a second, within the cap
    local seconds=$(($2 * $1 / 1000 + 1))
    [ "$seconds" -lt "$cap" ] && echo "$seconds" || echo "$cap"
}
ratio() {
    case "$1$2" in
    *'>'*) awk -v a="$(number "$1")" -v b="$(number "$2")" 'BEGIN { printf ">%.2f", a / b }' ;;
    *) awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' ;;
    esac
}

rows=()
agree=1
for entry in "${cases[@]}"; do
    IFS='|' read -r name file generations first <<<"$entry"
    [[ "$name" =~ $only ]] || continue
    if [ -z "$file" ]; then
        echo "chooser.sh: the golly package has no pattern file for $name" >&2
        exit 1
    fi
    declare -A population=() switches=()
    second=block
    [ "$first" = block ] && second=hash
    step "timing $name, $generations generations"
    declare -A ms=()
    timed "$first" "$cap" $((cap * 1000))
    ms[$first]=$result
    if [[ "${ms[$first]}" == '>'* ]]; then
        timed "$second" "$cap" $((cap * 1000))
    else
        timed "$second" "$(bound 3 "${ms[$first]}")" $((3 * ${ms[$first]}))
    fi
    ms[$second]=$result
    best=$(smaller "${ms[block]}" "${ms[hash]}")
    if [[ "$best" == '>'* ]]; then
        timed auto "$cap" $((cap * 1000))
    else
        timed auto "$(bound 5 "$best")" $((5 * best))
    fi
    ms[auto]=$result
    check=ok
    for algo in block hash; do
        if [ -n "${population[$algo]:-}" ] && [ -n "${population[auto]:-}" ] &&
            [ "${population[$algo]}" != "${population[auto]}" ]; then
            check="DISAGREE ($algo ${population[$algo]}, auto ${population[auto]})"
            agree=0
        fi
    done
    rows+=("$(printf '%-27s %6s %10s %10s %10s %8s %9s  %s' "$name" "$generations" \
        "${ms[block]}" "${ms[hash]}" "${ms[auto]}" "$(ratio "${ms[auto]}" "$best")" \
        "${switches[auto]:--}" "$check")")
done

echo
echo "Wall time per whole run in ms, median of three; auto/best = --algo auto / the faster" \
    "of --algo block and --algo hash; switches of engine in auto's run ($(nproc) cores${THREADS:+, $THREADS threads})"
printf '%-27s %6s %10s %10s %10s %8s %9s  %s\n' pattern gens block hash auto auto/best switches \
    population
printf '%s\n' "${rows[@]}"
if [ "$agree" -ne 1 ]; then
    echo "chooser.sh: the engines disagree on a final population"
    exit 1
fi
