#!/usr/bin/env bash
# Builds what is missing and plays. With nothing else chosen in the settings (Ctrl+,),
# the client plays in the local world: it starts the bundled game server itself and
# ends it when it closes. Extra arguments go to the client (--server URL for one run).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/build.sh" "$here/build" >/dev/null
exec "$here/build/bin/vaun" "$@"
