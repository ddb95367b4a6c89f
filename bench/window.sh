#!/usr/bin/env bash
# Times the window's long runs against quorvan-cli on the same pattern and
# count: Go To Generation (the window's jump, its progress dialog and undo
# step included) and a run with "As fast as possible" to a stop generation
# (every frame drawn), both offscreen (bench/WindowRunBench.cpp), against
# the CLI's compute time for the same generations. The median of three
# each; prints window / CLI (wall), the window's CPU time (all its threads)
# and, after the fast run, Step Back's time to the frame before; checks that
# both end on the same population.
# Targets: Go To within 1.2 x the CLI, the fast run within 1.5 x.
# usage: bench/window.sh [BUILD]     (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh

build=${1:-build/bench}
cli=$build/cli/quorvan-cli
window=$build/bench/window_run_bench
work=build/bench/window

step "checking packages for the window benchmark"
ensure_packages golly python3 coreutils
require_built "$cli" "$window"
mkdir -p "$work"
[ -s "$work/soup-2500.rle" ] || python3 bench/make_soup.py 2500 2500 3 "$work/soup-2500.rle"

median() { sort -g | sed -n 2p; }
# The offscreen window wants a runtime folder of its own.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# name | mode | pattern | generations
workloads=(
    "soup 2500x2500|goto|$work/soup-2500.rle|30000"
    "metapixel-galaxy|goto|$(golly_file metapixel-galaxy.mc.gz)|1000000"
    "LWSS breeder|fast|$(golly_file LWSS-breeder.rle)|90000"
    "LWSS breeder|goto|$(golly_file LWSS-breeder.rle)|90000"
)

printf '%-18s %-5s %12s %10s %10s %10s %10s %8s %10s\n' workload mode generations cli-s window-s calc-s \
    cpu-s ratio stepback-s
for workload in "${workloads[@]}"; do
    IFS='|' read -r name mode pattern generations <<<"$workload"
    cli_times=() window_times=() calc_times=() cpu_times=() back_times=()
    cli_population= window_population=
    for _ in 1 2 3; do
        report=$("$cli" -g "$generations" "$pattern")
        cli_times+=("$(awk '/^compute time/ { print $3 }' <<<"$report")")
        cli_population=$(awk '/^population/ { print $2 }' <<<"$report")
        line=$("$window" "$mode" "$pattern" "$generations")
        window_times+=("$(awk '{ print $2 }' <<<"$line")")
        calc_times+=("$(awk '{ print $4 }' <<<"$line")")
        window_population=$(awk '{ print $6 }' <<<"$line")
        cpu_times+=("$(awk '{ print $8 }' <<<"$line")")
        back_times+=("$(awk '{ print ($10 == "" ? 0 : $10) }' <<<"$line")")
    done
    [ "$cli_population" = "$window_population" ] ||
        echo "window.sh: $name: the window ends on $window_population fishes, the CLI on $cli_population"
    c=$(printf '%s\n' "${cli_times[@]}" | median)
    w=$(printf '%s\n' "${window_times[@]}" | median)
    t=$(printf '%s\n' "${calc_times[@]}" | median)
    u=$(printf '%s\n' "${cpu_times[@]}" | median)
    b=$(printf '%s\n' "${back_times[@]}" | median)
    printf '%-18s %-5s %12s %10.3f %10.3f %10.3f %10.3f %8.2f %10.3f\n' "$name" "$mode" "$generations" \
        "$c" "$w" "$t" "$u" "$(awk -v w="$w" -v c="$c" 'BEGIN { print (c > 0 ? w / c : 0) }')" "$b"
done
