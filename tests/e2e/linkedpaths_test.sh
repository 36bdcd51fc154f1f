#!/usr/bin/env bash
# Links that another user lays out in the folder parts of the result, history
# and settings paths, as root and as a normal user: the calculator follows
# only what the owner rule allows in every part of a path, so another user
# cannot steer a save into a folder of the caller's. The settings of the
# packaged build: folders and file private whatever the umask, nothing made
# or written by root in another user's home, a read-only file left alone.
# Needs root (setpriv to uids without accounts).
#   bash linkedpaths_test.sh /path/to/calculadora /path/to/calculadora_usersettings
set -euo pipefail

BIN=${1:?usage: linkedpaths_test.sh /path/to/calculadora /path/to/calculadora_usersettings}
USERBIN=${2:?usage: linkedpaths_test.sh /path/to/calculadora /path/to/calculadora_usersettings}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "$(id -u)" != 0 ]; then
    echo "linkedpaths_test: skipped, needs root to run as other users"
    exit 0
fi
e2e_open "$BIN" C.UTF-8
unset XDG_CONFIG_HOME
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
CALC_USER=$(e2e_copy_binary "$USERBIN")
chmod 755 "${CALC%/*}"
e2e_open_root_for_users

# The caller, the other user and a group they share; no accounts needed.
e2e_free_ids 3 47331 47360 || e2e_fail "no three free ids"
USER_UID=${E2E_IDS[0]} OTHER_UID=${E2E_IDS[1]} SHARED_GID=${E2E_IDS[2]}
HOMEDIR="$E2E_TMP/home"
mkdir -p "$HOMEDIR/privado"
chown -R "$USER_UID:$USER_UID" "$HOMEDIR"
chmod 700 "$HOMEDIR/privado"
USER_PRIV=(setpriv "--reuid=$USER_UID" "--regid=$USER_UID" "--groups=$SHARED_GID"
    --inh-caps=-all --)
AS_USER=(env "HOME=$HOMEDIR" "${USER_PRIV[@]}")
AS_ROOT=(env)
as_other() { setpriv "--reuid=$OTHER_UID" "--regid=$OTHER_UID" "--groups=$SHARED_GID" -- "$@"; }

# Folders others can change: one everyone writes, one a group writes (setgid,
# as group folders are); one only root writes; root's own secret folder.
DROP="$E2E_TMP/drop" GRP="$E2E_TMP/grp" SYS="$E2E_TMP/sys" SECRET="$E2E_TMP/secret"
mkdir "$DROP" "$GRP" "$SYS" "$SECRET"
chmod 777 "$DROP"
chgrp "$SHARED_GID" "$GRP"
chmod 2775 "$GRP"
chmod 700 "$SECRET"

# nothing_in DIR WHAT: the folder holds no entry at all.
nothing_in() {
    [ -z "$(ls -A "$1")" ] || e2e_fail "$2: $(ls -la "$1")"
}

# 1. The result file behind another user's link in a folder part.
as_other ln -s "$HOMEDIR/privado" "$DROP/caja"
e2e_pick_ends 2 12 "$DROP/caja/result.txt" "${AS_USER[@]}"
as_other ln -s "$HOMEDIR/privado" "$GRP/caja"
e2e_pick_ends 2 12 "$GRP/caja/result.txt" "${AS_USER[@]}"
nothing_in "$HOMEDIR/privado" "the user's private folder written through another user's link"
as_other ln -s "$SECRET" "$GRP/turno2"
e2e_pick_ends 2 12 "$GRP/turno2/r.txt" "${AS_ROOT[@]}"
nothing_in "$SECRET" "root's folder written through another user's link"

# A dangling link of the user's own whose target goes through another user's
# link; a dangling link of root's that another user renamed in the group's
# folder.
ln -s sub/out.txt "$DROP/out.txt"
chown -h "$USER_UID:$USER_UID" "$DROP/out.txt"
as_other ln -s "$HOMEDIR/privado" "$DROP/sub"
e2e_pick_ends 2 12 "$DROP/out.txt" "${AS_USER[@]}"
ln -s "$HOMEDIR/privado/out2.txt" "$GRP/spare"
as_other mv "$GRP/spare" "$GRP/out2.txt"
e2e_pick_ends 2 12 "$GRP/out2.txt" "${AS_USER[@]}"
nothing_in "$HOMEDIR/privado" "the user's private folder written through a dangling link"

# The links that may be followed still are: the user's own in the shared
# folder, root's where only root writes.
ln -s "$HOMEDIR/privado" "$DROP/mine"
chown -h "$USER_UID:$USER_UID" "$DROP/mine"
e2e_pick_ends 0 7 "$DROP/mine/r.txt" "${AS_USER[@]}"
e2e_expect_bytes "$HOMEDIR/privado/r.txt" 7 "through the user's own link"
ln -s "$HOMEDIR/privado" "$SYS/priv"
e2e_pick_ends 0 8 "$SYS/priv/r.txt" "${AS_USER[@]}"
e2e_expect_bytes "$HOMEDIR/privado/r.txt" 8 "through root's link in root's folder"
rm -f "$HOMEDIR/privado/r.txt"

