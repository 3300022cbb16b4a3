#!/bin/sh
# Builds and runs every benchmark (bench/*.cpp) in Release mode, after
# installing the pinned npm comparison parsers into bench/node_modules.
#   bench/run.sh            all benchmarks
#   bench/run.sh m3u search only those
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
if [ ! -d bench/node_modules/m3u-parser-generator ] || [ ! -d bench/node_modules/iptv-playlist-parser ] ||
   [ ! -d bench/node_modules/@iptv/xmltv ]; then
  (cd bench && npm ci --no-audit --no-fund)
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DILO_BUILD_TESTS=OFF -DILO_BUILD_BENCH=ON >/dev/null
fi
if [ $# -gt 0 ]; then names="$*"; else names=$(for f in bench/*.cpp; do basename "$f" .cpp; done); fi
targets=$(for n in $names; do printf 'bench_%s ' "$n"; done)
cmake --build "$BUILD_DIR" -j2 --target $targets
case " $names " in *" zap "*) scripts/make-media "$BUILD_DIR/media" >/dev/null ;; esac
for n in $names; do
  echo
  case "$n" in
    start|zap|player_cpu)
      # A real window: under a virtual display when there is none.
      if [ -z "$DISPLAY" ] && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 1280x720x24" "$BUILD_DIR/bench/bench_$n"
      else
        "$BUILD_DIR/bench/bench_$n"
      fi ;;
    *) "$BUILD_DIR/bench/bench_$n" ;;
  esac
done
