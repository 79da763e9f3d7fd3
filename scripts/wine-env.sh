# Sourced by the other scripts: the environment every Wine process of the
# project runs in. Expects WINEPREFIX to be set by the caller.
export WINEDEBUG="${WINEDEBUG:--all}"
# Nothing offers to install Mono or Gecko.
export WINEDLLOVERRIDES="mscoree,mshtml="
# UTF-8 file names on disk; the program's manifest makes its code page UTF-8.
export LANG=C.UTF-8
unset LC_ALL
