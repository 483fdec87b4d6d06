#!/usr/bin/env bash
# A second start of the program, while one runs, hands over to the running one and ends at once,
# without a window of its own; the running one goes on.
set -euo pipefail
program="$1"
runtime="$(mktemp -d)"
first=""
cleanup() {
    local status=$?
    if [[ -n "$first" ]]; then
        kill "$first" 2>/dev/null || true
        wait "$first" 2>/dev/null || true
    fi
    rm -rf "$runtime"
    exit "$status"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$runtime"

"$program" --headless --simulate revision=0x0044 >/dev/null &
first=$!
# The running instance listens once its socket exists.
for _ in $(seq 200); do
    compgen -G "$runtime/*.sock" >/dev/null && break
    kill -0 "$first" 2>/dev/null || { echo "the first instance ended on its own" >&2; exit 1; }
    sleep 0.1
done
compgen -G "$runtime/*.sock" >/dev/null || { echo "the first instance never listened" >&2; exit 1; }

if ! timeout 20 "$program" --headless >/dev/null; then
    echo "the second start did not end by itself with status 0" >&2
    exit 1
fi
kill -0 "$first" 2>/dev/null || { echo "the running instance ended with the second start" >&2; exit 1; }
echo "the second start handed over and ended; the first runs on"
