#!/usr/bin/env bash
# End-to-end test of the program, driven the way a user drives it.
#
#   tests/e2e/run_e2e.sh [--update-screenshot]
#   E2E_DPI=144 tests/e2e/run_e2e.sh [--update-screenshot]
#
# Builds the 32-bit program into build/e2e-i686 (or the tree E2E_BUILD names)
# with its catalogue and help addresses pointing at a small local catalogue
# server, runs it under Wine in a virtual desktop on a private Xvfb, moves
# the mouse, clicks and types with xdotool, and reads the results from
# screenshots, from the server's request log, from the log of a stand-in
# browser, from the X window tree, from the texts of the desktop's windows
# (a small Windows program lists them) and from the prefix's Downloads
# folder.
# Prints PASS/FAIL per check and a last line "N passed, M failed"; exits
# non-zero when anything failed. Needs no display, no terminal and no
# network beyond 127.0.0.1; every wait is bounded and everything it starts is
# ended before it returns. The start-up screenshot of the main window goes to
# build/e2e-i686/screenshot.png, and with --update-screenshot to
# docs/screenshot.png as well.
# With E2E_DPI (96 unless set) the display has that DPI, in a prefix of its
# own, a desktop and a screen of that scale: the run then checks that the
# window comes up at that scale and that clicks at the scaled places hit
# the right links, and its screenshot is screenshot-150.png (at 144 DPI).
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/tests/e2e"
build="${E2E_BUILD:-$root/build/e2e-i686}"
DPI="${E2E_DPI:-96}"
# A length at 96 DPI at the display's scale, rounded as MulDiv rounds.
s() { echo $((($1 * DPI + 48) / 96)); }
if [ "$DPI" = 96 ]; then
  run_name=e2e-run
  prefix_name=wineprefix
  screenshot_name=screenshot.png
else
  run_name="e2e-run-${DPI}dpi"
  prefix_name="wineprefix-${DPI}dpi"
  screenshot_name="screenshot-$(((DPI * 100 + 48) / 96)).png"
fi
update_screenshot=0
for arg in "$@"; do
  case "$arg" in
    --update-screenshot) update_screenshot=1 ;;
    *) echo "usage: $0 [--update-screenshot]" >&2; exit 2 ;;
  esac
done
exec </dev/null

# ---------------------------------------------------------------- the run's limits
RUN_LIMIT="${E2E_RUN_LIMIT:-400}"  # seconds; the watchdog ends the run after this
started_at=$(date +%s)
mkdir -p "$build"
work="$build/$run_name"
rm -rf "$work"
mkdir -p "$work"

