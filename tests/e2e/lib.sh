# Shared helpers of the end-to-end tests: a private X server, the calculator
# started from a copy of the binary in a scratch folder, its window, cleanup.
# Source it after `set -euo pipefail`; it installs an EXIT trap.
#
#   e2e_open BIN [LOCALE]  the usual opening: e2e_init, e2e_start_xvfb, LC_ALL and
#                         LANG set to LOCALE when given, BIN copied as $E2E_CALC
#   e2e_init              scratch folder $E2E_TMP, artifacts folder $E2E_ART
#   e2e_start_xvfb [WxHxD]  e2e_start_x_server, with Qt set to draw on it
#   e2e_start_x_server [WxHxD]  Xvfb on a free display (screen 1280x1024x24
#                         unless given), for holders of its cookie only;
#                         exports DISPLAY and XAUTHORITY
#   e2e_start_wm          openbox on that display; returns once it manages windows
#   e2e_write_cookie FILE  an X authority file with a new random cookie
#   e2e_copy_binary BIN   copies BIN into $E2E_TMP (settings land there); prints the copy
#   e2e_start BIN ARGS..  starts it, sets E2E_PID and E2E_WIN once its window is
#                         mapped and has the focus
#   e2e_pick VALUE OUT RUNNER..  $E2E_CALC in pick mode under RUNNER (a command
#                         prefix such as env), start value VALUE, result file OUT,
#                         confirmed with e2e_confirm_pick; sets E2E_RC
#   e2e_pick_ends RC VALUE OUT RUNNER..  the same, failing unless the exit code is RC
#   e2e_confirm_pick      Ctrl+Enter to the focused pick window, then waits for its
#                         end (sets E2E_RC): what a confirm may show is answered here
#   e2e_confirm_traced_pick  finds the pick window of a traced start, presses Ctrl+Enter
#   e2e_holds_open PATH   E2E_PID holds PATH open (a write into it is under way)
#   e2e_finish_pick SECS  after a confirm, waits for E2E_PID to end; the box that
#                         says a value could not be written is answered with Esc
#                         (Cancelar), as a user who gives up; sets E2E_RC
#   e2e_focus WIN [WHAT]  gives WIN the focus, waited for (fails when it does not come)
#   e2e_wait_exit SECS    waits for E2E_PID to end; sets E2E_RC (fails with what
#                         the process is doing)
#   e2e_wait_until SECS CMD..  polls CMD until it succeeds
#   e2e_close WIN         asks WIN to close, as its close box does (WM_DELETE_WINDOW)
#   e2e_quit              Archivo > Salir (Ctrl+Q) and waits for E2E_PID to end
#   e2e_screenshot NAME   the whole screen as NAME.png in the artifacts folder
#   e2e_clipboard         the clipboard's text (nothing when no one holds it)
#   e2e_handled           Ctrl+C to the focused main window, waited for in the
#                         clipboard: every key and click sent before it is handled
#                         (fails when no copy arrives)
#   e2e_type_into_box TEXT  types TEXT over the focused text box and waits until
#                         the box holds exactly TEXT (read back with Ctrl+A Ctrl+C)
#   e2e_window_named TITLE  the first visible window of E2E_PID whose title matches
#   e2e_other_window TITLE  the same, other than its main window E2E_WIN
#   e2e_error_box         a message box of E2E_PID (captioned "Calculadora", not
#                         there when e2e_start found the window), or nothing
#   e2e_has_error_box     there is one
#   e2e_close_error_box   Return in the box, waited for until it is gone
#   e2e_display_is TEXT WHAT  the display, copied with Ctrl+C, reads TEXT, or fails
#   e2e_dump NAME         the whole screen as $E2E_TMP/NAME.xwd
#   e2e_keep NAME AS      that dump as AS.png in the artifacts folder (if it converts)
#   e2e_about_whole XWD W H  why an About box dump of W x H cuts its contact
#                         lines or runs them into its button; nothing when whole
#   e2e_has_line FILE TEXT  FILE holds the line TEXT ended by CR LF
#   e2e_expect_bytes FILE TEXT WHAT  FILE holds exactly TEXT and CR LF, or fails
#   e2e_expect_lines FILE WHAT LINE..  FILE holds exactly the LINEs, each ended by
#                         CR LF, or fails showing both (od -c)
#   e2e_save_history PATH [PROPOSED]  Ctrl+S, PATH typed into the save dialog, Return
#   e2e_fail MSG          prints MSG and the program's output, exits 1
#   e2e_open_root_for_users  lets other users search "/" until the test ends
#   e2e_free_ids COUNT FIRST LAST  sets E2E_IDS to the first COUNT ids of FIRST..LAST
#                         that are neither a user nor a group here (fails if fewer)
#   e2e_hold_lock FILE    another program's exclusive flock on FILE, taken when
#                         this returns and held until e2e_release_lock or the end
#   e2e_in_session_bus ARGS..  runs the test script again (with ARGS) inside a
#                         private D-Bus session, once
#   e2e_start_atspi       the accessibility bus in that session, Qt's bridge on
#   e2e_probe SCRIPT ARGS..  runs a Python probe beside this file with the Python
#                         that has the GObject bindings (AT-SPI)

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_TMP=""
E2E_ART=${CALC_TEST_ARTIFACTS:-/tmp/calc-test-artifacts}
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_XAUTH_DIR=""
E2E_PID=""
E2E_WIN=""
E2E_RC=""
E2E_ROOT_MODE=""
E2E_CALC=""
E2E_KNOWN=""
E2E_LOCK_PID=""
E2E_ATSPI_PID=""
E2E_IDS=()

