#!/usr/bin/env bash
# The bash completion of ornalis-title, driven as bash drives it: the words of the line so far,
# the last one being completed. A value completes the same after "--option " and "--option=".
set -u
source "$1"

completions() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _ornalis_title 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}"
}

failed=0
expect() {
    local want=$1
    shift
    local got
    got=$(completions ornalis-title "$@")
    if [ "$got" != "$want" ]; then
        echo "completing '$*': expected '$want', got '$got'"
        failed=1
    fi
}

expect Red --color Re
expect Red --color = Re      # typed as --color=Re
expect Red --background = Re
expect jpeg --type = j
expect "left" --align = le
expect "--color" --colo
[ "$(completions ornalis-title --border-color = | wc -l)" -eq 16 ] || {
    echo "completing '--border-color=': expected the 16 colour names"
    failed=1
}
exit $failed