PASSED=0
FAILED=0
# Results go to the run's own output (fd 3), also from inside a check whose
# output is being collected.
exec 3>&1
pass() { PASSED=$((PASSED + 1)); echo "PASS  $1${2:+  ($2)}" >&3; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL  $1  -- $2" >&3; }
# check NAME FUNCTION ARGS...: the function prints its reason (what it saw)
# and returns 0 for a pass. It runs in this shell, so what it learns (the
# window's position, the program's end) stays known to the checks after it.
check() {
  local name="$1" reason status
  shift
  "$@" >"$work/reason" 2>&1
  status=$?
  reason=$(tr '\n' ' ' <"$work/reason" | sed 's/ *$//')
  if [ "$status" -eq 0 ]; then pass "$name" "$reason"; else fail "$name" "${reason:-no reason given}"; fi
}
summary() { echo "$PASSED passed, $FAILED failed" >&3; }

# ---------------------------------------------------------------- clean-up
. "$root/scripts/xvfb.sh"
SERVER_PID=""
PROGRAM_PID=""
OWN_PREFIX=0
WATCHDOG_PID=""
cleanup() {
  trap - EXIT INT TERM
  # Only the run's own prefix: its wineserver and every Wine process in it.
  if [ "$OWN_PREFIX" = 1 ]; then
    WINEPREFIX="$build/$prefix_name" timeout 20 wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$PROGRAM_PID" ]; then
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  stop_xvfb
  if [ -n "$WATCHDOG_PID" ]; then
    kill "$WATCHDOG_PID" 2>/dev/null || true
    wait "$WATCHDOG_PID" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'fail "the run ends in time" "interrupted (watchdog after ${RUN_LIMIT}s, or a signal)"; summary; exit 1' INT TERM
# The watchdog ends a run that has gone on too long; the trap above then
# ends what the run started.
( trap 'kill "$nap" 2>/dev/null; exit 0' TERM
  sleep "$RUN_LIMIT" & nap=$!
  wait "$nap" || exit 0
  kill -TERM $$ 2>/dev/null ) </dev/null >/dev/null 2>&1 &
WATCHDOG_PID=$!

abort() {  # a step the rest depends on failed: report it and end the run
  fail "$1" "$2"
  summary
  exit 1
}

# ---------------------------------------------------------------- the test's own Windows programs
# The installer the site serves, which leaves a marker beside itself when it
# runs, made larger than it is (the loader ignores what follows the image) so
# that a throttled download lasts long enough to watch; and the lister of
# the desktop's windows and their texts.
if ! i686-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -mwindows -o "$work/marker_installer.exe" \
      "$here/marker_installer.c" >"$work/helpers.log" 2>&1 ||
   ! i686-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -o "$work/window_texts.exe" \
      "$here/window_texts.c" >>"$work/helpers.log" 2>&1; then
  abort "test programs build" "$(head -5 "$work/helpers.log")"
fi
installer="$work/installer.exe"
{ cat "$work/marker_installer.exe"; head -c 600000 /dev/urandom; } > "$installer"

# ---------------------------------------------------------------- the catalogue server
server_log="$work/server.log"
browser_log="$work/browser.log"
plan="$work/plan.json"
: > "$server_log"
: > "$browser_log"
echo '{}' > "$plan"
# How the site answers from now on (see catalogue_server.py): written whole
# under another name and renamed, the server reads it for every request.
# The answers to paths are read for every request; whether to listen at all
# ("refuse") the server takes in at its next look, so set_plan waits until
# the port is closed or open as the plan says.
set_plan() {
  printf '%s\n' "$1" > "$plan.new" && mv "$plan.new" "$plan"
  if [[ "$1" == *'"refuse": true'* ]]; then wait_for 10 eval '! port_open'; else wait_for 10 port_open; fi
}
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }
# The server binds a free port itself and writes it down, so no other program
# can take the port between choosing it and listening on it.
/usr/bin/python3 "$here/catalogue_server.py" --log "$server_log" --port-file "$work/port" \
  --time-limit "$RUN_LIMIT" --installer "$installer" --plan "$plan" \
  </dev/null >"$work/server.out" 2>&1 &
SERVER_PID=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || abort "catalogue server starts" "no port written: $(tail -3 "$work/server.out")"
PORT=$(cat "$work/port")
BASE="http://127.0.0.1:$PORT"
HELP_ADDRESS="$BASE/help.html"
echo "e2e: catalogue server on $BASE"

# ---------------------------------------------------------------- the build
echo "e2e: building into $build"
if ! timeout 200 cmake -S "$root" -B "$build" \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
      -DBUILD_TESTING=OFF -DCATALOGUE_BASE_ADDRESS="$BASE" -DHELP_PAGE_ADDRESS="$HELP_ADDRESS" \
      >"$work/configure.log" 2>&1; then
  abort "program builds" "configure failed: $(tail -5 "$work/configure.log")"
fi
if ! timeout 200 cmake --build "$build" -j "$(nproc)" --target KillIconCatalogue \
      >"$work/build.log" 2>&1; then
  abort "program builds" "build failed, see $work/build.log: $(grep -m3 -i 'error' "$work/build.log")"
fi
program="$build/bin/KillIconCatalogue.exe"
[ -f "$program" ] || abort "program builds" "no $program"

# ---------------------------------------------------------------- X and Wine
# Other runs start servers too: a server that lost the race for a display
# number exits at once, and the next try takes another number.
for _ in 1 2 3; do
  start_xvfb "$(s 1280)x$(s 1024)x24"
  kill -0 "$XVFB_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break
  stop_xvfb
done
[ -n "$XVFB_PID" ] || abort "Xvfb starts" "no X server of our own after three tries"
export WINEPREFIX="$build/$prefix_name"
OWN_PREFIX=1
. "$root/scripts/wine-env.sh"
export E2E_BROWSER_LOG="$browser_log"
if ! WINE_DPI="$DPI" timeout 150 "$root/scripts/wine-prefix.sh" "$WINEPREFIX" >"$work/prefix.log" 2>&1; then
  abort "Wine prefix" "wine-prefix.sh failed: $(tail -3 "$work/prefix.log")"
fi
# The test's own settings: the recording browser is the default browser
# (winebrowser starts each program of the list with the address appended),
# and every window runs in a 1024x768 virtual desktop (at 96 DPI) named e2e. The program
# is started with plain "wine" rather than "wine explorer /desktop=...":
# explorer always exits with 0, and the test needs the program's exit code.
reg="$work/e2e-settings.reg"
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\r\n'
  printf '"Browsers"="\\"%s\\" \\"%s\\""\r\n\r\n' "$here/recording_browser.sh" "$browser_log"
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="e2e"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"e2e"="%sx%s"\r\n\r\n' "$(s 1024)" "$(s 768)"
} | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } > "$reg"
timeout 60 wine regedit /s "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1
timeout 30 wineserver -w
# A server that ever ran without a display refuses windows later on.
timeout 20 wineserver -k >/dev/null 2>&1 || true
# Downloads go to the prefix's own Downloads folder, never to the user's.
DOWNLOADS=""
for folder in "$WINEPREFIX"/drive_c/users/*/Downloads; do
  [ "$folder" = "$WINEPREFIX/drive_c/users/Public/Downloads" ] || DOWNLOADS="$folder"
done
case "$(realpath -m "$DOWNLOADS")" in
  "$(realpath "$WINEPREFIX")"/*) ;;
  *) abort "Wine prefix: the Downloads folder is the prefix's own" "${DOWNLOADS:-none} leads to $(realpath -m "$DOWNLOADS")" ;;
esac
[ -d "$DOWNLOADS" ] && [ ! -L "$DOWNLOADS" ] ||
  abort "Wine prefix: the Downloads folder is the prefix's own" "$DOWNLOADS is no folder of its own"
rm -f "$DOWNLOADS"/*
DOWNLOADS_WIN=$(winepath -w "$DOWNLOADS" 2>/dev/null)

# ---------------------------------------------------------------- looking at X
now() { date +%s; }
DESKTOP=""
DX=0
DY=0
# Lines "ID|NAME|W|H|X|Y" for the program's X windows larger than 1x1 (ID in
# decimal, X and Y in desktop coordinates). Inside a Wine virtual desktop each top-level
# window is a child X window of the desktop window, named by its caption.
program_windows() {
  local line re='^ *(0x[0-9a-f]+) (.*): \("killiconcatalogue\.exe" "killiconcatalogue\.exe"\) +([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+)'
  xwininfo -root -tree 2>/dev/null | while IFS= read -r line; do
    if [[ "$line" =~ $re ]]; then
      local name="${BASH_REMATCH[2]}"
      [ "${BASH_REMATCH[3]}x${BASH_REMATCH[4]}" = "1x1" ] && continue
      [ "$name" = "(has no name)" ] && name="" || { name="${name#\"}"; name="${name%\"}"; }
      echo "$((BASH_REMATCH[1]))|$name|${BASH_REMATCH[3]}|${BASH_REMATCH[4]}|$((BASH_REMATCH[5] - DX))|$((BASH_REMATCH[6] - DY))"
    fi
  done
}
# The main window: the first one made (X ids grow) of those not captioned
# with a card's title, which are previews.
main_window_line() {
  local line id name
  while IFS= read -r line; do
    IFS='|' read -r id name _ <<<"$line"
    is_card_title "$name" || { echo "$line"; return 0; }
  done < <(program_windows | sort -t'|' -k1,1n)
  return 1
}
is_card_title() {
  local t
  for t in "${TITLES[@]:1}"; do [ "$1" = "$t" ] && return 0; done
  return 1
}
find_desktop() {
  local id
  id=$(xdotool search --name '^e2e - Wine desktop$' 2>/dev/null | head -1)
  [ -n "$id" ] || return 1
  DESKTOP="$id"
  DX=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $NF}')
  DY=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $NF}')
}
MX=$(s 50)
MY=$(s 50)
# Refreshes MX, MY from the main window's X window; fails when it is gone.
locate_main() {
  local line
  line=$(main_window_line)
  [ -n "$line" ] || return 1
  IFS='|' read -r _ _ _ _ MX MY <<<"$line"
}

# Mouse input in desktop coordinates, and in the main window's coordinates
# (lengths at 96 DPI, scaled here).
desk_move() { xdotool mousemove --window "$DESKTOP" "$1" "$2"; }
win_move() { desk_move $((MX + $(s "$1"))) $((MY + $(s "$2"))); }
# X delivers the pointer's move before the press, so the program sees the
# pointer over the spot first: no pause is needed between them.
win_click() { win_move "$1" "$2"; xdotool click 1; }
park_mouse() { desk_move "$(s 1000)" "$(s 750)"; }  # bottom-right corner of the desktop, on no window
# drag X0 Y0 DX DY in desktop coordinates, in small steps like a hand.
drag() {
  local x="$1" y="$2" dx="$3" dy="$4" i steps=8
  desk_move "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.3
  for i in $(seq $steps); do
    desk_move $((x + dx * i / steps)) $((y + dy * i / steps))
    sleep 0.08
  done
  sleep 0.3
  xdotool mouseup 1
}

# ---------------------------------------------------------------- looking at pixels
# Screenshots are of the whole X screen; crops take desktop or window coordinates.
screen_shot() { timeout 20 import -window root "$1" 2>/dev/null; }
window_crop() {  # window_crop SCREEN OUT [X Y W H]: the main window, or a part of the desktop
  if [ "$#" -ge 6 ]; then
    convert "$1" -crop "$5x$6+$((DX + $3))+$((DY + $4))" +repage "$2"
  else
    convert "$1" -crop "${W}x${H}+$((DX + MX))+$((DY + MY))" +repage "$2"
  fi
}
# All of these read a region W H X Y of an image.
crop() { convert "$1" -crop "$2x$3+$4+$5" +repage "$6"; }
unique_colours() { convert "$1" -crop "$2x$3+$4+$5" +repage -format %k info:; }
mean_grey() { convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -format '%[fx:int(255*mean+0.5)]' info:; }
# Pixels of the region for which the fx expression is true.
count_where() { convert "$1" -crop "$2x$3+$4+$5" +repage -fx "($6)?1:0" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# Share in per cent of the region's most common colour.
top_share() {
  local n
  n=$(convert "$1" -crop "$2x$3+$4+$5" +repage -format %c histogram:info:- | sort -rn | head -1 | awk -F: '{print $1+0}')
  echo $((100 * n / ($2 * $3)))
}
# Pixels that differ between two images of one size.
# A comparison that fails (sizes differ, a file is missing) counts as all
# pixels differing.
differing() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1)
  [[ "$n" =~ ^[0-9]+$ ]] && echo "$n" || echo 999999
}
# The bounding box WxH+X+Y of the differing pixels ("" when none differ).
diff_box() {
  [ "$(differing "$1" "$2")" -gt 0 ] || { echo ""; return; }
  convert "$1" "$2" -compose difference -composite -threshold 0 -format %@ info: 2>/dev/null
}
# The screenshot with the main window's area blacked out.
without_main_window() {  # without_main_window SCREEN OUT
  convert "$1" -fill black -draw "rectangle $((DX + MX)),$((DY + MY)) $((DX + MX + W - 1)),$((DY + MY + H - 1))" "$2"
}
# Normalised cross-correlation of two images of one size (1 = same picture).
ncc() { compare -metric NCC "$1" "$2" null: 2>&1 | awk '{print $1}'; }
# Glyph pixels in a caption button box: pixels far from the flat banner of
# the same rows (its column at x 521, left of every button).
glyph_pixels() {  # glyph_pixels WINDOW_IMAGE X0 X1
  local w=$(($3 - $2 + 1))
  convert "$1" -crop "1x19+521+1" +repage -scale "${w}x19!" "$work/row-bg.png"
  convert "$1" -crop "${w}x19+$2+1" +repage "$work/box.png"
  compare -metric AE -fuzz 12% "$work/box.png" "$work/row-bg.png" null: 2>&1 | awk '{print int($1)}'
}
float_ge() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Takes screenshots until two in a row show the same desktop: the windows
# have finished painting. Leaves the last one in $1.
settle() {
  local out="$1" limit="${2:-15}" prev="$work/settle-prev.png" t0
  t0=$(now)
  screen_shot "$prev"
  while [ $(($(now) - t0)) -lt "$limit" ]; do
    sleep 0.4
    screen_shot "$out"
    [ "$(differing "$out" "$prev")" -eq 0 ] && return 0
    cp "$out" "$prev"
  done
  return 1
}
# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local limit="$1" t0
  shift
  t0=$(now)
  while [ $(($(now) - t0)) -lt "$limit" ]; do
    "$@" && return 0
    sleep 0.25
  done
  "$@"
}

# ---------------------------------------------------------------- the main window's layout
W=$(s 623)
H=$(s 462)
# Caption buttons, window coordinates (x from..to, y 1..19).
HELP_X0=524; HELP_X1=550
MIN_X0=551; MIN_X1=577
CLOSE_X0=578; CLOSE_X1=617
# The rows of the banner the caption buttons stand in.
BUTTON_ROW_HEIGHT=22
# The tab control of the catalogue page sits at the client panel's corner.
TX=3
TY=81
card_x() { echo $((TX + 16 + 152 * (($1 - 1) % 4))); }
card_y() { echo $((TY + 16 + 168 * (($1 - 1) / 4))); }
# Centres of a card's links, window coordinates.
preview_link() { echo $(($(card_x "$1") + 2 + 31)) $(($(card_y "$1") + 104 + 12)); }
download_link() { echo $(($(card_x "$1") + 65 + 31)) $(($(card_y "$1") + 104 + 12)); }
title_link() { echo $(($(card_x "$1") + 2 + 63)) $(($(card_y "$1") + 128 + 10)); }

TITLES=("" "糖果屋灵狐者杀敌图标" "钢铁金属小翅杀敌图标" "血色刀锋二版杀敌图标" "给力冰蓝之龙杀敌图标"
        "蝙蝠海豹突击杀敌图标" "超帅海盗骷髅杀敌图标" "超可爱小面包杀敌图标" "冰龙蓝色冰晶杀敌图标")
INSTALLERS=("" /pifu/tubiao/linghuzhe.exe /pifu/tubiao/vip.exe /pifu/tubiao/daofeng3.exe
            /pifu/tubiao/lanlong.exe /pifu/tubiao/baotou.exe /pifu/tubiao/kl.exe
            /pifu/tubiao/mianbao.exe /pifu/tubiao/huohuan.exe)
ARTICLES=("" /201209/1080748.shtml /201309/1150797.shtml /201309/1151261.shtml /201308/1150759.shtml
          /201308/1150734.shtml /201307/1140603.shtml /201307/1140915.shtml /201307/1146014.shtml)
DESIGN_ARTICLE=/201308/1150759.shtml

# ---------------------------------------------------------------- what the program did
# An address the program asks for reaches the site in one of two ways: its
# hidden browser control fetches it (the server logs the GET), or, where the
# control cannot handle content (no HTML engine, as under this Wine), the
# program hands it to the default browser (the recording browser logs it).
# Either is the user getting the article; the checks accept both and say
# which one it was. Installers the program downloads itself.
mark_logs() { SERVER_MARK=$(wc -l <"$server_log"); BROWSER_MARK=$(wc -l <"$browser_log"); }
# "server PATH" and "browser PATH" lines since mark_logs; an address off the
# catalogue site is "browser-elsewhere ADDRESS".
requests_since_mark() {
  tail -n +$((SERVER_MARK + 1)) "$server_log" | sed 's/^/server /'
  tail -n +$((BROWSER_MARK + 1)) "$browser_log" |
    awk -v base="$BASE" '{ if (index($0, base "/") == 1) print "browser " substr($0, length(base) + 1); else print "browser-elsewhere " $0 }'
}
requested() { requests_since_mark | awk '{print $2}' | grep -qxF -- "$1"; }
routes() { requests_since_mark | tr '\n' ',' | sed 's/,$//; s/,/, /g'; }

# The desktop's windows and their texts, as tests/e2e/window_texts.c lists
# them ("\n" for a line end inside a text).
list_windows() { timeout 20 wine "$work/window_texts.exe" 2>/dev/null | tr -d '\r'; }
# The text of the message box shown now, or nothing.
message_box_text() {
  list_windows | awk -F'|' '$1 == "window" { box = ($2 == "#32770") }
    box && $1 == "child" && $2 == "Static" && $4 != "" { sub(/^child\|Static\|[01]\|/, ""); print; exit }'
}
message_box_count() { list_windows | grep -c '^window|#32770|'; }
# The buttons of the message box shown now, comma-separated ("&Yes,&No").
message_box_buttons() {
  list_windows | awk -F'|' '$1 == "window" { box = ($2 == "#32770") }
    box && $1 == "child" && $2 == "Button" { sub(/^child\|Button\|[01]\|/, ""); out = out (out ? "," : "") $0 }
    END { print out }'
}
# The X window of the message box shown now: "ID|NAME|W|H|X|Y".
message_box_line() { program_windows | awk -F'|' '$2 == "信息："' | head -1; }
# The caption of the foreground window.
active_caption() { list_windows | sed -n 's/^active|//p'; }
# The visible notice over a preview's viewport, or nothing.
preview_notice() {
  list_windows | awk -F'|' -v t="$1" '$1 == "window" { mine = ($3 == t) }
    mine && $1 == "child" && $2 == "KillIconCatalogueLabel" && $3 == "1" { sub(/^child\|KillIconCatalogueLabel\|1\|/, ""); print; exit }'
}

preview_line() { program_windows | awk -F'|' -v t="$1" '$2 == t' | head -1; }

downloads_listing() { ls -1 "$DOWNLOADS" 2>/dev/null | tr '\n' ',' | sed 's/,$//'; }
win_path() { printf '%s\\%s' "$DOWNLOADS_WIN" "$1"; }
# Answers the message box shown now with a key (n, y, Return) and waits
# until it has gone.
# key_to_box KEY: the key goes to the message box once it is the foreground
# window (on a loaded machine it may come up a moment after its text).
key_to_box() {
  wait_for 10 eval '[ "$(active_caption)" = "信息：" ]'
  xdotool key "$1"
}
answer_box() {
  key_to_box "$1"
  wait_for 10 eval '[ "$(message_box_count)" -eq 0 ]'
}
press_link() {  # press_link X Y: a press and a release, as a click
  win_move "$1" "$2"
  xdotool click 1
  park_mouse
}

# ================================================================= start the program
echo "e2e: starting the program on $DISPLAY"
( cd "$work" && exec wine "$program" ) </dev/null >"$work/program.out" 2>"$work/program.err" &
PROGRAM_PID=$!

wait_for 60 find_desktop || abort "start-up: Wine desktop appears" "no 'e2e - Wine desktop' X window within 60 s"
park_mouse
wait_for 60 locate_main || abort "start-up: main window appears" "no window of the program within 60 s; stderr: $(tail -3 "$work/program.err")"
# Colours inside a card's thumbnail box.
thumbnail_colours() {  # thumbnail_colours WINDOW_IMAGE CARD
  unique_colours "$1" "$(s 126)" "$(s 102)" "$(s $(($(card_x "$2") + 2)))" "$(s $(($(card_y "$2") + 2)))"
}
# Painted when the panel between the cards is white and the screen is steady.
painted() {
  screen_shot "$work/startup-screen.png" &&
    window_crop "$work/startup-screen.png" "$work/startup.png" &&
    [ "$(count_where "$work/startup.png" "$(s 10)" "$(s 100)" "$(s 152)" "$(s 120)" 'r<0.99||g<0.99||b<0.99')" -eq 0 ] &&
    [ "$(thumbnail_colours "$work/startup.png" 1)" -gt 50 ]
}
wait_for 30 painted
settle "$work/startup-screen.png" 15
locate_main
window_crop "$work/startup-screen.png" "$work/startup.png"
cp "$work/startup.png" "$build/$screenshot_name"
if [ "$update_screenshot" = 1 ]; then
  mkdir -p "$root/docs"
  cp "$work/startup.png" "$root/docs/$screenshot_name"
  echo "e2e: wrote docs/$screenshot_name"
fi
S="$work/startup.png"

# ================================================================= the tab's caption
# The big tab's caption keeps clear of the tab's sides and bottom at every
# scale: no light text pixel in the 3-px strips inside its left and right
# edges (the outline's light line is half transparent over the sky) nor in
# the row right above the light line of its bottom outline (the text's
# halo, below the text, may touch that line, as at 96 DPI).
check_tab_caption_margin() {
  local left=$(s 5) width=$(s 60) top=$(($(s 27) + $(s 52) - $(s 16))) band=$(s 16) side=$(s 3) middle edges bottom
  local above_line=$(($(s 27) + $(s 52) - 2 * $(s 1) - 1))
  middle=$(count_where "$S" $((width - 2 * side)) "$band" $((left + side)) "$top" 'r>0.85 && g>0.85 && b>0.85')
  edges=$(($(count_where "$S" "$side" "$band" "$left" "$top" 'r>0.85 && g>0.85 && b>0.85') +
           $(count_where "$S" "$side" "$band" $((left + width - side)) "$top" 'r>0.85 && g>0.85 && b>0.85')))
  bottom=$(count_where "$S" "$width" 1 "$left" "$above_line" 'r>0.85 && g>0.85 && b>0.85')
  echo "light caption pixels: $middle inside, $edges in the side strips, $bottom in the row above the bottom outline"
  [ "$middle" -gt 15 ] && [ "$edges" -eq 0 ] && [ "$bottom" -eq 0 ]
}
check "tab: the caption 击杀图标 keeps clear of the tab's sides and bottom" check_tab_caption_margin

# ================================================================= at another scale
# The same program at the display's scale: its size, its cards, and clicks
# at the scaled places of a download link, a preview link and the close
# button. Everything else is the run at 96 DPI's.
if [ "$DPI" != 96 ]; then
  echo "== at $DPI DPI"
  check_scaled_geometry() {
    local n w h x y
    n=$(program_windows | grep -c .)
    IFS='|' read -r _ _ w h x y <<<"$(main_window_line)"
    echo "windows of the program: $n; main window ${w}x${h} at ($x,$y)"
    [ "$n" -eq 1 ] && [ "$w" = "$W" ] && [ "$h" = "$H" ] && [ "$x" = "$(s 50)" ] && [ "$y" = "$(s 50)" ]
  }
  check "scaled: one window of the program, ${W}x${H} at ($(s 50),$(s 50))" check_scaled_geometry

  check_scaled_cards() {
    local card colours all="" low=0
    for card in 1 2 3 4 5 6 7 8; do
      colours=$(thumbnail_colours "$S" "$card")
      all="$all $colours"
      [ "$colours" -gt 50 ] || low=$((low + 1))
    done
    echo "colours in the eight thumbnail boxes:$all; see $build/$screenshot_name"
    [ "$low" -eq 0 ]
  }
  check "scaled: the eight thumbnails fill their scaled boxes" check_scaled_cards

  check_scaled_download() {
    local text
    mark_logs
    press_link $(download_link 3)
    wait_for 20 eval '[ -n "$(message_box_text)" ]'
    text=$(message_box_text)
    answer_box n
    echo "requests: $(routes); the box said '$text'"
    requested "${INSTALLERS[3]}" &&
      [ "$text" = "${TITLES[3]} 已下载到：\n$(win_path 'daofeng3.exe')\n\n现在运行安装程序吗？" ]
  }
  check "scaled: 下载安装 of card 3 at its scaled place downloads card 3's installer" check_scaled_download

  check_scaled_preview() {
    local title="${TITLES[1]}" line w h
    win_click $(preview_link 1)
    park_mouse
    wait_for 20 eval '[ -n "$(preview_line "$title")" ]'
    line=$(preview_line "$title")
    IFS='|' read -r _ _ w h _ _ <<<"$line"
    echo "window '$title': ${w:-none}x${h:-none}"
    [ "$w" = "$(s 587)" ] && [ "$h" = "$(s 417)" ]
  }
  check "scaled: 预览图片 of card 1 opens its preview, $(s 587)x$(s 417) outside" check_scaled_preview

  check_scaled_close() {
    local rc
    locate_main
    win_click $(((CLOSE_X0 + CLOSE_X1) / 2)) 10
    wait_for 20 eval '! kill -0 "$PROGRAM_PID" 2>/dev/null'
    kill -0 "$PROGRAM_PID" 2>/dev/null && { echo "the program still runs"; return 1; }
    wait "$PROGRAM_PID"
    rc=$?
    PROGRAM_PID=""
    echo "exit code $rc; windows left: $(program_windows | grep -c .)"
    [ "$rc" -eq 0 ] && [ -z "$(program_windows)" ]
  }
  check "scaled: the close button at its scaled place ends the program" check_scaled_close
  echo "e2e: took $(($(now) - started_at)) s; files in $work"
  summary
  [ "$FAILED" -eq 0 ]
  exit
fi

# ================================================================= 1. start-up
echo "== start-up"
check_geometry() {
  local lines n w h x y
  lines=$(program_windows)
  n=$(printf '%s\n' "$lines" | grep -c .)
  IFS='|' read -r _ _ w h x y <<<"$(main_window_line)"
  echo "windows of the program: $n; main window ${w}x${h} at ($x,$y)"
  [ "$n" -eq 1 ] && [ "$w" = 623 ] && [ "$h" = 462 ] && [ "$x" = 50 ] && [ "$y" = 50 ]
}
check "start-up: one window of the program, 623x462 at (50,50) of the desktop" check_geometry

check_no_system_caption() {
  # A system caption is a flat or gradient bar in one colour with the title
  # at its left; the drawn banner is the sky picture: blue over green over
  # red in every pixel, light, and no colour dominating the strip.
  local off share
  # (Right of the title, which the banner draws from x 28.)
  off=$(count_where "$S" 324 19 200 1 '!(b>=g && g>=r && r>=0.3)')
  share=$(top_share "$S" 324 19 200 1)
  echo "strip x 200..523, y 1..19: $off pixels outside the sky colours, most common colour $share%"
  [ "$off" -eq 0 ] && [ "$share" -lt 20 ]
}
check "start-up: no system caption, the top of the window is the drawn banner" check_no_system_caption

check_banner_picture() {
  # The 600 px picture is right-aligned in the 623 px banner (x 23..622);
  # the gloss over it changes brightness, not the picture.
  local a b other
  crop "$S" 300 50 200 20 "$work/banner.png"
  convert "$root/assets/background.jpg" -crop 300x50+177+20 +repage "$work/picture.png"
  convert "$root/assets/background.jpg" -crop 300x50+177+0 +repage "$work/picture-shifted.png"
  a=$(ncc "$work/banner.png" "$work/picture.png")
  other=$(ncc "$work/banner.png" "$work/picture-shifted.png")
  b=$(count_where "$S" 300 50 200 20 'r>0.9 && g>0.9 && b>0.9')
  echo "correlation with the picture $a (20 px off: $other), $b cloud-white pixels"
  float_ge "$a" 0.97 && float_ge "$a" "$other" && [ "$b" -gt 500 ]
}
check "start-up: the banner shows the background picture" check_banner_picture

check_caption_buttons() {
  local help min close left
  help=$(glyph_pixels "$S" $HELP_X0 $HELP_X1)
  min=$(glyph_pixels "$S" $MIN_X0 $MIN_X1)
  close=$(glyph_pixels "$S" $CLOSE_X0 $CLOSE_X1)
  left=$(glyph_pixels "$S" 440 523)
  echo "drawn pixels: help $help, minimise $min, close $close; banner x 440..523 (room for one more button) $left"
  [ "$help" -ge 20 ] && [ "$min" -ge 20 ] && [ "$close" -ge 20 ] && [ "$left" -le 3 ]
}
check "start-up: exactly three caption buttons, at help/minimise/close boxes" check_caption_buttons

check_tab_selected() {
  # The selected cell is drawn lighter than the banner around it; the strip
  # left of its icon against the banner just right of the cell.
  local cell beside text
  cell=$(mean_grey "$S" 10 24 7 28)
  beside=$(mean_grey "$S" 10 24 70 28)
  text=$(unique_colours "$S" 56 16 7 61)
  echo "cell $cell, banner beside $beside, caption area $text colours"
  [ $((cell - beside)) -ge 30 ] && [ "$text" -gt 20 ]
}
check "start-up: the tab 击杀图标 is shown selected, with its caption" check_tab_selected

check_panel_white() {
  local gaps=0 part
  # The gaps between the cards, the row gap and the strip beside the page tab.
  for part in "14 330 $((TX + 16 + 130 + 4)) 100" "14 330 $((TX + 168 + 130 + 4)) 100" \
              "14 330 $((TX + 320 + 130 + 4)) 100" "590 12 $((TX + 16)) $((TY + 16 + 152 + 2))" \
              "300 8 300 $((TY + 3))"; do
    set -- $part
    gaps=$((gaps + $(count_where "$S" "$1" "$2" "$3" "$4" 'r<0.99||g<0.99||b<0.99')))
  done
  echo "$gaps non-white pixels in the gaps around the cards"
  [ "$gaps" -eq 0 ]
}
check "start-up: the client panel is white" check_panel_white

check_thumbnails() {
  # Each thumbnail is its picture fitted into 102x102, centred in its box.
  local c t best bestn n out="" bad=0
  for c in 1 2 3 4 5 6 7 8; do
    crop "$S" 102 102 $(($(card_x $c) + 2 + 12)) $(($(card_y $c) + 2)) "$work/thumb-shown-$c.png"
    best=0
    bestn=-1
    for t in 1 2 3 4 5 6 7 8; do
      [ -f "$work/thumb-asset-$t.png" ] ||
        convert "$root/assets/thumb$t.jpg" -resize '102x102!' "$work/thumb-asset-$t.png"
      n=$(ncc "$work/thumb-shown-$c.png" "$work/thumb-asset-$t.png")
      if float_ge "$n" "$bestn"; then bestn=$n; best=$t; fi
    done
    out="$out card$c:thumb$best($bestn)"
    { [ "$best" = "$c" ] && float_ge "$bestn" 0.9; } || bad=$((bad + 1))
  done
  echo "best matches:$out"
  [ "$bad" -eq 0 ]
}
check "start-up: the eight cards show their own thumbnails" check_thumbnails

check_links_drawn() {
  local c blue out="" bad=0 link
  for c in 1 2 3 4 5 6 7 8; do
    for link in "63 24 $(($(card_x $c) + 2)) $(($(card_y $c) + 104))" \
                "63 24 $(($(card_x $c) + 65)) $(($(card_y $c) + 104))" \
                "126 20 $(($(card_x $c) + 2)) $(($(card_y $c) + 128))"; do
      set -- $link
      blue=$(count_where "$S" "$1" "$2" "$3" "$4" 'b>0.75 && r<0.4 && g<0.4')
      [ "$blue" -ge 30 ] || { bad=$((bad + 1)); out="$out card$c@$3,$4:$blue"; }
    done
  done
  echo "${out:-all 24 links hold blue link text}"
  [ "$bad" -eq 0 ]
}
check "start-up: every card shows its three links" check_links_drawn

check_status_text() {
  # The notice is light text over the blue status bar (y 433..458).
  local text end
  text=$(count_where "$S" 300 26 5 433 'r>0.8 && g>0.8 && b>0.8')
  end=$(unique_colours "$S" 600 26 5 433)
  echo "$text light text pixels in the left half, $end colours in the bar"
  [ "$text" -ge 150 ] && [ "$end" -gt 20 ]
}
check "start-up: the status bar shows the notice" check_status_text

# ================================================================= 2. hover
echo "== caption button hover"
hover_button() {  # hover_button X0 X1: only that box changes, and it changes back
  local x0="$1" x1="$2" box changed back
  win_move $(((x0 + x1) / 2)) 10
  wait_for 5 eval 'screen_shot "$work/hover-screen.png" && window_crop "$work/hover-screen.png" "$work/hover.png" && [ "$(differing "$S" "$work/hover.png")" -gt 0 ]'
  settle "$work/hover-screen.png" 5
  window_crop "$work/hover-screen.png" "$work/hover.png"
  # The button's tooltip opens below the banner's button row: the row is
  # what the hover may change.
  crop "$S" 623 $BUTTON_ROW_HEIGHT 0 0 "$work/row-before.png"
  crop "$work/hover.png" 623 $BUTTON_ROW_HEIGHT 0 0 "$work/row-hover.png"
  changed=$(differing "$work/row-before.png" "$work/row-hover.png")
  box=$(diff_box "$work/row-before.png" "$work/row-hover.png")
  park_mouse
  wait_for 5 eval 'screen_shot "$work/unhover-screen.png" && window_crop "$work/unhover-screen.png" "$work/unhover.png" && [ "$(differing "$S" "$work/unhover.png")" -eq 0 ]'
  back=$(differing "$S" "$work/unhover.png")
  echo "hovered: $changed pixels changed, within ${box:-nothing}; mouse gone: $back pixels still differ"
  [ "$changed" -ge $(((x1 - x0 + 1) * 19 / 4)) ] || return 1
  [ -n "$box" ] || return 1
  local bw bh bx by
  IFS='x+' read -r bw bh bx by <<<"$box"
  [ "$bx" -ge "$x0" ] && [ $((bx + bw - 1)) -le "$x1" ] && [ "$by" -ge 1 ] && [ $((by + bh - 1)) -le 19 ] &&
    [ "$back" -eq 0 ]
}
check "hover: the close button lights its box (x 578..617) and nothing else" hover_button $CLOSE_X0 $CLOSE_X1
check "hover: the minimise button lights its box (x 551..577) and nothing else" hover_button $MIN_X0 $MIN_X1
check "hover: the help button lights its box (x 524..550) and nothing else" hover_button $HELP_X0 $HELP_X1

hover_link() {  # the 下载安装 link of card 2: red under the mouse, blue again after
  local x y blue red back
  read -r x y <<<"$(download_link 2)"
  win_move "$x" "$y"
  wait_for 5 eval 'screen_shot "$work/link-screen.png" && window_crop "$work/link-screen.png" "$work/link.png" &&
    [ "$(count_where "$work/link.png" 63 24 $((x - 31)) $((y - 12)) "r>0.6 && g<0.4 && b<0.4")" -ge 30 ]'
  red=$(count_where "$work/link.png" 63 24 $((x - 31)) $((y - 12)) 'r>0.6 && g<0.4 && b<0.4')
  blue=$(count_where "$work/link.png" 63 24 $((x - 31)) $((y - 12)) 'b>0.75 && r<0.4 && g<0.4')
  park_mouse
  wait_for 5 eval 'screen_shot "$work/unlink-screen.png" && window_crop "$work/unlink-screen.png" "$work/unlink.png" &&
    [ "$(differing "$S" "$work/unlink.png")" -eq 0 ]'
  back=$(differing "$S" "$work/unlink.png")
  echo "under the mouse: $red red and $blue blue link pixels; mouse gone: $back pixels differ from start-up"
  [ "$red" -ge 30 ] && [ "$blue" -eq 0 ] && [ "$back" -eq 0 ]
}
check "hover: a link under the mouse turns red, and blue again when the mouse leaves" hover_link

check_minimise_restore() {
  # Minimised, a window of a Wine desktop becomes a small bar at the
  # desktop's bottom; a double click on the bar restores it.
  local w h x y n
  win_click $(((MIN_X0 + MIN_X1) / 2)) 10
  park_mouse
  wait_for 10 eval 'IFS="|" read -r _ _ w h x y <<<"$(main_window_line)"; [ "${w:-0}" -lt 623 ]'
  IFS='|' read -r _ _ w h x y <<<"$(main_window_line)"
  settle "$work/minimised-screen.png" 5
  echo "minimised: ${w}x${h} at ($x,$y);"
  [ "${w:-0}" -lt 623 ] && [ "${h:-0}" -lt 462 ] || return 1
  desk_move $((x + w / 2)) $((y + h / 2))
  xdotool click --repeat 2 --delay 120 1
  wait_for 10 eval 'locate_main && IFS="|" read -r _ _ w h _ _ <<<"$(main_window_line)" && [ "$w" = 623 ]'
  park_mouse
  settle "$work/restored-screen.png" 10
  locate_main
  IFS='|' read -r _ _ w h x y <<<"$(main_window_line)"
  window_crop "$work/restored-screen.png" "$work/restored.png"
  n=$(differing "$S" "$work/restored.png")
  echo "restored: ${w}x${h} at ($x,$y), $n pixels differ from the start-up picture"
  [ "$w" = 623 ] && [ "$h" = 462 ] && [ "$x" = 50 ] && [ "$y" = 50 ] && [ "$n" -eq 0 ]
}
check "minimise: the minimise button minimises the window, and it comes back as it was" check_minimise_restore

# ================================================================= 2b. the system menu
echo "== system menu"
# Wine shows a menu as a top-level window of its own (class "#32768"): one
# more X window of the program, without a name.
menu_line() { program_windows | awk -F'|' '$2 == ""' | head -1; }
menu_open() { [ -n "$(menu_line)" ]; }
check_menu_right_click() {
  local w h x y
  win_move 300 40
  xdotool click 3
  wait_for 5 menu_open
  menu_open || { echo "no menu after a right click in the banner; windows: $(program_windows | cut -d'|' -f2-6 | tr '\n' ';')"; return 1; }
  IFS='|' read -r _ _ w h x y <<<"$(menu_line)"
  echo "a menu ${w}x${h} at ($x,$y); the click was at ($((MX + 300)),$((MY + 40)))"
  [ "$x" -eq $((MX + 300)) ] && [ "$y" -eq $((MY + 40)) ]
}
check "system menu: a right click in the banner opens it at the mouse" check_menu_right_click

check_menu_minimise() {
  # Restore, Move, Size, Minimise, Maximise: Wine's arrows step over the
  # greyed items too.
  local w h x y
  menu_open || { echo "no menu open"; return 1; }
  xdotool key Down Down Down Down Return
  park_mouse
  wait_for 10 eval '! menu_open && IFS="|" read -r _ _ w _ _ _ <<<"$(main_window_line)" && [ "${w:-0}" -lt 623 ]'
  IFS='|' read -r _ _ w h x y <<<"$(main_window_line)"
  echo "after Minimise: the main window ${w}x${h} at ($x,$y); menu $(menu_open && echo open || echo closed);"
  [ "${w:-0}" -lt 623 ] && ! menu_open || return 1
  # Back as it was, as the minimise check brings it back.
  desk_move $((x + w / 2)) $((y + h / 2))
  xdotool click --repeat 2 --delay 120 1
  wait_for 10 eval 'locate_main && IFS="|" read -r _ _ w _ _ _ <<<"$(main_window_line)" && [ "$w" = 623 ]'
  park_mouse
  IFS='|' read -r _ _ w h x y <<<"$(main_window_line)"
  echo "restored: ${w}x${h} at ($x,$y)"
  [ "$w" = 623 ] && [ "$h" = 462 ] && [ "$x" = 50 ] && [ "$y" = 50 ]
}
check "system menu: choosing Minimise from it minimises the window" check_menu_minimise

check_menu_alt_space() {
  local w h x y
  locate_main
  xdotool key alt+space
  wait_for 5 menu_open
  menu_open || { echo "no menu after Alt+Space"; return 1; }
  IFS='|' read -r _ _ w h x y <<<"$(menu_line)"
  xdotool key Escape
  wait_for 5 eval '! menu_open'
  echo "a menu ${w}x${h} at ($x,$y), the window at ($MX,$MY); after Escape the menu is $(menu_open && echo open || echo closed)"
  # Below the caption row (the title icon's box ends 22 px down), at the
  # window's left edge, as a system frame drops it.
  [ "$x" -eq "$MX" ] && [ "$y" -eq $((MY + 22)) ] && ! menu_open
}
check "system menu: Alt+Space opens it below the caption row at the window's left edge, Escape closes it" check_menu_alt_space

# ================================================================= 3. dragging
echo "== dragging"
geometry_now() { locate_main && IFS='|' read -r _ _ GW GH _ _ <<<"$(main_window_line)"; }
check_border_no_resize() {
  local out="" moved=0 edge
  # The right and the left edge, outward and inward, beside the client panel:
  # the banner and the status strip take the corners and drag the window.
  for edge in "$((W - 2)) 231 80 0 right-out" "$((W - 2)) 300 -60 10 right-in" \
              "1 231 -30 20 left-out" "1 200 40 0 left-in"; do
    set -- $edge
    drag $((MX + $1)) $((MY + $2)) "$3" "$4"
    settle "$work/after-border-drag.png" 10
    geometry_now
    out="$out $5: ${GW}x${GH} at ($MX,$MY);"
    { [ "$GW" = "$W" ] && [ "$GH" = "$H" ] && [ "$MX" = 50 ] && [ "$MY" = 50 ]; } || moved=1
  done
  park_mouse
  echo "after dragging the border:$out"
  [ "$moved" -eq 0 ]
}
check "drag: dragging the border does not size (or move) the window" check_border_no_resize

check_banner_drag() {
  local x0="$MX" y0="$MY"
  drag $((MX + 300)) $((MY + 40)) 350 250
  wait_for 10 eval 'locate_main && [ "$MX" -eq '"$((x0 + 350))"' ] && [ "$MY" -eq '"$((y0 + 250))"' ]'
  geometry_now
  echo "dragged the banner by (350,250): window now ${GW}x${GH} at ($MX,$MY), was at ($x0,$y0)"
  [ "$MX" -eq $((x0 + 350)) ] && [ "$MY" -eq $((y0 + 250)) ] && [ "$GW" = "$W" ] && [ "$GH" = "$H" ]
}
check "drag: dragging the banner moves the window by the drag" check_banner_drag

check_repaint_after_move() {
  local n
  park_mouse
  settle "$work/moved-screen.png" 10
  locate_main
  window_crop "$work/moved-screen.png" "$work/moved.png"
  n=$(differing "$S" "$work/moved.png")
  echo "$n pixels differ from the start-up picture; see $work/moved.png"
  [ "$n" -eq 0 ]
}
check "drag: the moved window shows the same picture as at start-up" check_repaint_after_move

# ================================================================= 4. help
echo "== help"
# A start of the default browser of this run under way: Wine's winebrowser
# or the recording browser it starts, in this run's prefix.
browser_starting() {
  local pid
  for pid in $(pgrep -f 'winebrowser|recording_browser' 2>/dev/null); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
check_help() {
  win_click $(((HELP_X0 + HELP_X1) / 2)) 10
  wait_for 20 test -s "$browser_log"
  # The pointer leaves the button after the click: once the window is drawn
  # as at start-up again, the program has handled the click whole and every
  # start of the browser for it is under way; once none is, all are logged.
  park_mouse
  wait_for 10 eval 'screen_shot "$work/help-screen.png" && window_crop "$work/help-screen.png" "$work/help.png" && [ "$(differing "$S" "$work/help.png")" -eq 0 ]'
  wait_for 20 eval '! browser_starting'
  local lines
  lines=$(grep -c . "$browser_log")
  echo "browser log: $(tr '\n' ' ' <"$browser_log")"
  [ "$lines" -eq 1 ] && grep -qxF -- "$HELP_ADDRESS" "$browser_log"
}
check "help: the help button opens $HELP_ADDRESS in the default browser, once" check_help

check_help_no_window() {
  local n
  n=$(program_windows | grep -c .)
  echo "windows of the program after the help click: $n"
  [ "$n" -eq 1 ]
}
check "help: no window of the program's own opens for help" check_help_no_window

# ================================================================= 4b. an article out of reach
echo "== an article out of reach"

check_unreachable_preview() {
  local title="${TITLES[1]}" want notice line id w h x y lit
  set_plan '{"refuse": true}'
  win_click $(preview_link 1)
  park_mouse
  want="无法打开这篇文章：\n$BASE${ARTICLES[1]}"
  wait_for 20 eval '[ "$(preview_notice "$title")" = "$want" ]'
  notice=$(preview_notice "$title")
  set_plan '{}'
  line=$(preview_line "$title")
  [ -n "$line" ] || { echo "no window titled $title"; return 1; }
  IFS='|' read -r id _ w h x y <<<"$line"
  settle "$work/unreachable-screen.png" 10
  # The notice's dark text on white, in the middle of the viewport.
  lit=$(count_where "$work/unreachable-screen.png" 500 120 $((DX + x + 40)) $((DY + y + 40)) 'r<0.5 && g<0.5 && b<0.5')
  echo "notice '$notice'; $lit dark text pixels in the viewport"
  [ "$notice" = "$want" ] && [ "$lit" -gt 100 ]
}
check "preview: a preview of an article the site refuses says so over its viewport" check_unreachable_preview

# Activates a preview by its caption, presses the keys and waits for the
# window to go; then says which windows are left.
key_to_preview() {  # key_to_preview TITLE KEYS
  local title="$1" line x y
  line=$(preview_line "$title")
  [ -n "$line" ] || { echo "no window titled $title"; return 1; }
  IFS='|' read -r _ _ _ _ x y <<<"$line"
  desk_move $((x + 150)) $((y + 10))
  xdotool click 1
  wait_for 10 eval '[ "$(active_caption)" = "$title" ]'
  xdotool key "$2"
  wait_for 10 eval '[ -z "$(preview_line "$title")" ]'
  locate_main
  echo "windows after $2: $(program_windows | cut -d'|' -f2-4 | sed 's/^|/(main)|/' | tr '\n' ';')"
  [ -z "$(preview_line "$title")" ] && [ -n "$(main_window_line)" ]
}
check_escape_closes_preview() { key_to_preview "${TITLES[1]}" Escape; }
check "preview: Escape closes a preview window, and only it" check_escape_closes_preview

# ================================================================= 5. downloads
echo "== downloads"
# The status bar of the main window, window coordinates.
STATUS_Y=433
STATUS_H=26
status_shot() {  # status_shot OUT: the status bar now
  screen_shot "$work/status-screen.png" &&
    convert "$work/status-screen.png" -crop "${W}x${STATUS_H}+$((DX + MX))+$((DY + MY + STATUS_Y))" +repage "$1"
}
convert "$S" -crop "${W}x${STATUS_H}+0+$STATUS_Y" +repage "$work/status-notice.png"

check_first_download() {
  local want="${INSTALLERS[1]}" looks=() partial="" text expected n fewest=999999 hold look
  # The site holds the 600 KB installer twice on its way (after a third and
  # after two thirds) until the test has looked: the status bar must show
  # two progress texts however slowly the machine looks.
  local release="$work/release-first-download"
  rm -f "$release".*
  set_plan "{\"paths\": {\"$want\": {\"rate\": 400000, \"holds\": [200000, 400000], \"release\": \"$release\"}}}"
  mark_logs
  press_link $(download_link 1)
  wait_for 15 requested "$want"
  for hold in 0 1; do
    look="$work/status-look-$hold.png"
    # A look is the status bar off the notice and off the look before, with
    # the partial file beside the download's name.
    wait_for 20 eval 'status_shot "$look" &&
      [ "$(differing "$look" "$work/status-notice.png")" -gt 200 ] &&
      { [ "$hold" = 0 ] || [ "$(differing "$look" "${looks[0]}")" -gt 0 ]; }' &&
      looks+=("$look")
    case "$(downloads_listing)" in *linghuzhe.exe.part*) partial=yes ;; esac
    : > "$release.$hold"
  done
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  expected="${TITLES[1]} 已下载到：\n$(win_path linghuzhe.exe)\n\n现在运行安装程序吗？"
  status_shot "$work/status-finished.png"
  # Every progress look against the finished text seen last.
  for look in "${looks[@]}"; do
    n=$(differing "$work/status-finished.png" "$look")
    [ "$n" -lt "$fewest" ] && fewest=$n
  done
  echo "requests: $(routes); ${#looks[@]} different progress looks while the site held the file;" \
       "a partial file seen: ${partial:-no}; the finished text differs from each progress look in at least $fewest pixels;" \
       "the box says '$text'"
  [ "${#looks[@]}" -eq 2 ] && [ "$partial" = yes ] && [ "$fewest" -gt 200 ] &&
    [ "$(differing "$work/status-finished.png" "$work/status-notice.png")" -gt 200 ] &&
    [ "$text" = "$expected" ]
}
check "download: 下载安装 of card 1 shows its progress in the status bar, then where the file is" check_first_download

# ---------------------------------------------------------------- the box belongs to the main window
check_box_centred() {
  local mw mh mx my bw bh bx by line
  locate_main
  IFS='|' read -r _ _ mw mh mx my <<<"$(main_window_line)"
  line=$(message_box_line)
  IFS='|' read -r _ _ bw bh bx by <<<"$line"
  echo "main window ${mw}x${mh} at ($mx,$my); the box ${bw:-none}x${bh:-none} at (${bx:-none},${by:-none}); buttons $(message_box_buttons)"
  [ -n "$line" ] || return 1
  local dx=$(((bx + bw / 2) - (mx + mw / 2))) dy=$(((by + bh / 2) - (my + mh / 2)))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
check "download: the run question stands centred on the main window" check_box_centred

check_no_means_no_run() {
  local listing
  answer_box n
  # An installer run anyway would leave linghuzhe.exe.ran: the next check,
  # whose Yes-run leaves its own marker after it, lists Downloads whole.
  listing=$(downloads_listing)
  echo "Downloads: $listing; the file and the installer: $(cmp "$DOWNLOADS/linghuzhe.exe" "$installer" 2>&1 && echo the same bytes)"
  [ "$listing" = "linghuzhe.exe" ] && cmp -s "$DOWNLOADS/linghuzhe.exe" "$installer"
}
check "download: the server's exact bytes are in Downloads as linghuzhe.exe, and No runs nothing" check_no_means_no_run

check_second_download_yes() {
  local text listing
  set_plan '{}'
  press_link $(title_link 1)
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  answer_box y
  wait_for 15 test -e "$DOWNLOADS/linghuzhe (2).exe.ran"
  listing=$(downloads_listing)
  echo "the box said '$text'; Downloads: $listing"
  [ "$text" = "${TITLES[1]} 已下载到：\n$(win_path 'linghuzhe (2).exe')\n\n现在运行安装程序吗？" ] &&
    [ "$listing" = "linghuzhe (2).exe,linghuzhe (2).exe.ran,linghuzhe.exe" ] &&
    cmp -s "$DOWNLOADS/linghuzhe (2).exe" "$installer"
}
check "download: the title link of card 1 again saves linghuzhe (2).exe, Yes runs it, and the No before ran nothing" check_second_download_yes

check_failed_download() {  # check_failed_download CARD PLAN REASON
  local card="$1" name text count listing buttons
  name=$(basename "${INSTALLERS[$card]}" .exe)
  set_plan "$2"
  mark_logs
  press_link $(download_link "$card")
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  buttons=$(message_box_buttons)
  # Cancel: Enter would try again (Retry is the default).
  answer_box Escape
  # A second box of this press would be up before the box of the next
  # press, whose text the next check reads.
  count=$(message_box_count)
  listing=$(downloads_listing)
  set_plan '{}'
  echo "the box said '$text' with the buttons $buttons; boxes after it: $count; Downloads: $listing"
  [ "$text" = "无法下载 ${TITLES[$card]}。\n$3" ] && [ "$count" -eq 0 ] && [ "$buttons" = "&Retry,Cancel" ] &&
    [[ ",$listing," != *",$name"* ]]
}
check "download: a missing installer (404) leaves no file and says so once" \
  check_failed_download 2 "{\"paths\": {\"${INSTALLERS[2]}\": {\"status\": 404}}}" "服务器上没有这个文件（404）"
check "download: a connection cut halfway leaves no file (no .part either) and says so once" \
  check_failed_download 3 "{\"paths\": {\"${INSTALLERS[3]}\": {\"cut\": 300000}}}" "连接中断，文件没有下载完整"
check "download: a site that refuses the connection leaves no file and says so once" \
  check_failed_download 4 '{"refuse": true}' "无法连接到 127.0.0.1:$PORT：服务器拒绝了连接"

# ---------------------------------------------------------------- Retry
check_retry() {
  local want="${INSTALLERS[7]}" text again gets
  set_plan "{\"paths\": {\"$want\": {\"status\": 503}}}"
  mark_logs
  press_link $(download_link 7)
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  # The site is back: Retry fetches the installer again.
  set_plan '{}'
  answer_box r
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  again=$(message_box_text)
  answer_box n
  gets=$(requests_since_mark | grep -cxF "server $want")
  echo "the first box said '$text', after Retry '$again'; GETs of $want: $gets; Downloads: $(downloads_listing)"
  [ "$text" = "无法下载 ${TITLES[7]}。\n服务器出错（503）" ] && [ "$gets" -eq 2 ] &&
    [ "$again" = "${TITLES[7]} 已下载到：\n$(win_path mianbao.exe)\n\n现在运行安装程序吗？" ] &&
    cmp -s "$DOWNLOADS/mianbao.exe" "$installer"
}
check "download: Retry in a failure box starts the same download again, and it is saved" check_retry

check_second_press() {
  local want="${INSTALLERS[6]}" gets text run before after size grown
  # Some six seconds for the 600 KB: the busy text's four seconds fall
  # inside the download.
  set_plan "{\"paths\": {\"$want\": {\"rate\": 100000}}}"
  mark_logs
  press_link $(download_link 6)
  wait_for 15 eval 'downloads_listing | grep -q "kl.exe.part"'
  status_shot "$work/status-progress.png"
  # A press of the same set's link asks whether to stop; No goes on.
  press_link $(title_link 6)
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  # The bar says the set is downloading (the box leaves the bar uncovered),
  # and after No the progress does not overwrite that for its seconds while
  # more of the file arrives (half a second of it: two progress ticks).
  status_shot "$work/status-busy.png"
  key_to_box n
  size=$(stat -c %s "$DOWNLOADS/kl.exe.part" 2>/dev/null || echo 0)
  wait_for 10 eval '[ "$(stat -c %s "$DOWNLOADS/kl.exe.part" 2>/dev/null || echo 0)" -ge $((size + 50000)) ]'
  grown=$(($(stat -c %s "$DOWNLOADS/kl.exe.part" 2>/dev/null || echo 0) - size))
  status_shot "$work/status-busy-later.png"
  before=$(differing "$work/status-busy.png" "$work/status-progress.png")
  after=$(differing "$work/status-busy-later.png" "$work/status-busy.png")
  wait_for 20 eval '[ -n "$(message_box_text)" ] && [ "$(message_box_text)" != "$text" ]'
  run=$(message_box_text)
  answer_box n
  set_plan '{}'
  gets=$(requests_since_mark | grep -cxF "server $want")
  echo "the second press asked '$text'; after No the bar differs from the progress in $before pixels," \
       "and $after pixels changed while $grown more bytes arrived; then '$run'; GETs of $want: $gets"
  [ "$text" = "${TITLES[6]} 正在下载中，要停止下载吗？" ] && [ "$before" -gt 200 ] &&
    [ "$grown" -ge 50000 ] && [ "$after" -eq 0 ] && [ "$gets" -eq 1 ] &&
    [ "$run" = "${TITLES[6]} 已下载到：\n$(win_path kl.exe)\n\n现在运行安装程序吗？" ]
}
check "download: pressing a set again while it downloads asks whether to stop, No goes on, its 正在下载中 stays readable, one GET" check_second_press

# ---------------------------------------------------------------- two downloads at once
check_two_downloads() {
  local a="${INSTALLERS[2]}" b="${INSTALLERS[3]}" first second boxes_first boxes_second expected expected_b
  local name_a name_b
  name_a=$(basename "$a")
  name_b=$(basename "$b")
  # Some four seconds each, side by side: they end close together.
  set_plan "{\"paths\": {\"$a\": {\"rate\": 150000}, \"$b\": {\"rate\": 150000}}}"
  mark_logs
  press_link $(download_link 2)
  press_link $(download_link 3)
  wait_for 30 eval '[ -n "$(message_box_text)" ]'
  first=$(message_box_text)
  # The other one ends while the first question is open: its question waits.
  wait_for 20 eval '[ -f "$DOWNLOADS/$name_a" ] && [ -f "$DOWNLOADS/$name_b" ]'
  sleep 1  # its box would be up by now
  boxes_first=$(message_box_count)
  key_to_box n
  wait_for 10 eval '[ -n "$(message_box_text)" ] && [ "$(message_box_text)" != "$first" ]'
  second=$(message_box_text)
  boxes_second=$(message_box_count)
  answer_box n
  set_plan '{}'
  echo "first '$first' with $boxes_first box(es) open; then '$second' with $boxes_second;" \
       "GETs: $(routes); Downloads: $(downloads_listing)"
  expected="${TITLES[2]} 已下载到：\n$(win_path "$name_a")\n\n现在运行安装程序吗？"
  expected_b="${TITLES[3]} 已下载到：\n$(win_path "$name_b")\n\n现在运行安装程序吗？"
  [ "$boxes_first" -eq 1 ] && [ "$boxes_second" -eq 1 ] &&
    { { [ "$first" = "$expected" ] && [ "$second" = "$expected_b" ]; } ||
      { [ "$first" = "$expected_b" ] && [ "$second" = "$expected" ]; }; } &&
    cmp -s "$DOWNLOADS/$name_a" "$installer" && cmp -s "$DOWNLOADS/$name_b" "$installer"
}
check "download: two downloads at once ask their questions one at a time" check_two_downloads

check_download_no_window() {
  local n
  n=$(program_windows | grep -c .)
  echo "windows of the program after the downloads: $n"
  [ "$n" -eq 1 ]
}
check "download: the downloads leave no window of the program open" check_download_no_window

check_notice_back() {
  local n
  wait_for 15 eval 'status_shot "$work/status-later.png" && [ "$(differing "$work/status-later.png" "$work/status-notice.png")" -eq 0 ]'
  n=$(differing "$work/status-later.png" "$work/status-notice.png")
  echo "$n pixels of the status bar differ from the notice"
  [ "$n" -eq 0 ]
}
check "download: after a while the status bar shows the community notice again" check_notice_back

# ================================================================= 6. previews
echo "== previews"
# The main window now stands at (400,300); previews open at the desktop's
# top-left and leave the cards' links of the first row uncovered.
check_preview() {  # check_preview CARD HEIGHT
  local card="$1" height="$2" title="${TITLES[$1]}" line id w h x y box named
  park_mouse
  settle "$work/before-preview-$card.png" 10
  mark_logs
  win_click $(preview_link "$card")
  wait_for 20 eval '[ -n "$(preview_line "$title")" ]'
  wait_for 15 requested "${ARTICLES[$card]}"
  park_mouse
  # Painted and still: what this click requested is in the logs.
  settle "$work/after-preview-$card.png" 10
  line=$(preview_line "$title")
  requests_since_mark >"$work/preview-requests-$card.txt"
  [ -n "$line" ] || { echo "no window titled $title; windows: $(program_windows | cut -d'|' -f2-4 | tr '\n' ';')"; return 1; }
  IFS='|' read -r id _ w h x y <<<"$line"
  named=$(xdotool search --name "^${title}\$" 2>/dev/null | grep -c .)
  # The frame Wine draws lies inside the X window: the X geometry is the
  # outer size. The screenshots before and after tell it independently.
  # The main window turns inactive under the preview and draws its banner
  # again: what changes outside it is the preview.
  without_main_window "$work/before-preview-$card.png" "$work/before-preview-masked-$card.png"
  without_main_window "$work/after-preview-$card.png" "$work/after-preview-masked-$card.png"
  box=$(diff_box "$work/before-preview-masked-$card.png" "$work/after-preview-masked-$card.png")
  window_crop "$work/after-preview-$card.png" "$work/preview-$card.png" "$x" "$y" "$w" "$h"
  echo "window '$title' ${w}x${h} at ($x,$y) (xdotool --name finds $named); screen change ${box:-none}"
  [ "$w" = 587 ] && [ "$h" = "$height" ] && [ "$named" -ge 1 ] &&
    [ "$box" = "587x${height}+$((DX + x))+$((DY + y))" ]
}
check_preview_article() {  # check_preview_article CARD
  local f="$work/preview-requests-$1.txt"
  echo "requests: $(tr '\n' ',' <"$f" | sed 's/,$//; s/,/, /g')"
  awk '{print $2}' "$f" | grep -qxF -- "${ARTICLES[$1]}" && ! grep -q '\.exe$' "$f"
}
# What the user sees of a preview beyond its window: the default browser
# must not be sent anything but the card's own article (the control's own
# loading of other pages stays inside the window and is not the user's).
check_preview_browser() {  # check_preview_browser CARD
  local f="$work/preview-requests-$1.txt" other
  other=$(grep '^browser' "$f" | awk '{print $2}' | grep -vxF -- "${ARTICLES[$1]}" | tr '\n' ' ')
  echo "sent to the default browser: $(grep '^browser' "$f" | awk '{print $2}' | tr '\n' ' ')"
  [ -z "$other" ]
}
check_preview_caption() {  # the title text is drawn in the caption bar
  local img="$work/preview-$1.png" colours
  colours=$(unique_colours "$img" 200 14 20 5)
  echo "$colours colours in the caption's title area; see $img"
  [ "$colours" -gt 10 ]
}
check "preview: 预览图片 of card 1 opens a window '${TITLES[1]}', 587x417 outside" check_preview 1 417
check "preview: card 1's preview requests its article ${ARTICLES[1]}" check_preview_article 1
check "preview: card 1's preview sends no other page to the default browser" check_preview_browser 1
check "preview: card 1's window draws its title in the caption" check_preview_caption 1
check_preview_says_where() {  # the control cannot show it: it went to the default browser
  local notice want="已在默认浏览器中打开：\n$BASE${ARTICLES[1]}"
  notice=$(preview_notice "${TITLES[1]}")
  echo "notice '$notice'"
  [ "$notice" = "$want" ]
}
check "preview: card 1's window says the article opened in the default browser" check_preview_says_where

close_preview() {  # close_preview TITLE: Alt+F4 on it
  key_to_preview "$1" alt+F4 && kill -0 "$PROGRAM_PID" 2>/dev/null
}
check "preview: closing card 1's window leaves the program and its main window" close_preview "${TITLES[1]}"

check "preview: 预览图片 of card 3 opens a window '${TITLES[3]}', 587x389 outside" check_preview 3 389
check "preview: card 3's preview requests its article ${ARTICLES[3]}" check_preview_article 3
check "preview: card 3's preview sends no other page to the default browser" check_preview_browser 3

# ================================================================= 6b. the keyboard
echo "== keyboard"
check_keyboard_download() {
  local text
  # A click on the banner makes the main window the active one again; the
  # window itself then has the focus, no link.
  locate_main
  win_click 300 40
  park_mouse
  wait_for 10 eval '[ "$(active_caption)" = "$(main_window_line | cut -d"|" -f2)" ]'
  mark_logs
  xdotool key Tab Tab Tab Return
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  answer_box n
  echo "requests: $(routes); the box said '$text'"
  requested "${INSTALLERS[1]}" &&
    [ "$text" = "${TITLES[1]} 已下载到：\n$(win_path 'linghuzhe (3).exe')\n\n现在运行安装程序吗？" ]
}
check "keyboard: Tab to the third link and Enter downloads that card's installer" check_keyboard_download

# ================================================================= 6c. cards and previews, by mouse and keyboard
# Opens card 6's preview from its thumbnail, presses 预览图片 again, lays
# the preview out maximised, opens the article again from it, walks the
# grid with the arrow keys; it leaves no preview open and the main window
# active.
echo "== cards and previews"
THUMB6_X=$(($(card_x 6) + 2 + 63))
THUMB6_Y=$(($(card_y 6) + 2 + 51))
previews_titled() { program_windows | awk -F'|' -v t="$1" '$2 == t' | grep -c .; }
# A marker after the input before it: the help button's open reaches the
# stand-in browser once the program has handled everything sent earlier.
help_marker() {
  local before
  before=$(grep -c . "$browser_log")
  locate_main
  win_click $(((HELP_X0 + HELP_X1) / 2)) 10
  park_mouse
  wait_for 20 eval '[ "$(grep -c . "$browser_log")" -gt '"$before"' ]'
}
# Where the preview of the title shows the link colour: "W H X Y" of the
# blue pixels' box in desktop coordinates, or nothing.
preview_link_box() {  # preview_link_box TITLE SCREEN
  local line w h x y box
  line=$(preview_line "$1")
  [ -n "$line" ] || return 1
  IFS='|' read -r _ _ w h x y <<<"$line"
  # What the desktop shows of it (a maximised window's frame lies outside),
  # below the caption bar (whose icon is blue too).
  [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
  [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
  y=$((y + $(s 30)))
  h=$((h - $(s 30)))
  window_crop "$2" "$work/preview-link-crop.png" "$x" "$y" "$w" "$h"
  box=$(convert "$work/preview-link-crop.png" -fx 'b>0.75 && r<0.4 && g<0.4 ? 1 : 0' -threshold 50% -format %@ info: 2>/dev/null)
  case "$box" in 0x0*|"") return 1 ;; esac
  IFS='x+' read -r w h bx by <<<"$box"
  echo "$w $h $((x + bx)) $((y + by))"
}

check_thumbnail_opens_preview() {
  local title="${TITLES[6]}"
  locate_main
  mark_logs
  win_click "$THUMB6_X" "$THUMB6_Y"
  park_mouse
  wait_for 20 eval '[ -n "$(preview_line "$title")" ]'
  wait_for 15 requested "${ARTICLES[6]}"
  echo "windows titled '$title': $(previews_titled "$title"); requests: $(routes)"
  [ "$(previews_titled "$title")" -eq 1 ] && requested "${ARTICLES[6]}"
}
check "cards: pressing card 6's thumbnail opens its preview" check_thumbnail_opens_preview

check_second_press_brings_preview_forward() {
  local title="${TITLES[6]}" n shown
  # The preview covers the main window's top-left corner (the first card's
  # thumbnail) while it lies in front; the main window's card lies in
  # front of it once the main window is clicked.
  front_of_card1() {
    screen_shot "$work/front-screen.png" && window_crop "$work/front-screen.png" "$work/front.png" &&
      crop "$work/front.png" 100 60 $(($(card_x 1) + 10)) $(($(card_y 1) + 10)) "$work/front-card1.png" &&
      crop "$S" 100 60 $(($(card_x 1) + 10)) $(($(card_y 1) + 10)) "$work/start-card1.png" &&
      differing "$work/front-card1.png" "$work/start-card1.png"
  }
  locate_main
  win_click 300 40
  park_mouse
  wait_for 10 eval '[ "$(front_of_card1)" -eq 0 ]'
  mark_logs
  win_click $(preview_link 6)
  park_mouse
  wait_for 10 eval '[ "$(front_of_card1)" -gt 1000 ]'
  shown=$(front_of_card1)
  help_marker
  n=$(previews_titled "$title")
  echo "windows titled '$title' after the second press: $n; pixels of card 1 the preview covers: $shown; requests: $(routes)"
  [ "$n" -eq 1 ] && [ "$shown" -gt 1000 ] && ! requested "${ARTICLES[6]}"
}
check "cards: 预览图片 of card 6 with its preview open brings that window forward, no second window or visit" \
  check_second_press_brings_preview_forward

check_maximised_preview_layout() {
  local title="${TITLES[6]}" line w h x y link lw lh lx ly colours
  line=$(preview_line "$title")
  [ -n "$line" ] || { echo "no window titled $title"; return 1; }
  IFS='|' read -r _ _ w h x y <<<"$line"
  # A double click on a system caption maximises the window.
  desk_move $((x + 150)) $((y + 10))
  xdotool click --repeat 2 --delay 120 1
  park_mouse
  wait_for 10 eval 'IFS="|" read -r _ _ w _ _ _ <<<"$(preview_line "$title")"; [ "${w:-0}" -gt 587 ]'
  settle "$work/maximised-screen.png" 10
  IFS='|' read -r _ _ w h x y <<<"$(preview_line "$title")"
  link=$(preview_link_box "$title" "$work/maximised-screen.png")
  read -r lw lh lx ly <<<"$link"
  # What of the maximised window the desktop shows (its frame lies outside).
  [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
  [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
  window_crop "$work/maximised-screen.png" "$work/maximised-preview.png" "$x" "$y" "$w" "$h"
  cp "$work/maximised-preview.png" "$build/preview-maximised.png"
  # The set's picture, many colours, in the middle of the window above the link.
  colours=$(unique_colours "$work/maximised-preview.png" 100 60 $((w / 2 - 50)) $((ly - y - 200)))
  echo "maximised ${w}x${h} at ($x,$y); the link ${lw:-?}x${lh:-?} at (${lx:-?},${ly:-?}); $colours colours where the picture is; see $build/preview-maximised.png"
  [ "$w" -gt 587 ] && [ -n "$link" ] && [ "$colours" -gt 50 ] &&
    [ $(((lx + lw / 2) - (x + w / 2))) -le 3 ] && [ $(((x + w / 2) - (lx + lw / 2))) -le 3 ] &&
    [ "$ly" -gt $((y + h / 2)) ]
}
check "previews: card 6's preview, maximised, shows the set's picture, the notice and a link in its middle" \
  check_maximised_preview_layout

check_preview_link_reopens() {
  local title="${TITLES[6]}" lw lh lx ly
  read -r lw lh lx ly <<<"$(preview_link_box "$title" "$work/maximised-screen.png")"
  [ -n "$lx" ] || { echo "no link in the preview"; return 1; }
  mark_logs
  desk_move $((lx + lw / 2)) $((ly + lh / 2))
  xdotool click 1
  park_mouse
  wait_for 15 requested "${ARTICLES[6]}"
  echo "requests after the link: $(routes)"
  requested "${ARTICLES[6]}" && key_to_preview "$title" Escape
}
check "previews: the preview's link opens the article again; Escape closes it" check_preview_link_reopens

check_arrow_keys() {
  local title="${TITLES[6]}" box bw bh bx by
  # Which card's 预览图片 shows a focus rectangle: its box differs from start-up.
  link_changed() {  # link_changed CARD
    screen_shot "$work/arrow-screen.png" && window_crop "$work/arrow-screen.png" "$work/arrow.png" &&
      crop "$work/arrow.png" 63 24 $(($(card_x "$1") + 2)) $(($(card_y "$1") + 104)) "$work/arrow-link.png" &&
      crop "$S" 63 24 $(($(card_x "$1") + 2)) $(($(card_y "$1") + 104)) "$work/arrow-start.png" &&
      [ "$(differing "$work/arrow-link.png" "$work/arrow-start.png")" -gt 0 ]
  }
  locate_main
  win_click 300 40
  park_mouse
  xdotool key Tab
  wait_for 10 link_changed 1 || { echo "Tab shows no focus on card 1's 预览图片"; return 1; }
  xdotool key Right
  wait_for 10 eval 'link_changed 2 && ! link_changed 1' || { echo "Right did not move to card 2"; return 1; }
  xdotool key Down
  wait_for 10 eval 'link_changed 6 && ! link_changed 2' || { echo "Down did not move to card 6"; return 1; }
  # The focus rectangle keeps a pixel or two from the thumbnail (its box
  # ends at row 104 of the card) and from the card's frame (column 0).
  crop "$work/arrow.png" 130 152 "$(card_x 6)" "$(card_y 6)" "$work/arrow-card.png"
  crop "$S" 130 152 "$(card_x 6)" "$(card_y 6)" "$work/arrow-card-start.png"
  box=$(diff_box "$work/arrow-card.png" "$work/arrow-card-start.png")
  IFS='x+' read -r bw bh bx by <<<"$box"
  xdotool key Return
  wait_for 20 eval '[ -n "$(preview_line "$title")" ]'
  echo "focus rectangle on card 6: ${box:-none} (gap to the thumbnail $((by - 104)), to the frame $((bx - 1))); Enter opened '$title': $([ -n "$(preview_line "$title")" ] && echo yes || echo no)"
  [ -n "$(preview_line "$title")" ] && [ $((by - 104)) -ge 1 ] && [ $((by - 104)) -le 2 ] &&
    [ $((bx - 1)) -ge 1 ] && [ $((bx - 1)) -le 2 ] && key_to_preview "$title" Escape
}
check "cards: Tab, then the arrow keys move the focus across the grid keeping the link kind, Enter opens" check_arrow_keys

# ================================================================= 7. close
echo "== close"
start_slow_download() {
  # Slow but steady (some three minutes for the whole file): a stalled one
  # would end with its own message after the program's stall deadline, in
  # the middle of the close checks on a loaded machine.
  set_plan "{\"paths\": {\"${INSTALLERS[5]}\": {\"rate\": 4096}}}"
  press_link $(download_link 5)
  wait_for 15 eval 'downloads_listing | grep -q "baotou.exe.part"'
  echo "Downloads: $(downloads_listing)"
  downloads_listing | grep -q "baotou.exe.part"
}
check "close: a slow download is under way, in baotou.exe.part" start_slow_download

# ---------------------------------------------------------------- the close question
check_close_asks() {
  local text
  locate_main
  win_click $(((CLOSE_X0 + CLOSE_X1) / 2)) 10
  park_mouse
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  answer_box n
  echo "the close button asked '$text'; after No the program $(kill -0 "$PROGRAM_PID" 2>/dev/null && echo runs || echo ended)" \
       "with $(program_windows | grep -c .) window(s); Downloads: $(downloads_listing)"
  [ "$text" = "正在下载 ${TITLES[5]}，确定退出吗？\n退出会停止下载，并删除没有下载完的文件。" ] &&
    kill -0 "$PROGRAM_PID" 2>/dev/null && [ -n "$(main_window_line)" ] &&
    downloads_listing | grep -q "baotou.exe.part"
}
check "close: during a download the close button asks first, and No keeps the program and the download" check_close_asks

check_close() {
  local rc crash text
  locate_main
  win_click $(((CLOSE_X0 + CLOSE_X1) / 2)) 10
  # The download still runs: Yes to the question ends it.
  wait_for 20 eval '[ -n "$(message_box_text)" ]'
  text=$(message_box_text)
  answer_box y
  wait_for 20 eval '! kill -0 "$PROGRAM_PID" 2>/dev/null'
  if kill -0 "$PROGRAM_PID" 2>/dev/null; then
    echo "the program still runs 20 s after the close button was clicked"
    return 1
  fi
  wait "$PROGRAM_PID"
  rc=$?
  PROGRAM_PID=""
  crash=$(grep -m3 -iE 'unhandled exception|backtrace|page fault|wine: .*(exception|crash)' "$work/program.err")
  echo "asked '$text', Yes; exit code $rc; windows left: $(program_windows | grep -c .); stderr: ${crash:-no crash report}"
  [ "$rc" -eq 0 ] && [ -z "$crash" ] && [ -z "$(program_windows)" ] && [ -n "$text" ]
}
check "close: Yes to the close question ends the program with exit code 0, no crash, no window left" check_close
check_nothing_left() {
  local listing
  listing=$(downloads_listing)
  echo "Downloads after the end: $listing"
  [[ ",$listing," != *",baotou"* ]]
}
check "close: the download it ended left no file and no partial file" check_nothing_left

echo "e2e: the design-time article $DESIGN_ARTICLE: $(grep -cxF -- "$DESIGN_ARTICLE" "$server_log") GET(s)," \
     "$(grep -cxF -- "$BASE$DESIGN_ARTICLE" "$browser_log") time(s) sent to the default browser"
echo "e2e: took $(($(now) - started_at)) s; files in $work"
summary
[ "$FAILED" -eq 0 ]