# 2. The history saved through the dialog behind another user's link: a box
# with the cause, nothing written.
e2e_start "${AS_USER[@]}" "$CALC"
MAIN=$E2E_WIN
xdotool type --delay 30 "12+3"
xdotool key Return
e2e_save_history "$DROP/caja/historial.txt" historial.txt
e2e_wait_until 20 e2e_has_error_box || {
    e2e_screenshot linkedpaths-history
    e2e_fail "no error box saving the history behind another user's link"
}
e2e_close_error_box
xdotool windowfocus --sync "$MAIN"
e2e_quit
nothing_in "$HOMEDIR/privado" "the history written through another user's link"

# 3. The settings of the packaged build. Changes one option (Ctrl+H): one
# save, done before the window closes.
toggle_option() { # RUNNER...
    e2e_start "$@" "$CALC_USER"
    xdotool key --clearmodifiers ctrl+h
    e2e_handled || e2e_fail "no answer to Ctrl+C after Ctrl+H"
    e2e_close "$E2E_WIN"
    e2e_wait_exit 20
}
modes() { stat -c %a "$@" | tr '\n' ' '; }

# Another user's link as the configuration folder, for the user and for root.
THEIRS="$E2E_TMP/theirs"
mkdir "$THEIRS"
chown "$OTHER_UID:$OTHER_UID" "$THEIRS"
chmod 777 "$THEIRS"
as_other ln -s "$THEIRS" "$DROP/cfg"
toggle_option env "XDG_CONFIG_HOME=$DROP/cfg" "${AS_USER[@]}"
nothing_in "$THEIRS" "the user's settings written into another user's folder"
as_other ln -s "$SECRET" "$DROP/rootcfg"
toggle_option env "XDG_CONFIG_HOME=$DROP/rootcfg" "${AS_ROOT[@]}"
nothing_in "$SECRET" "root's settings written through another user's link"

# Root with the user's HOME (sudo -E): it makes nothing there, not even
# through the user's own link to a folder of root's, and the user's file
# stays as the user left it. A home of its own: the history's save dialog
# has left Qt's own settings in the first one.
SETHOME="$E2E_TMP/sethome"
mkdir "$SETHOME"
chown "$USER_UID:$USER_UID" "$SETHOME"
AS_USER=(env "HOME=$SETHOME" "${USER_PRIV[@]}")
ln -s "$SECRET" "$SETHOME/.config"
chown -h "$USER_UID:$USER_UID" "$SETHOME/.config"
toggle_option env "HOME=$SETHOME" "${AS_ROOT[@]}"
nothing_in "$SECRET" "root's settings written through the user's link"
rm "$SETHOME/.config"
toggle_option env "HOME=$SETHOME" "${AS_ROOT[@]}"
[ ! -e "$SETHOME/.config" ] || e2e_fail "root made $(find "$SETHOME/.config" -printf '%u %p\n')"
toggle_option "${AS_USER[@]}"
INI="$SETHOME/.config/calculadora/calculadora.ini"
grep -q $'^Historial=0\r$' "$INI" || e2e_fail "the user's settings not saved: $(cat -A "$INI")"
sum=$(md5sum <"$INI")
toggle_option env "HOME=$SETHOME" "${AS_ROOT[@]}"
[ "$(md5sum <"$INI")" = "$sum" ] || e2e_fail "root rewrote the user's settings file"
[ -z "$(find "$SETHOME" -uid 0)" ] || e2e_fail "root left $(find "$SETHOME" -uid 0)"
toggle_option "${AS_USER[@]}"
grep -q $'^Historial=1\r$' "$INI" || e2e_fail "the user's next save failed: $(cat -A "$INI")"

# A settings file the user has made read-only is a locked configuration.
chmod 444 "$INI"
sum=$(md5sum <"$INI")
toggle_option "${AS_USER[@]}"
[ "$(md5sum <"$INI")" = "$sum" ] || e2e_fail "the read-only settings file was replaced"
[ "$(stat -c %a "$INI")" = 444 ] || e2e_fail "the read-only settings file is now $(stat -c %a "$INI")"

# Folders 0700 and the file 0600 whatever the umask, and the options saved
# again at the next start.
for mask in 000 0777; do
    fresh="$E2E_TMP/home-$mask"
    mkdir "$fresh"
    chown "$USER_UID:$USER_UID" "$fresh"
    for round in 1 2; do
        toggle_option env "HOME=$fresh" sh -c "umask $mask && exec \"\$@\"" umask "${USER_PRIV[@]}"
    done
    ini="$fresh/.config/calculadora/calculadora.ini"
    [ "$(modes "$fresh/.config" "$fresh/.config/calculadora" "$ini")" = "700 700 600 " ] ||
        e2e_fail "umask $mask: modes $(modes "$fresh/.config" "$fresh/.config/calculadora" "$ini")"
    grep -q $'^Historial=1\r$' "$ini" || e2e_fail "umask $mask: the second save failed: $(cat -A "$ini")"
done

echo "linkedpaths_test: ok"
