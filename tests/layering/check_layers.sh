#!/bin/sh
# Builds each layering probe and passes only when every one of them fails for
# want of the header it includes: a layer that can see a folder it may not
# include is reported with that folder's header.
#   check_layers.sh CMAKE BUILD_DIR SOURCE_DIR TARGET=HEADER...
cmake=$1
build=$2
source=$3
shift 3
status=0
for probe in "$@"; do
  target=${probe%%=*}
  header=${probe#*=}
  if [ ! -f "$source/src/$header" ]; then
    echo "FAIL: $target probes $header, which is no file of src/"
    status=1
    continue
  fi
  if "$cmake" --build "$build" --target "$target" 2>&1 | grep -q "$header: No such file"; then
    echo "ok: $target cannot include $header"
  else
    echo "FAIL: $target: including $header did not fail for want of the file"
    status=1
  fi
done
exit $status
