#!/usr/bin/env bash
# Runs a checker and fails on any complaint: a non-zero status or any message.
# With --seite first, standard output is the checker's product (a formatted
# manual page) and only standard error counts as a message.
set -uo pipefail
page=0
if [ "${1:-}" = "--seite" ]; then
  page=1
  shift
fi
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out" 2>"$err"
status=$?
if [ "$status" -ne 0 ] || [ -s "$err" ] || { [ "$page" -eq 0 ] && [ -s "$out" ]; }; then
  echo "Befund von $* (Status $status):" >&2
  [ "$page" -eq 1 ] || cat "$out" >&2
  cat "$err" >&2
  exit 1
fi