e2e_cleanup() {
    if [ -n "$E2E_LOCK_PID" ]; then kill "$E2E_LOCK_PID" 2>/dev/null || true; fi
    if [ -n "$E2E_ATSPI_PID" ]; then kill "$E2E_ATSPI_PID" 2>/dev/null || true; fi
    if [ -n "$E2E_PID" ]; then kill "$E2E_PID" 2>/dev/null || true; fi
    if [ -n "$E2E_WM_PID" ]; then kill "$E2E_WM_PID" 2>/dev/null || true; fi
    if [ -n "$E2E_XVFB_PID" ]; then kill "$E2E_XVFB_PID" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [ -n "$E2E_TMP" ]; then rm -rf "$E2E_TMP"; fi
    if [ -n "$E2E_XAUTH_DIR" ]; then rm -rf "$E2E_XAUTH_DIR"; fi
    if [ -n "$E2E_ROOT_MODE" ]; then chmod "$E2E_ROOT_MODE" /; fi
}

# A root file system unpacked into a private folder (a chroot) can leave "/"
# without search permission for others, so no other user could start anything.
e2e_open_root_for_users() {
    local mode
    mode=$(stat -c %a /)
    if [ $((8#$mode & 1)) = 0 ] && [ -z "$E2E_ROOT_MODE" ]; then
        E2E_ROOT_MODE=$mode
        chmod o+rx /
    fi
}

# Ids for setpriv, which needs no account: a test's other users.
e2e_free_ids() { # COUNT FIRST LAST
    local id
    E2E_IDS=()
    for id in $(seq "$2" "$3"); do
        if ! getent passwd "$id" >/dev/null && ! getent group "$id" >/dev/null; then E2E_IDS+=("$id"); fi
        [ ${#E2E_IDS[@]} -lt "$1" ] || return 0
    done
    return 1
}

e2e_init() {
    E2E_TMP=$(mktemp -d)
    mkdir -p "$E2E_ART"
    trap e2e_cleanup EXIT
}

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -f "$E2E_TMP/calc.out" ]; then
        echo "--- program output:" >&2
        cat "$E2E_TMP/calc.out" >&2
    fi
    if [ -s "$E2E_TMP/xvfb.log" ]; then
        echo "--- Xvfb output:" >&2
        cat "$E2E_TMP/xvfb.log" >&2
    fi
    exit 1
}

e2e_wait_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.05
    done
}

# An X authority file whose one random cookie holds for any display here.
e2e_write_cookie() {
    # Family "wild", no address, no display number, then the cookie.
    { printf '\377\377\0\0\0\0\0\022MIT-MAGIC-COOKIE-1\0\020' && head -c 16 /dev/urandom; } >"$1"
}

# The opening of most tests: the binary runs from a copy because its
# settings file lands beside it.
e2e_open() { # BIN [LOCALE]
    e2e_init
    e2e_start_xvfb
    if [ -n "${2:-}" ]; then export LC_ALL=$2 LANG=$2; fi
    E2E_CALC=$(e2e_copy_binary "$1")
}

e2e_start_xvfb() {
    e2e_start_x_server "$@"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

e2e_start_x_server() {
    local fifo="$E2E_TMP/displayfd" num=""
    mkfifo "$fifo"
    # A cookie of its own: on a shared machine another program's clients can
    # reach a local display by its number, and their windows or keys would
    # take the focus. Readable by the other users that tests run as, whatever
    # the scratch folder's mode.
    E2E_XAUTH_DIR=$(mktemp -d)
    chmod 711 "$E2E_XAUTH_DIR"
    export XAUTHORITY="$E2E_XAUTH_DIR/xauthority"
    e2e_write_cookie "$XAUTHORITY"
    chmod 644 "$XAUTHORITY"
    # -noreset: the server must not reset (and drop new connections) each
    # time its last client, such as xdotool, disconnects.
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset \
        3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
    E2E_XVFB_PID=$!
    read -r -t 20 num <"$fifo" || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$num"
    e2e_wait_until 20 xdpyinfo || e2e_fail "Xvfb on $DISPLAY does not answer"
}

# A window manager, for the frames (title bar, borders) it puts around
# windows. It has a home of its own in the scratch folder.
e2e_start_wm() {
    mkdir -p "$E2E_TMP/wmhome"
    HOME="$E2E_TMP/wmhome" XDG_CONFIG_HOME="$E2E_TMP/wmhome" openbox --sm-disable \
        >"$E2E_TMP/wm.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_wait_until 20 e2e_wm_running || e2e_fail "openbox does not manage $DISPLAY: $(cat "$E2E_TMP/wm.log")"
}
# The window manager announces itself on the root window.
e2e_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

e2e_copy_binary() {
    local copy="$E2E_TMP/bin/$(basename "$1")"
    mkdir -p "$E2E_TMP/bin"
    cp "$1" "$copy"
    echo "$copy"
}

# The first mapped top-level window of a process, or nothing.
e2e_window_of() {
    xdotool search --all --onlyvisible --pid "$1" --name '.' 2>/dev/null | head -1
}

e2e_has_window() {
    E2E_WIN=$(e2e_window_of "$1")
    [ -n "$E2E_WIN" ]
}

# Windows of E2E_PID by title: dialogs and boxes come from the same process.
e2e_window_named() {
    xdotool search --all --onlyvisible --pid "$E2E_PID" --name "$1" 2>/dev/null | head -1
}
e2e_has_window_named() { [ -n "$(e2e_window_named "$1")" ]; }
e2e_other_window() {
    xdotool search --all --onlyvisible --pid "$E2E_PID" --name "$1" 2>/dev/null |
        grep -vx "$E2E_WIN" | head -1
}
e2e_has_other_window() { [ -n "$(e2e_other_window "$1")" ]; }
e2e_no_other_window() { [ -z "$(e2e_other_window "${1:-.}")" ]; }
e2e_focus_is() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

# The program's message boxes carry its name as their caption, as its main
# window does: a box is such a window that e2e_start did not find.
e2e_boxes() {
    xdotool search --all --onlyvisible --pid "$E2E_PID" --name '^Calculadora$' 2>/dev/null || true
}
e2e_error_box() { e2e_boxes | grep -vxF "$E2E_KNOWN" | head -1; }
e2e_has_error_box() { [ -n "$(e2e_error_box)" ]; }
e2e_no_error_box() { [ -z "$(e2e_error_box)" ]; }
e2e_close_error_box() {
    xdotool windowfocus --sync "$(e2e_error_box)"
    xdotool key Return
    e2e_wait_until 10 e2e_no_error_box || e2e_fail "the error box stayed open"
}

e2e_has_line() { [ -f "$1" ] && grep -qaxF "$2"$'\r' "$1"; }

e2e_expect_bytes() { # FILE TEXT WHAT
    [ -f "$1" ] || e2e_fail "$3: no file"
    printf '%s\r\n' "$2" >"$E2E_TMP/expected"
    cmp -s "$E2E_TMP/expected" "$1" ||
        e2e_fail "$3: [$(od -An -c "$1" | tr -s ' ' | head -c 300)], expected $2 CR LF"
}

e2e_expect_lines() { # FILE WHAT LINE...
    local file=$1 what=$2 expected actual
    shift 2
    expected=$(printf '%s\r\n' "$@" | od -An -c)
    actual=$(od -An -c "$file")
    [ "$actual" = "$expected" ] || e2e_fail "$what: expected
$expected
got
$actual"
}

e2e_start() {
    "$@" >"$E2E_TMP/calc.out" 2>&1 &
    E2E_PID=$!
    e2e_wait_until 30 e2e_has_window "$E2E_PID" || e2e_fail "no window from $1"
    # Keys go to whichever window has the focus: none may be sent before it
    # is there.
    e2e_focus "$E2E_WIN" "$1"
    E2E_KNOWN=$(e2e_boxes)
}

# Gives WIN the focus and waits until it has it, or fails. Polled: xdotool's
# own wait for the focus would hold the caller for 15 s.
e2e_focus() { # WIN [WHAT]
    e2e_wait_until 10 e2e_take_focus "$1" || e2e_fail "window $1${2:+ of $2} takes no focus"
}
e2e_take_focus() {
    e2e_focus_is "$1" || xdotool windowfocus "$1" 2>/dev/null || true
    e2e_focus_is "$1"
}

# strace for the program under test. LeakSanitizer cannot run under a tracer,
# so a sanitizer build leaves leak checking to the untraced runs.
e2e_strace() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace "$@"
}

# Confirms a pick-mode window started under a tracer (strace), whose process is
# not the one that owns the window: finds it by its title, then Ctrl+Enter.
e2e_confirm_traced_pick() {
    e2e_wait_until 30 bash -c "xdotool search --onlyvisible --name 'seleccionar valor' | grep -q ." ||
        e2e_fail "no window under strace"
    E2E_WIN=$(xdotool search --onlyvisible --name 'seleccionar valor' | head -1)
    xdotool windowfocus --sync "$E2E_WIN" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+Return
}

# A confirm whose end the test waits for: anything the window may ask after
# a confirm is answered here, for every test that picks a value.
e2e_confirm_pick() {
    xdotool key --clearmodifiers ctrl+Return
    e2e_finish_pick 20
}

# The box of a confirm that could not write. The pick window's own title is
# longer, and a traced run's window belongs to another process: the whole
# private display is searched.
e2e_result_box() {
    { xdotool search --all --onlyvisible --name '^Calculadora$' 2>/dev/null || true; } |
        { grep -vx "$E2E_WIN" || true; } | head -1
}
# E2E_PID holds PATH open: a write into it is under way.
e2e_holds_open() { # PATH
    local fd
    for fd in /proc/"$E2E_PID"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] && return 0
    done
    return 1
}

e2e_has_result_box() { [ -n "$(e2e_result_box)" ]; }
e2e_ended_or_result_box() { ! kill -0 "$E2E_PID" 2>/dev/null || [ -n "$(e2e_result_box)" ]; }

e2e_finish_pick() { # SECS
    local box
    e2e_wait_until "$1" e2e_ended_or_result_box ||
        e2e_fail "process $E2E_PID did not end after the confirm"$'\n'"$(e2e_describe "$E2E_PID")"
    box=$(e2e_result_box)
    if [ -n "$box" ]; then
        e2e_focus "$box" "the box of a failed confirm"
        xdotool key --clearmodifiers Escape
    fi
    e2e_wait_exit "$1"
}

e2e_pick() { # VALUE OUT RUNNER...
    local value=$1 out=$2
    shift 2
    e2e_start "$@" "$E2E_CALC" --pick "--out=$out" "--value=$value"
    e2e_confirm_pick
}

e2e_pick_ends() { # RC VALUE OUT RUNNER...
    local rc=$1 out=$3
    shift
    e2e_pick "$@"
    [ "$E2E_RC" = "$rc" ] || e2e_fail "exit code $E2E_RC, expected $rc, writing to ${out:0:200}"
}

e2e_wait_exit() {
    e2e_wait_until "$1" bash -c "! kill -0 $E2E_PID" ||
        e2e_fail "process $E2E_PID did not end"$'\n'"$(e2e_describe "$E2E_PID")"
    E2E_RC=0
    wait "$E2E_PID" || E2E_RC=$?
    E2E_PID=""
}

# What a process that does not end is doing, and where the keys went: its
# threads' states and kernel waits, the focus, every window on the display.
e2e_describe() {
    local task win
    echo "--- process $1:"
    for task in /proc/"$1"/task/*; do
        echo "thread ${task##*/}: $(cut -d' ' -f3 "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)"
    done
    echo "--- focus: $(xdotool getwindowfocus 2>&1)"
    for win in $(xdotool search --all --onlyvisible --name '.' 2>/dev/null); do
        echo "window $win: pid $(xdotool getwindowpid "$win" 2>&1) '$(xdotool getwindowname "$win" 2>&1)'"
    done
    e2e_screenshot "stuck-$1"
}

# e2e_about_whole XWD WIDTH HEIGHT: why the About box's dump XWD (WIDTH x
# HEIGHT) does not show its contact lines whole, or nothing. The last rows of
# ink in its lower half are the two web addresses (both with a tall letter
# and a "p"), then the button's frame: the last line as tall as the one above
# it, and clear of the button.
e2e_about_whole() {
    local lines top1 bottom1 top2 bottom2 button_top h1 h2
    mapfile -t lines < <(python3 "$E2E_HERE/screen_ink.py" "$1" lines 0 $(($3 / 2)) "$2" $(($3 / 2)))
    if [ "${#lines[@]}" -lt 3 ]; then
        echo "${#lines[@]} lines of ink in the lower half: ${lines[*]}"
        return
    fi
    read -r _ top1 bottom1 <<<"${lines[-3]}"
    read -r _ top2 bottom2 <<<"${lines[-2]}"
    read -r _ button_top _ <<<"${lines[-1]}"
    h1=$((bottom1 - top1)) h2=$((bottom2 - top2))
    if [ $((h1 - h2)) -gt 1 ] || [ $((h2 - h1)) -gt 1 ]; then
        echo "the last line is cut: $h2 px of ink, the line above $h1 px (${lines[*]})"
    elif [ $((button_top - bottom2)) -lt 4 ]; then
        echo "the last line runs into the button (${lines[*]})"
    fi
}

# Window geometry as WIN_X WIN_Y WIN_W WIN_H.
e2e_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    WIN_X=$X WIN_Y=$Y WIN_W=$WIDTH WIN_H=$HEIGHT
}

# Without a window manager there is no close box: send the window the
# WM_DELETE_WINDOW message that a window manager would send.
e2e_close() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open display")
win = int(sys.argv[1])
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush.argtypes = [ctypes.c_void_p]
x.XFlush(d)
PY
}

# Archivo > Salir closes the window exactly as its close box does.
e2e_quit() {
    xdotool key --clearmodifiers ctrl+q
    e2e_wait_exit 10
}

e2e_screenshot() {
    if e2e_dump shot 2>/dev/null; then e2e_keep shot "$1"; fi
}

e2e_dump() { xwd -root -silent >"$E2E_TMP/$1.xwd"; }
e2e_keep() { python3 "$E2E_HERE/xwd2png.py" "$E2E_TMP/$1.xwd" "$E2E_ART/$2.png" || true; }

e2e_clipboard() {
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}

E2E_MARK="e2e: nada copiado"
e2e_clipboard_is() { [ "$(e2e_clipboard)" = "$1" ]; }
e2e_clipboard_is_not() { [ "$(e2e_clipboard)" != "$1" ]; }

# The program handles its X events in order, so the copy reaching the
# clipboard proves the earlier input handled: a positive signal to wait for
# before checking that something did not happen.
e2e_handled() {
    # xclip holds the mark until the program takes the clipboard over.
    printf %s "$E2E_MARK" | xclip -selection clipboard -i >/dev/null 2>&1
    e2e_wait_until 10 e2e_clipboard_is "$E2E_MARK" || e2e_fail "xclip could not take the clipboard"
    xdotool key --clearmodifiers ctrl+c
    e2e_wait_until 10 e2e_clipboard_is_not "$E2E_MARK"
}

