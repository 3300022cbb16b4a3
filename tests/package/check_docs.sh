#!/bin/sh
# The programs explain themselves and their documentation keeps up with them:
#   - --help and --version answer without a display, exit 0, on standard output;
#   - an unknown option of the player stops it with status 2;
#   - every ilo-cli command, every ilo-player option and every ilo-devserver
#     option that --help lists is in the program's man page;
#   - the bash completion offers exactly the commands ilo-cli --help lists;
#   - the man pages render without warnings; the menu entry and the AppStream
#     metadata validate.
# usage: check_docs.sh SOURCE_DIR BUILD_DIR
set -u
SRC=$1
BUILD=$2
PLAYER=$BUILD/src/ilo-player
CLI=$BUILD/src/ilo-cli
SERVER=$BUILD/tools/devserver/ilo-devserver
MAN=$SRC/assets/man
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
version=$(sed -n 's/^APP_VERSION=//p' "$SRC/assets/.env")
# No display and no platform choice: --help and --version must not need one.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

out=$("$PLAYER" --version) || fail "ilo-player --version exited $?"
[ "$out" = "ilo-player $version" ] || fail "ilo-player --version printed '$out', not 'ilo-player $version'"
out=$("$CLI" --version) || fail "ilo-cli --version exited $?"
[ "$out" = "ilo-cli $version" ] || fail "ilo-cli --version printed '$out'"
out=$("$SERVER" --version) || fail "ilo-devserver --version exited $?"
[ "$out" = "ilo-devserver $version" ] || fail "ilo-devserver --version printed '$out'"

player_help=$("$PLAYER" --help) || fail "ilo-player --help exited $?"
cli_help=$("$CLI" --help) || fail "ilo-cli --help exited $?"
server_help=$("$SERVER" --help) || fail "ilo-devserver --help exited $?"
for args in "--bogus" "--portal" "stray"; do
  QT_QPA_PLATFORM=offscreen "$PLAYER" $args >/dev/null 2>&1
  rc=$?
  [ $rc -eq 2 ] || fail "ilo-player $args exited $rc, not 2"
done

# Options in --help (the long ones) must appear in the man page, where
# roff writes each hyphen as \-.
check_options() { # program help manpage
  for opt in $(printf '%s\n' "$2" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    roff=$(printf '%s' "$opt" | sed 's/-/\\\\-/g')
    grep -q -- "$roff" "$3" || fail "$1: $opt is in --help but not in $(basename "$3")"
  done
}
check_options ilo-player "$player_help" "$MAN/ilo-player.1"
check_options ilo-devserver "$server_help" "$MAN/ilo-devserver.1"

commands=$(printf '%s\n' "$cli_help" | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p' | sort -u)
[ -n "$commands" ] || fail "ilo-cli --help lists no commands"
for c in $commands; do
  grep -q "^\.B[IR]* \"\?$c\b" "$MAN/ilo-cli.1" || fail "ilo-cli: command '$c' is in --help but not in ilo-cli.1"
done

# The completion, run the way bash runs it on "ilo-cli <TAB>".
completed=$(PATH="$(dirname "$CLI"):$PATH" bash -c '
  _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
  _filedir() { :; }
  . "$1"
  COMP_WORDS=(ilo-cli ""); COMP_CWORD=1; _ilo_cli
  printf "%s\n" "${COMPREPLY[@]}"' sh "$SRC/assets/completion/ilo-cli" | grep -v '^--' | sort -u)
[ "$completed" = "$commands" ] || fail "completion offers '$(echo $completed)', ilo-cli --help lists '$(echo $commands)'"
second=$(PATH="$(dirname "$CLI"):$PATH" bash -c '
  _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
  _filedir() { :; }
  . "$1"
  COMP_WORDS=(ilo-cli portal ""); COMP_CWORD=2; _ilo_cli
  printf "%s\n" "${COMPREPLY[@]}"' sh "$SRC/assets/completion/ilo-cli" | sort | tr '\n' ' ')
[ "$second" = "decode encode load " ] || fail "completion after 'portal' offers '$second'"

if command -v man >/dev/null; then
  for page in "$MAN"/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
else
  echo "SKIP: man is not installed; man pages not rendered"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$SRC/assets/ilo-player.desktop" || fail "desktop-file-validate"
else
  fail "desktop-file-validate is not installed (scripts/setup installs desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$BUILD"/package-files/*.metainfo.xml || fail "appstreamcli validate"
else
  fail "appstreamcli is not installed (scripts/setup installs appstream)"
fi
[ $failed -eq 0 ] && echo "PASS"
exit $failed
