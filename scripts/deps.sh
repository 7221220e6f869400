# Sourced by run.sh and test.sh: makes sure the Debian packages the build needs are installed.
# Packages come from Debian only; nothing is downloaded from anywhere else.

KMV7_PACKAGES=(
    cmake g++ ninja-build
    qtbase5-dev qtbase5-private-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
    libqcustomplot-dev libhidapi-dev libbenchmark-dev
    xvfb fonts-liberation2 tzdata iproute2 util-linux desktop-file-utils
    binutils srecord zlib1g-dev
    clang libclang-rt-14-dev
)

kmv7_missing_packages()
{
    local pkg missing=()
    for pkg in "${KMV7_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    echo "${missing[@]}"
}

# Installs what is missing when run as root; otherwise prints the one command needed and fails.
kmv7_install_deps()
{
    local missing
    missing=$(kmv7_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing
    else
        echo "Some packages are missing. Install them with:" >&2
        echo "    sudo apt-get install $missing" >&2
        return 1
    fi
}