e2e_display_is() { # TEXT WHAT
    # The copy comes after every key typed before it, so it holds the result.
    e2e_handled || e2e_fail "$2: no answer to Ctrl+C"
    e2e_clipboard_is "$1" || e2e_fail "$2: the display shows [$(e2e_clipboard)], expected [$1]"
}

e2e_box_holds() {
    xdotool key --clearmodifiers ctrl+a ctrl+c
    e2e_clipboard_is "$1"
}

# Keys sent before a new dialog's box takes them are lost: typed again.
e2e_type_into_box() {
    local try
    for try in 1 2 3; do
        xdotool key --clearmodifiers ctrl+a
        xdotool type --delay 20 "$1"
        if e2e_wait_until 5 e2e_box_holds "$1"; then return 0; fi
    done
    e2e_fail "the text box does not hold $1"
}

# Keys typed before the dialog's box has the focus would be lost, and Return
# would then save under the proposed name: the box is read back first.
e2e_save_history() { # PATH [PROPOSED]
    local dialog
    xdotool key --clearmodifiers ctrl+s
    e2e_wait_until 20 e2e_has_window_named '^Guardar historial' || e2e_fail "no save dialog"
    dialog=$(e2e_window_named '^Guardar historial')
    xdotool windowfocus --sync "$dialog"
    e2e_wait_until 10 e2e_focus_is "$dialog" || e2e_fail "the save dialog has no focus"
    if [ -n "${2:-}" ]; then
        e2e_wait_until 10 e2e_box_holds "$2" || e2e_fail "the name box of the save dialog does not answer"
    fi
    e2e_type_into_box "$1"
    xdotool key Return
}

