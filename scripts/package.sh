#!/usr/bin/env bash
# Builds the Debian packages membercard, libtavrik, libtavrik-dev and tavrik-sim into build-pkg/,
# from the build in build/ (configured for /usr, only the packaged targets built).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MEMBERCARD_BUILD_DIR:-build}
out=$PWD/build-pkg

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" --target membercard membercard-cli membercard_smsgateway Tavrik tavrik-sim \
  man_pages
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb
