#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Halvora and then runs it or its tests.
#   ./build.sh run    install what is missing, build, start the app
#   ./build.sh test   install what is missing, build with sanitizers, run every test
set -euo pipefail

cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-translations-l10n qcoro-qt6-dev python3 python3-venv clang libclang-rt-14-dev
          xvfb xauth fonts-dejavu-core fonts-noto-color-emoji
          python3-torch python3-regex libopenblas0-pthread espeak-ng sox)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    local dir=$1 target=$2; shift 2
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --target "$target"
}

case "${1:-}" in
run)
    # The mail to support and "show in file manager" go through the desktop's xdg tools.
    packages+=(xdg-utils)
    install_missing
    build build/app all -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec build/app/bin/halvora
    ;;
test)
    install_missing
    # The fuzz targets need clang; the tests run each of them briefly over its corpus.
    build build/fuzz fuzzers -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" -DHALVORA_FUZZ=ON
    # The benchmarks are built too (not run), so a change that breaks them shows here.
    build build/test all -DCMAKE_BUILD_TYPE=Debug -DHALVORA_TESTS=ON -DHALVORA_SANITIZE=ON \
        -DHALVORA_BENCHMARKS=ON -DHALVORA_FUZZERS="$PWD/build/fuzz/bin"
    cd build/test
    exec ctest --output-on-failure --timeout 600 -j "$(nproc)"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
