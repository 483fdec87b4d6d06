#!/usr/bin/env bash
# Runs each suite named on the command line without DISPLAY: each must fail as a test run fails
# (status 1, neither a crash nor a pass with its tests skipped) and say that it needs an X server.
set -u
failed=0
for suite in "$@"; do
  output=$(env -u DISPLAY "$suite" 2>&1)
  status=$?
  if [[ $status -ne 1 || "$output" != *"this suite needs an X server"* ]]; then
    echo "$(basename "$suite") without DISPLAY: status $status"
    tail -n 5 <<<"$output"
    failed=1
  fi
done
exit $failed
