#!/bin/sh
# Screens and widgets are handed the values they show (or read them through
# core/app_identity.h); the process-wide values header is for the start-up,
# the portal client and the state machines. Passes when no file of the UI
# folders includes it.
#   check_screen_values.sh SOURCE_DIR
source=$1
found=$(grep -rln '#include "core/app_values.h"' "$source/src/views" "$source/src/widgets" "$source/src/ui" "$source/src/video")
if [ -n "$found" ]; then
  for f in $found; do echo "FAIL: $f includes core/app_values.h"; done
  exit 1
fi
echo "ok: no screen or widget includes core/app_values.h"
