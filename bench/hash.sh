#!/usr/bin/env bash
# HashLife against Golly's bgolly HashLife on the patterns of the golly
# package's HashLife and Breeders folders: wall time (the median of three
# runs) and peak resident memory of whole runs, both by /usr/bin/time -v,
# with a check that both programs end on the same population; then
# quorvan-cli's HashLife on 1, 2, 4 and 8 threads on the large patterns.
# The machine's load is printed with each table: on a machine busy with
# other work, threads gain little and the figures spread.
# usage: bench/hash.sh [QUORVAN_CLI]        (default build/bench/cli/quorvan-cli)
#        RUNS=N bench/hash.sh ...           runs per figure (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh

cli=${1:-build/bench/cli/quorvan-cli}
runs=${RUNS:-3}
work=build/bench/hash

step "checking packages for the HashLife benchmark"
ensure_packages golly time
require_built "$cli"
mkdir -p "$work"

# name, folder, file, generations
cases=(
    "catacryst|HashLife|catacryst.mc|1048576"
    "gotts-dots|HashLife|gotts-dots.mc|1048576"
    "totalperiodic|HashLife|totalperiodic.mc|1048576"
    "metacatacryst|HashLife|metacatacryst.mc|1048576"
    "mosquito5|HashLife|mosquito5.mc|1048576"
    "unlimited-novelty|HashLife|unlimited-novelty.mc|1048576"
    "wedge-grow|HashLife|wedge-grow.mc|16777216"
    "metapixel-galaxy|HashLife|metapixel-galaxy.mc.gz|100000"
    "LWSS breeder|Breeders|LWSS-breeder.rle|1000000"
    "switch-engine ping-pong|Breeders|switch-engine-ping-pong.rle|100000"
)
large=("unlimited-novelty" "metapixel-galaxy" "LWSS breeder" "switch-engine ping-pong")

# Runs the command $runs times; prints "median-seconds peak-MB" (the peak of
# the runs) and leaves the last run's standard output in $work/last.out.
measure() {
    local times=() peak=0
    for _ in $(seq "$runs"); do
        if ! /usr/bin/time -v "$@" >"$work/last.out" 2>"$work/time.err"; then
            echo "hash.sh: failed: $*" >&2
            tail -n 30 "$work/time.err" >&2
            return 1
        fi
        times+=("$(awk -F': ' '/Elapsed \(wall clock\)/ {
            n = split($2, part, ":"); s = 0
            for (i = 1; i <= n; i++) s = s * 60 + part[i]
            print s }' "$work/time.err")")
        local kb
        kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.err")
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
        "$(awk -v kb="$peak" 'BEGIN { printf "%.0f", kb / 1024 }')"
}

quorvan_population() { awk '$1 == "population" { print $2 }' "$work/last.out"; }
golly_population() { tail -n 1 "$work/last.out" | cut -d: -f2 | tr -d ', '; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

declare -A file_of generations_of
rows=()
for entry in "${cases[@]}"; do
    IFS='|' read -r name folder base generations <<<"$entry"
    file=$(golly_file "$folder/$base")
    file_of[$name]=$file
    generations_of[$name]=$generations
    step "timing $name, $generations generations, one thread against bgolly"
    read -r quorvan_s quorvan_mb < <(measure "$cli" --algo hash -j 1 -g "$generations" "$file")
    quorvan_pop=$(quorvan_population)
    read -r golly_s golly_mb < <(measure bgolly -a HashLife -m "$generations" "$file")
    golly_pop=$(golly_population)
    check=ok
    [ "$quorvan_pop" = "$golly_pop" ] || check="DISAGREE (bgolly $golly_pop)"
    rows+=("$(printf '%-24s %9s %10s %8s %8s %6s %8s %8s %6s  %s' "$name" "$generations" \
        "$quorvan_pop" "$quorvan_s" "$golly_s" "$(ratio "$quorvan_s" "$golly_s")" \
        "$quorvan_mb" "$golly_mb" "$(ratio "$quorvan_mb" "$golly_mb")" "$check")")
done
echo
echo "HashLife, one thread: wall seconds (median of $runs) and peak MB;" \
    "ratio = quorvan-cli / bgolly ($(nproc) cores, load $(load))"
printf '%-24s %9s %10s %8s %8s %6s %8s %8s %6s  %s\n' pattern gens population quorvan bgolly \
    ratio "q MB" "bg MB" ratio population
printf '%s\n' "${rows[@]}"

rows=()
for name in "${large[@]}"; do
    line=$(printf '%-24s' "$name")
    one=""
    for threads in 1 2 4 8; do
        step "timing $name on $threads threads"
        read -r seconds megabytes < <(measure "$cli" --algo hash -j "$threads" \
            -g "${generations_of[$name]}" "${file_of[$name]}")
        [ -n "$one" ] || one=$seconds
        line+=$(printf ' %8s %5sx %6s' "$seconds" "$(ratio "$one" "$seconds")" "$megabytes")
    done
    rows+=("$line")
done
echo
echo "HashLife on 1, 2, 4 and 8 threads (-j): wall seconds (median of $runs)," \
    "speed-up over one thread, peak MB ($(nproc) cores, load $(load))"
printf '%-24s' pattern
for threads in 1 2 4 8; do printf ' %8s %6s %6s' "j$threads s" "gain" "MB"; done
echo
printf '%s\n' "${rows[@]}"