# Another program's lock on FILE, as another writer of the file holds it.
e2e_hold_lock() { # FILE
    rm -f "$E2E_TMP/held"
    python3 -c '
import fcntl, signal, sys
f = open(sys.argv[1])
fcntl.flock(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
signal.pause()' "$1" "$E2E_TMP/held" &
    E2E_LOCK_PID=$!
    e2e_wait_until 10 test -e "$E2E_TMP/held" || e2e_fail "the test's lock was not taken"
}
e2e_release_lock() {
    kill "$E2E_LOCK_PID"
    wait "$E2E_LOCK_PID" 2>/dev/null || true
    E2E_LOCK_PID=""
}

# A private session bus around the whole test: the script starts again
# inside one, so nothing reaches the desktop's bus.
e2e_in_session_bus() { # ARGS...
    if [ -z "${CALC_ATSPI_SESSION:-}" ]; then
        export CALC_ATSPI_SESSION=1
        exec dbus-run-session -- bash "$0" "$@"
    fi
}

# The accessibility bus; its registry daemon is started by D-Bus activation.
# Needs no desktop session (CI runs it as root in a bare chroot).
e2e_start_atspi() {
    local launcher="" f
    export XDG_RUNTIME_DIR="$E2E_TMP/run"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    unset NO_AT_BRIDGE
    for f in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$f" ] && launcher=$f && break
    done
    [ -n "$launcher" ] || e2e_fail "at-spi-bus-launcher not found (package at-spi2-core)"
    "$launcher" --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
    E2E_ATSPI_PID=$!
    e2e_wait_until 20 bash -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q true" ||
        e2e_fail "the accessibility bus did not start: $(cat "$E2E_TMP/atspi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

# Debian's own Python, which has the GObject bindings.
e2e_probe() { # SCRIPT ARGS...
    local py=/usr/bin/python3 script=$1
    shift
    [ -x "$py" ] || py=python3
    "$py" "$E2E_HERE/$script" "$@"
}
