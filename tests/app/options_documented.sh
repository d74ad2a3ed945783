#!/usr/bin/env bash
# The options a program's --help names are the options its manual page describes (in OPTIONS) and,
# when given, the options its bash completion offers: none missing, none extra.
# usage: options_documented.sh PROGRAM MANUAL_PAGE [COMPLETION]
set -euo pipefail
program=$1
page=$2
completion=${3:-}

# The option names in a text: a word that starts with one or two dashes and a letter.
options() {
    grep -oE -- '(^|[^[:alnum:]-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u
}

help=$("$program" --help | options)
# Wide enough that no option name is broken over two lines.
manual=$(MANWIDTH=1000 man -l "$page" 2>/dev/null | sed -n '/^OPTIONS$/,/^EXIT STATUS$/p' | options)

status=0
compare() { # NAME LIST
    local missing extra
    missing=$(comm -23 <(echo "$help") <(echo "$2"))
    extra=$(comm -13 <(echo "$help") <(echo "$2"))
    if [[ -n $missing ]]; then
        echo "$1 lacks: ${missing//$'\n'/ }"
        status=1
    fi
    if [[ -n $extra ]]; then
        echo "$1 names options $program does not have: ${extra//$'\n'/ }"
        status=1
    fi
}

if [[ -z $help ]]; then
    echo "$program --help names no options"
    exit 1
fi
compare "the manual page $page" "$manual"

if [[ -n $completion ]]; then
    # What the completion offers for a lone dash is every option it knows.
    offered=$(bash -c '
        source "$1"
        COMP_WORDS=("$(basename "$2")" -)
        COMP_CWORD=1
        complete -p "${COMP_WORDS[0]}" >/dev/null
        "$(complete -p "${COMP_WORDS[0]}" | sed -E "s/.*-F ([^ ]+).*/\1/")"
        printf "%s\n" "${COMPREPLY[@]}"' sh "$completion" "$program" | options)
    compare "the completion $completion" "$offered"
fi
exit $status
