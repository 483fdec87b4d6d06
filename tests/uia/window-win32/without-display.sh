#!/usr/bin/env bash
# Runs the Win32 window suite (through the emulator that starts Windows programs, Wine) without
# DISPLAY: it must fail as a test run fails (status 1, neither a crash nor a pass with its tests
# skipped) and say that it needs a display.
set -u
emulator=$1
suite=$2
output=$(env -u DISPLAY "$emulator" "$suite" 2>&1)
status=$?
if [[ $status -ne 1 || "$output" != *"this suite needs a desktop that takes windows"* ]]; then
  echo "$(basename "$suite") without DISPLAY: status $status"
  tail -n 5 <<<"$output"
  exit 1
fi
