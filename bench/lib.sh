# shellcheck shell=bash
# Shared by the bench scripts, besides scripts/lib.sh: the check that the
# programs a script times are built, and the files of the peer's pattern
# collection. Sourced, not run, from the top of the checkout.
source scripts/lib.sh

# Stops the calling script when one of the given programs is not built.
require_built() {
    local program
    for program in "$@"; do
        if [ ! -x "$program" ]; then
            echo "$(basename "$0"): $program is not built; scripts/bench builds it"
            exit 1
        fi
    done
}

# A file of the peer's pattern collection, by the end of its path (the
# package's folders differ between versions).
golly_file() { dpkg -L golly | grep -E "/$1\$" | head -n 1; }
