#!/usr/bin/env bash
# Builds what is missing and plays against the bundled local game server, which the
# client starts by itself (and ends when it closes). Extra arguments go to the client.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/build.sh" "$here/build" >/dev/null
exec "$here/build/bin/vaun" --launch-server "$@"
