#!/usr/bin/env bash
# Builds what is missing and opens the client. Extra arguments go to the client.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/build.sh" "$here/build" >/dev/null
exec "$here/build/bin/vaun" --no-launch "$@"
