#!/usr/bin/env bash
# Checks installed manual pages: man formats each without a warning, and the
# source holds no control character but tab and line feed.
#
# Usage: handbuch_check.sh OHNE_MELDUNG MAN PAGE.gz ...
set -uo pipefail
check=$1 man=$2
shift 2
failed=0
for page in "$@"; do
  if zcat "$page" | LC_ALL=C grep -n '[[:cntrl:]]' | LC_ALL=C grep -v -P '^\d+:[^\x00-\x08\x0b-\x1f\x7f]*$'; then
    echo "FEHLER: $page enthält ein Steuerzeichen (oben die Zeilen)" >&2
    failed=1
  fi
  "$check" --seite "$man" --warnings -l "$page" || failed=1
done
exit "$failed"
