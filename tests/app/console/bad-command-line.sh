#!/usr/bin/env bash
# A command line the program does not understand gets one line that says what is wrong and where
# to look, not the whole help, and the exit code 64; --help itself still prints the help.
# The program is the command line given: on a cross build, the emulator that runs it first. Line
# ends are read without their carriage returns, which Windows' text output writes.
set -uo pipefail
program=("$@")
expected_hint="see lumo-updater --help"
status=0

check() {
    local expected_error="$1"
    shift
    local errors code
    errors="$("${program[@]}" "$@" 2>&1 >/dev/null)"
    code=$?
    errors="${errors//$'\r'/}"
    if [[ $code -ne 64 || "$errors" != "lumo-updater: $expected_error"$'\n'"$expected_hint" ]]; then
        printf 'lumo-updater %s: exit %d, said:\n%s\n' "$*" "$code" "$errors" >&2
        status=1
    fi
}

check "unknown option --frobnicate" --frobnicate
check "--serial needs a value" --console --serial
check "--time-scale needs a number from 1 to 1000000, got 'fast'" --console --simulate --time-scale fast
check "--all cannot be combined with --serial" --console --all --serial AQ32-0001

help="$("${program[@]}" --help)" || { echo "--help failed" >&2; status=1; }
help="${help//$'\r'/}"
grep -qx "Trying the program without a controller:" <<<"$help" || { echo "--help lacks its heading" >&2; status=1; }
exit $status
