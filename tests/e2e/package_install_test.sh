#!/usr/bin/env bash
# The Debian package installed into this system (root only, and removed
# again): a normal user starts /usr/bin/calculadora, changes an option,
# closes it, starts it again and finds the option kept in
# ~/.config/calculadora/calculadora.ini; root's run writes to root's own
# folder; nothing is written under /usr; the window carries the desktop
# entry's class and the program's icon; purging removes every file.
#   bash package_install_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: package_install_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit 0
fi
. "$HERE/lib.sh"
. "$HERE/package_lib.sh"
e2e_init

USER_NAME=calcprueba
CREATED_USER=0
INSTALLED=0
package_cleanup() {
    if [ -n "$E2E_PID" ]; then kill "$E2E_PID" 2>/dev/null || true; fi
    if [ $INSTALLED = 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 calculadora \
            >/dev/null 2>&1 || true
    fi
    if [ $CREATED_USER = 1 ]; then userdel -r "$USER_NAME" >/dev/null 2>&1 || true; fi
    e2e_cleanup
}
trap package_cleanup EXIT

if dpkg-query -W -f='${Status}' calculadora 2>/dev/null | grep -q installed; then
    e2e_fail "a calculadora package is already installed here; remove it first"
fi
package_build "$BIN"
if ! id "$USER_NAME" >/dev/null 2>&1; then
    useradd -m -s /bin/sh "$USER_NAME"
    CREATED_USER=1
fi
USER_HOME=$(getent passwd "$USER_NAME" | cut -d: -f6)
e2e_open_root_for_users
USER_INI="$USER_HOME/.config/calculadora/calculadora.ini"
rm -f "$USER_INI"

# _apt reads the file when apt fetches it; the scratch folder is private.
cp "$DEB" /tmp/ && DEB_COPY="/tmp/$(basename "$DEB")"
chmod 644 "$DEB_COPY"
INSTALLED=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$DEB_COPY" >"$E2E_TMP/apt.log" 2>&1 ||
    e2e_fail "apt-get install: $(tail -20 "$E2E_TMP/apt.log")"
rm -f "$DEB_COPY"
[ -x /usr/bin/calculadora ] || e2e_fail "no /usr/bin/calculadora after installing"
sleep 1
touch "$E2E_TMP/stamp"

# --help needs no display.
env -i PATH=/usr/bin:/bin /usr/bin/calculadora --help >"$E2E_TMP/help.txt" 2>&1 ||
    e2e_fail "--help failed: $(cat "$E2E_TMP/help.txt")"
grep -q '^Uso: calculadora' "$E2E_TMP/help.txt" || e2e_fail "--help: $(cat "$E2E_TMP/help.txt")"

e2e_start_xvfb

# The test user's own environment; setpriv and env exec, so the process id
# that e2e_start waits on is the program's.
AS_USER=(setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups
    env -i HOME="$USER_HOME" USER="$USER_NAME" LOGNAME="$USER_NAME" PATH=/usr/bin:/bin
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb LANG=C.UTF-8)
closes() {
    e2e_close "$E2E_WIN"
    e2e_wait_exit 10
    [ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
}

# First start: Ctrl+H hides the history and writes the option at once.
e2e_start "${AS_USER[@]}" /usr/bin/calculadora
[ "$(xdotool getwindowname "$E2E_WIN")" = Calculadora ] || e2e_fail "window caption"
# The window's class is the one the desktop entry names, and it has an icon.
wmclass=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/com.norvale.Calculadora.desktop)
[ -n "$wmclass" ] || e2e_fail "the desktop entry has no StartupWMClass"
# Captured first: grep -q leaving early would break the pipe under pipefail.
class=$(xprop -id "$E2E_WIN" WM_CLASS)
grep -qF "\"$wmclass\"" <<<"$class" || e2e_fail "$class does not hold $wmclass"
# The icon is set once the window is on the screen, in the four sizes of
# the program's PNGs.
icon_sizes() {
    xprop -id "$E2E_WIN" _NET_WM_ICON 2>/dev/null | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' |
        sort -n | tr '\n' ' '
}
has_icon() { [ "$(icon_sizes)" = "16x16 32x32 48x48 64x64 " ]; }
e2e_wait_until 10 has_icon || e2e_fail "window icon sizes: [$(icon_sizes)], expected 16, 32, 48 and 64"
xdotool key --clearmodifiers ctrl+h
e2e_wait_until 10 e2e_has_line "$USER_INI" "Historial=0" || e2e_fail "Ctrl+H did not write Historial=0 to $USER_INI"
[ "$(stat -c %U "$USER_INI")" = "$USER_NAME" ] || e2e_fail "$USER_INI not owned by $USER_NAME"
closes

# Second start: the history starts hidden, so Ctrl+H now shows it.
e2e_start "${AS_USER[@]}" /usr/bin/calculadora
e2e_has_line "$USER_INI" "Historial=0" || e2e_fail "the option was lost at the next start"
xdotool key --clearmodifiers ctrl+h
e2e_wait_until 10 e2e_has_line "$USER_INI" "Historial=1" ||
    e2e_fail "the second start did not begin with the history hidden"
closes

# Started without HOME and with a relative XDG_CONFIG_HOME (both ignored):
# the home folder comes from the user database, not from "/" or the current
# folder.
chmod 711 "$E2E_TMP"
mkdir -p "$E2E_TMP/cwd"
chmod 777 "$E2E_TMP/cwd"
NO_HOME=(setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups
    env -i -C "$E2E_TMP/cwd" USER="$USER_NAME" PATH=/usr/bin:/bin XDG_CONFIG_HOME=relativa
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb LANG=C.UTF-8)
e2e_start "${NO_HOME[@]}" /usr/bin/calculadora
xdotool key --clearmodifiers ctrl+h
e2e_wait_until 10 e2e_has_line "$USER_INI" "Historial=0" ||
    e2e_fail "without HOME the option did not reach $USER_INI"
closes
[ ! -e "$E2E_TMP/cwd/relativa" ] || e2e_fail "a relative XDG_CONFIG_HOME was used"

# Root gets its own file too, never one beside the program.
ROOT_HOME="$E2E_TMP/roothome"
mkdir -p "$ROOT_HOME"
e2e_start env -u XDG_CONFIG_HOME HOME="$ROOT_HOME" /usr/bin/calculadora
xdotool key --clearmodifiers ctrl+h
e2e_wait_until 10 e2e_has_line "$ROOT_HOME/.config/calculadora/calculadora.ini" "Historial=0" ||
    e2e_fail "root's option was not written to its configuration folder"
closes

written=$(find /usr -xdev -newer "$E2E_TMP/stamp" 2>/dev/null | sed -n 1,20p)
[ -z "$written" ] || e2e_fail "written under /usr: $written"
[ ! -e /usr/bin/calculadora.ini ] || e2e_fail "/usr/bin/calculadora.ini exists"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 calculadora \
    >"$E2E_TMP/purge.log" 2>&1 || e2e_fail "purge: $(tail -20 "$E2E_TMP/purge.log")"
INSTALLED=0
for path in /usr/bin/calculadora /usr/share/doc/calculadora /usr/share/man/man1/calculadora.1.gz \
    /usr/share/applications/com.norvale.Calculadora.desktop; do
    [ ! -e "$path" ] || e2e_fail "$path left after purging"
done
echo "PASS: installed package keeps each user's options outside /usr"
