#!/usr/bin/env bash
# A second start of the program, while one runs, hands over to the running one and ends at once,
# without a window of its own, saying so; the running one goes on, having said nothing on stderr.
# A run that saves screenshots never hands over.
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

"$program" --headless --simulate revision=0x0044 >/dev/null 2>"$runtime/first.err" &
first=$!
# The running instance listens once its socket exists.
for _ in $(seq 200); do
    compgen -G "$runtime/*.sock" >/dev/null && break
    kill -0 "$first" 2>/dev/null || { echo "the first instance ended on its own" >&2; exit 1; }
    sleep 0.1
done
compgen -G "$runtime/*.sock" >/dev/null || { echo "the first instance never listened" >&2; exit 1; }

if ! timeout 20 "$program" --headless >"$runtime/second.out"; then
    echo "the second start did not end by itself with status 0" >&2
    exit 1
fi
said="$(cat "$runtime/second.out")"
if [[ "$said" != "Lumo Updater is already running; its window was brought to the front." ]]; then
    echo "the second start said: $said" >&2
    exit 1
fi
# A run that saves screens is not handed over: it shows its own screens and ends by itself.
if ! timeout 20 "$program" --headless --click-through --screenshot-dir "$runtime/screens" >/dev/null; then
    echo "the screenshot run did not end by itself with status 0" >&2
    exit 1
fi
[[ -f "$runtime/screens/connect.png" ]] || { echo "the screenshot run handed over instead of running" >&2; exit 1; }
# A normal start has nothing to say on stderr.
if [[ -s "$runtime/first.err" ]]; then
    echo "the first start wrote on stderr:" >&2
    cat "$runtime/first.err" >&2
    exit 1
fi
kill -0 "$first" 2>/dev/null || { echo "the running instance ended with the second start" >&2; exit 1; }
echo "the second start handed over and ended; the first runs on"
