#!/usr/bin/env bash
# How the window answers its user during long HashLife computations
# (bench/WindowAnswerBench.cpp), on one thread and on four: Go To Generation
# and a run with "As fast as possible", each timed for the longest stretch
# without an event (silence), without a new generation in the progress
# dialog (still) or without a new frame (frame), and the same cancelled by
# the dialog's Cancel or by Stop after three seconds (cancel: the time until
# the window had the field back). The worst of three each (the wall time's
# median); a cancelled computation's field is checked against quorvan-cli's run to the generation it
# reached. Targets: still and frame at most 0.5 s, cancel at most 0.5 s.
# usage: bench/answer.sh [BUILD]     (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh

build=${1:-build/bench}
cli=$build/cli/quorvan-cli
window=$build/bench/window_answer_bench

step "checking packages for the window answer benchmark"
ensure_packages golly coreutils
require_built "$cli" "$window"
# The offscreen window wants a runtime folder of its own.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
worst() { sort -g | tail -n 1; }

# name | mode | pattern | generations | cancel after (seconds, or empty)
workloads=(
    "unlimited-novelty|goto|$(golly_file unlimited-novelty.mc)|300000|"
    "unlimited-novelty|goto|$(golly_file unlimited-novelty.mc)|1048576|3"
    "unlimited-novelty|run|$(golly_file unlimited-novelty.mc)|300000|"
    "unlimited-novelty|run|$(golly_file unlimited-novelty.mc)|1048576|3"
    "metapixel-galaxy|goto|$(golly_file metapixel-galaxy.mc.gz)|10000000|"
)

printf '%-18s %-5s %9s %7s %8s %8s %8s %8s %8s\n' workload mode generations threads wall-s \
    silence-s still-s frame-s cancel-s
for workload in "${workloads[@]}"; do
    IFS='|' read -r name mode pattern generations cancel <<<"$workload"
    for threads in 1 4; do
        walls=() silences=() stills=() frames=() cancels=()
        for _ in 1 2 3; do
            # shellcheck disable=SC2086 # no cancel time: no argument
            line=$("$window" "$mode" "$pattern" "$generations" "$threads" $cancel)
            read -r _ wall _ reached _ population _ silence _ still _ frame _ latency <<<"$line"
            walls+=("$wall") silences+=("$silence") stills+=("$still") frames+=("$frame")
            cancels+=("$latency")
            [ -n "$cancel" ] || continue
            expected=$("$cli" -g "$reached" "$pattern" | awk '/^population/ { print $2 }')
            [ "$population" = "$expected" ] ||
                echo "answer.sh: $name $mode: the window holds $population fishes at generation" \
                    "$reached, the CLI $expected"
        done
        printf '%-18s %-5s %9s %7s %8.3f %8.3f %8.3f %8.3f %8.3f\n' "$name" "$mode" \
            "$generations" "$threads" "$(printf '%s\n' "${walls[@]}" | sort -g | sed -n 2p)" \
            "$(printf '%s\n' "${silences[@]}" | worst)" "$(printf '%s\n' "${stills[@]}" | worst)" \
            "$(printf '%s\n' "${frames[@]}" | worst)" "$(printf '%s\n' "${cancels[@]}" | worst)"
    done
done
