#!/usr/bin/env bash
# What reaches the real binary from outside besides files: Qt's own options on
# the command line (ignored like any other parameter), a result path whose
# bytes are not UTF-8, and numbers pasted (xclip), typed (xdotool) or passed
# with --value= as other programs and keyboards write them under regional
# settings: neighbours of the thousands separator, native digits, the
# locale's own decimal sign.
#   bash regional_input_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: regional_input_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The cases below hold UTF-8 text.
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
OUT="$E2E_TMP/r.txt"

# start_pick LOCALE ARGS...: pick mode under a locale, result to $OUT.
start_pick() {
    local locale=$1
    shift
    rm -f "$OUT"
    e2e_start env "LC_ALL=$locale" "LANG=$locale" "$CALC" --pick "--out=$OUT" "$@"
}

# 1. Qt's own options are parameters like any other.
# Another platform plugin would start a window that nobody sees.
start_pick C.UTF-8 --value=3 -platform offscreen
e2e_confirm_pick
e2e_expect_bytes "$OUT" 3 "-platform offscreen"

# A mirrored layout would put the history where the accept strip is, and the
# caption and the size must be the program's own.
start_pick C.UTF-8 --value=4 -reverse -qwindowtitle Otro -qwindowgeometry 300x200+5+5
title=$(xdotool getwindowname "$E2E_WIN")
[ "$title" = "Calculadora - seleccionar valor" ] || e2e_fail "-qwindowtitle: caption [$title]"
e2e_geometry "$E2E_WIN"
[ "$WIN_W" -ge 440 ] || e2e_fail "-qwindowgeometry: width $WIN_W"
# The accept strip: the bottom 46 px of the calculator area, at the left.
xdotool mousemove --window "$E2E_WIN" 60 $((WIN_H - 23)) click 1
e2e_wait_exit 20
e2e_expect_bytes "$OUT" 4 "-reverse"

# 2. A result path that is not UTF-8 is used byte for byte.
raw="$E2E_TMP/r"$'\xe9'".txt"
e2e_start env LC_ALL=C.UTF-8 "$CALC" --pick "--out=$raw" --value=5
e2e_confirm_pick
[ -f "$raw" ] || e2e_fail "no file under the raw name; the folder holds: $(ls "$E2E_TMP" | od -c)"

# 3. Paste of numbers as other programs copy them. Qt takes the separators
# from its own locale data, so no system locale needs to be installed.
paste_cases=(
    # locale | clipboard text | result
    "fr_FR.UTF-8|1 234,5|1234.5"
    "fr_FR.UTF-8|1"$'\u00a0'"234,5|1234.5"
    "fr_FR.UTF-8|1"$'\u202f'"234,5|1234.5"
    "ru_RU.UTF-8|1"$'\u202f'"234,5|1234.5"
    "ru_RU.UTF-8|1 234,5|1234.5"
    "pl_PL.UTF-8|1 234,5|1234.5"
    "sv_SE.UTF-8|1 234,5|1234.5"
    "sv_SE.UTF-8|1"$'\u2009'"234,5|1234.5"
    "de_CH.UTF-8|1'234.5|1234.5"
    "de_CH.UTF-8|1"$'\u2019'"234.5|1234.5"
    "fa_IR.UTF-8|"$'\u06f1\u06f2\u066b\u06f5'"|12.5"
    "ar_EG.UTF-8|"$'\u0661\u066c\u0662\u0663\u0664\u066b\u0665'"|1234.5"
    "en_US.UTF-8|"$'\u0664\u0662'"|42"
)
for c in "${paste_cases[@]}"; do
    IFS='|' read -r locale text expected <<<"$c"
    # xclip stays behind as the selection's owner: leave it no pipe to hold.
    printf '%s' "$text" | xclip -selection clipboard -i >/dev/null 2>&1
    start_pick "$locale" --value=7
    xdotool key --clearmodifiers ctrl+v
    e2e_confirm_pick
    e2e_expect_bytes "$OUT" "$expected" "paste of [$text] under $locale"
done

# 4. Native digits and the locale's own decimal sign from the keyboard.
# xdotool maps each of these characters onto a spare key first; on a loaded
# machine a character can arrive before its mapping does and be lost, so a
# case is typed afresh (up to three times) before it counts as failed.
type_case() { # LOCALE TEXT EXPECTED WHAT
    local try
    for try in 1 2 3; do
        start_pick "$1"
        e2e_handled || e2e_fail "$4: no answer to Ctrl+C"
        xdotool type --delay 40 "$2"
        e2e_confirm_pick
        if [ -f "$OUT" ] && [ "$(cat "$OUT")" = "$3"$'\r' ]; then return 0; fi
        echo "$4: attempt $try gave [$(od -An -c "$OUT" 2>/dev/null | tr -s ' ')]" >&2
    done
    e2e_expect_bytes "$OUT" "$3" "$4"
}
type_case fa_IR.UTF-8 $'\u06f1\u06f2\u066b\u06f5' 12.5 "typed Persian digits under fa_IR"
type_case ar_EG.UTF-8 $'\u0663\u066b\u0662\u0665' 3.25 "typed Arabic-Indic digits under ar_EG"

# 5. --value= with native digits and the locale's decimal sign.
start_pick fa_IR.UTF-8 --value=$'\u06f1\u06f2\u066b\u06f5'
e2e_confirm_pick
e2e_expect_bytes "$OUT" 12.5 "--value= in Persian digits"

echo "regional_input_test: ok"
