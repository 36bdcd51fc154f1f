# calc_pick [START_VALUE]
#
# Asks the user for a number with the Norvale calculator in pick mode and
# waits until the calculator window closes. POSIX sh; source this file.
#
#   . examples/shell/calc_pick.sh
#   amount=$(calc_pick 12.5) || exit 1
#   [ "$amount" = cancelled ] || echo "amount: $amount"
#
# START_VALUE is written with "." as a program keeps it (12.5, -0.05, 3);
# it reaches the calculator in a form that every regional format reads.
# Prints the number ("." as decimal separator, as the calculator wrote it:
# 25, -0.05, 1.23456789012346E15) or "cancelled", and returns 0. Returns 1,
# with a message on standard error, when the calculator could not run or
# could not write the value. The calculator is $CALCULADORA, or calculadora
# found on PATH.

# calc_pick_value TEXT: "12.50" as 125E-1, which has no decimal separator,
# so the calculator reads it the same under every regional format.
calc_pick_value() (
    case $1 in
    '' | - | -. | . | *.*.* | *[!0-9.-]* | ?*-*) return 1 ;;
    esac
    sign='' int=${1#-}
    [ "$int" = "$1" ] || sign=-
    frac=''
    case $int in
    *.*) frac=${int#*.} int=${int%%.*} ;;
    esac
    while :; do
        case $frac in
        *0) frac=${frac%0} ;;
        *) break ;;
        esac
    done
    digits=$int$frac
    while :; do
        case $digits in
        0?*) digits=${digits#0} ;;
        *) break ;;
        esac
    done
    [ -n "$digits" ] || digits=0
    if [ -n "$frac" ]; then
        printf '%s%sE-%s\n' "$sign" "$digits" "${#frac}"
    else
        printf '%s%s\n' "$sign" "$digits"
    fi
)

calc_pick() (
    calc=${CALCULADORA:-calculadora}
    set -- "${1-}"
    if [ -n "$1" ]; then
        value=$(calc_pick_value "$1") || {
            echo "calc_pick: not a number: $1" >&2
            return 1
        }
        set -- "--value=$value"
    else
        set --
    fi
    # A folder of its own for each call: no result file from an earlier call
    # can be read as this one's, and no other caller writes there.
    dir=$(mktemp -d) || return 1
    trap 'rm -rf "$dir"' EXIT
    out=$dir/result.txt

    status=0
    "$calc" --pick "--out=$out" "$@" </dev/null >/dev/null || status=$?
    case $status in
    0)
        # Cancelling writes nothing.
        if [ -f "$out" ]; then tr -d '\r\n' <"$out"; echo; else echo cancelled; fi
        ;;
    1)
        echo "calc_pick: no display available for the calculator" >&2
        return 1
        ;;
    2)
        echo "calc_pick: the calculator could not write the value" >&2
        return 1
        ;;
    *)
        echo "calc_pick: $calc ended with status $status" >&2
        return 1
        ;;
    esac
)
