#!/usr/bin/env bash
# Installs what is missing, builds Release into build/release and starts the
# application with the given PDFs or folders (relative to where it is called).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

"$root/scripts/install-deps"
cmake -S "$root" -B "$root/build/release" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$root/build/release" --target tamberlode
exec "$root/build/release/TamberlodeApp/shell/tamberlode" "$@"
