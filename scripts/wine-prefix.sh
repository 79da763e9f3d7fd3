#!/usr/bin/env bash
# Makes a Wine prefix for the project once (later calls return at once).
#   wine-prefix.sh PREFIX [--virtual-desktop [WxH]]
# The prefix maps the Chinese UI font names to an installed CJK font, turns
# off the crash dialog (a crashing test exits with a backtrace instead of
# waiting for a click) and, with --virtual-desktop, runs every window inside a
# Wine desktop (1280x1024 unless told) so that window management needs no X
# window manager. WINE_DPI (96 unless set) is the display's DPI: Wine reads
# it from LogPixels, one DPI for the whole session.
set -euo pipefail
prefix="$1"
desktop="${2:-}"
desktop_size="${3:-1280x1024}"
export WINEPREFIX="$prefix"
. "$(dirname "$0")/wine-env.sh"

# The CJK face the Chinese UI font names stand for: the sharp face where it
# is installed, else the outline face (fonts-wqy-zenhei has both).
cjk_face="WenQuanYi Zen Hei"
if fc-list : family | tr ',' '\n' | grep -qxF "WenQuanYi Zen Hei Sharp"; then
  cjk_face="WenQuanYi Zen Hei Sharp"
fi

reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg" "$reg.utf8"' EXIT
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  # GDI+ finds "宋体" only through Wine's font replacements; FontSubstitutes
  # fixes the exact name alone and fails under a Chinese locale.
  # The 12-px UI faces go to the face whose hand-tuned 12-px bitmaps keep
  # every stroke ("WenQuanYi Zen Hei Sharp", the same font file); the plain
  # outline face drops strokes at 12 px ("糖果屋" reads "糖米屋"). Larger sizes
  # (other display scales) draw the same face's outlines.
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  printf '"宋体"="%s"\r\n"SimSun"="%s"\r\n' "$cjk_face" "$cjk_face"
  # GDI+'s generic sans-serif family is "Microsoft Sans Serif", which every
  # Windows has and Wine does not.
  printf '"Microsoft Sans Serif"="Liberation Sans"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n'
  printf '"ShowCrashDialog"=dword:00000000\r\n\r\n'
  dpi="${WINE_DPI:-96}"
  if [ "$dpi" != 96 ]; then
    printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
    printf '[HKEY_CURRENT_CONFIG\\Software\\Fonts]\r\n"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
  fi
  if [ "$desktop" = "--virtual-desktop" ]; then
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="%s"\r\n\r\n' "$desktop_size"
  fi
} > "$reg.utf8"

# Wine links the user folders of a new prefix to the user's own (the XDG
# folders, else the home folder): the Downloads folder is made a folder of
# the prefix, so that what the tests download stays inside it.
keep_downloads_in_prefix() {
  local folder
  for folder in "$prefix"/drive_c/users/*/Downloads; do
    if [ -L "$folder" ]; then rm -f "$folder" && mkdir -p "$folder"; fi
  done
}
keep_downloads_in_prefix

# The settings go in again whenever they change.
stamp="$prefix/.project-settings-$(md5sum < "$reg.utf8" | cut -c1-12)"
[ -f "$stamp" ] && exit 0

if [ ! -f "$prefix/system.reg" ]; then
  echo "wine-prefix: creating $prefix (this takes about a minute)"
  mkdir -p "$prefix"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
# regedit takes such a file only as UTF-16LE with a byte-order mark.
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$reg.utf8"; } > "$reg"
wine regedit /s "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1
wineserver -w
rm -f "$prefix"/.project-settings-*
keep_downloads_in_prefix
touch "$stamp"
