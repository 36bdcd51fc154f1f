#!/usr/bin/env bash
# Qt's file dialog keeps no state of its own in the user's home: after Ctrl+S
# and Esc, no QtProject.conf is made there, and root, started with another
# user's HOME (as sudo -E keeps it), neither follows that user's link
# ~/.config/QtProject.conf to a root file nor makes a root file in that home;
# the last folder is the program's own to keep, and the first save starts in
# the user's Documents.
#   bash dialogstate_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: dialogstate_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_open "$BIN" C.UTF-8
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
chmod 755 "${CALC%/*}"

e2e_no_dialog() { ! e2e_has_window_named '^Guardar historial'; }

# open_and_cancel RUNNER...: the save dialog opened with Ctrl+S (after one
# history line) and closed with Esc, then the program quit.
open_and_cancel() {
    e2e_start "$@" "$CALC"
    xdotool type --delay 30 "12+3"
    xdotool key Return
    xdotool key --clearmodifiers ctrl+s
    e2e_wait_until 20 e2e_has_window_named '^Guardar historial' || e2e_fail "no save dialog"
    e2e_focus "$(e2e_window_named '^Guardar historial')" "the save dialog"
    xdotool key --clearmodifiers Escape
    e2e_wait_until 20 e2e_no_dialog || e2e_fail "the save dialog stays after Esc"
    e2e_focus "$E2E_WIN" "the main window after the dialog"
    e2e_quit
}

# 1. Root's own home: nothing of Qt's appears.
home="$E2E_TMP/roothome"
mkdir -p "$home/.config"
open_and_cancel env -u XDG_CONFIG_HOME "HOME=$home"
left=$(find "$home" -mindepth 1 ! -path "$home/.config")
[ -z "$left" ] || e2e_fail "Qt's dialog left files in the home: $left"

if [ "$(id -u)" = 0 ]; then
    e2e_free_ids 1 47521 47540 || e2e_fail "no free uid"
    USER_UID=${E2E_IDS[0]}
    e2e_open_root_for_users
    theirs="$E2E_TMP/userhome"
    mkdir -p "$theirs/.config"
    chown -R "$USER_UID:$USER_UID" "$theirs"

    # 2. Root with that user's HOME, and that user's link to a root file.
    printf 'secreto\n' >"$E2E_TMP/archivo"
    ln -s "$E2E_TMP/archivo" "$theirs/.config/QtProject.conf"
    chown -h "$USER_UID:$USER_UID" "$theirs/.config/QtProject.conf"
    open_and_cancel env -u XDG_CONFIG_HOME "HOME=$theirs"
    [ "$(cat "$E2E_TMP/archivo")" = secreto ] ||
        e2e_fail "root's file replaced through the user's link: $(cat "$E2E_TMP/archivo")"
    [ -L "$theirs/.config/QtProject.conf" ] || e2e_fail "the user's link was replaced"

    # 3. The same home without the link: no root file is made there.
    rm "$theirs/.config/QtProject.conf"
    open_and_cancel env -u XDG_CONFIG_HOME "HOME=$theirs"
    made=$(find "$theirs" -user 0)
    [ -z "$made" ] || e2e_fail "root made files in the user's home: $made"

    # 4. The user in their own home: nothing of Qt's either.
    open_and_cancel env -u XDG_CONFIG_HOME "HOME=$theirs" setpriv "--reuid=$USER_UID" \
        "--regid=$USER_UID" --clear-groups --inh-caps=-all --
    left=$(find "$theirs" -mindepth 1 ! -path "$theirs/.config")
    [ -z "$left" ] || e2e_fail "Qt's dialog left files in the user's home: $left"
fi

# 5. The last folder used is the program's own to keep: a save into a folder,
# and the next run's dialog opens there (a bare name lands in it).
saved="$E2E_TMP/guardados"
mkdir "$saved"
for name in "$saved/h1.txt" h2.txt; do
    e2e_start env -C "$E2E_TMP" -u XDG_CONFIG_HOME "HOME=$home" "$CALC"
    xdotool type --delay 30 "12+3"
    xdotool key Return
    e2e_save_history "$name" historial.txt
    e2e_wait_until 20 test -s "$saved/${name##*/}" || e2e_fail "the history did not land in $saved as ${name##*/}"
    e2e_focus "$E2E_WIN" "the main window after the save"
    e2e_quit
done
grep -q "^Carpeta=$saved"$'\r$' "${CALC%/*}/calculadora.ini" ||
    e2e_fail "the last folder is not in the settings: $(cat -A "${CALC%/*}/calculadora.ini")"
left=$(find "$home" -mindepth 1 ! -path "$home/.config")
[ -z "$left" ] || e2e_fail "Qt's dialog left files in the home after saves: $left"

# 6. The first save, with no folder kept yet, starts in the user's Documents
# (the home folder when there is none), not in the folder the program was
# started from: a bare name lands there.
for docs in Documents ""; do
    rm -f "${CALC%/*}/calculadora.ini"
    first="$E2E_TMP/home-${docs:-bare}"
    mkdir -p "$first/.config" ${docs:+"$first/$docs"}
    e2e_start env -C "$E2E_TMP" -u XDG_CONFIG_HOME "HOME=$first" "$CALC"
    xdotool type --delay 30 "12+3"
    xdotool key Return
    e2e_save_history primero.txt historial.txt
    e2e_wait_until 20 test -s "$first/${docs:+$docs/}primero.txt" ||
        e2e_fail "the first save did not start in ${docs:-the home folder}: $(find "$E2E_TMP" -name primero.txt)"
    e2e_focus "$E2E_WIN" "the main window after the first save"
    e2e_quit
done

echo "dialogstate_test: ok"
