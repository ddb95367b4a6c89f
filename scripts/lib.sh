# Shared by the scripts: step messages and installing missing Debian packages.
# Sourced, not run.

step() { printf '==> %s\n' "$*"; }

# Installs the given Debian packages that are not installed yet; runs apt-get
# only when something is missing, through sudo when not root. Waits for another
# apt-get's lock instead of failing, so two scripts may run side by side.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    step "installing ${missing[*]}"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What every build needs: compiler, CMake, the test and benchmark libraries, Qt,
# and a sans-serif font with Arial's widths, for which the dialogs are laid out.
BUILD_PACKAGES=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev libgl-dev
    zlib1g-dev fonts-liberation2)

# What the end-to-end test needs: a virtual X server with a window manager, real
# X input, window geometry, screenshots and the clipboard.
E2E_PACKAGES=(xvfb xauth openbox xdotool x11-utils imagemagick xclip)

# What the tests against the peer need: bgolly and the pattern collection
# that comes with it.
PEER_PACKAGES=(golly)

# What the install and package tests need: the validators of the menu entry,
# the metainfo, the MIME types and the manual pages, and the package tools
# with lintian, which checks the package against Debian's policy.
INSTALL_CHECK_PACKAGES=(desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db dpkg-dev
    libxml2-utils lintian)

# Configures and builds one build directory: build_tree DIR [cmake options...]
build_tree() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}
