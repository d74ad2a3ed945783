#!/usr/bin/env bash
# The floors of the source tree, lowest first: a file may include headers of its own floor and
# of the floors below it, never of one above. The widgets of title/ and picture/ (their ui/
# folders) stand on controls/. Nor may two files include each other, directly or through their
# headers: a file X.cpp and its X.h count as one, and no such pair may include the other pair.
# Usage: include_floors.sh SRC_DIR
set -euo pipefail
src=${1:?usage: include_floors.sh SRC_DIR}

floor_of() { # folder (relative to src) -> floor number, empty when unknown
    case $1 in
        common*) echo 0 ;;
        settings*) echo 1 ;;
        title/ui*) echo 5 ;;
        title*) echo 2 ;;
        picture/ui*) echo 5 ;;
        picture/codecs* | picture/road* | picture/document* | picture/lossless* | picture/metadata*) echo 3 ;;
        picture) echo 3 ;;
        controls*) echo 4 ;;
        dialogs*) echo 6 ;;
        app*) echo 7 ;;
    esac
}

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r -d '' file; do
    relative=${file#"$src"/}
    own=$(floor_of "$(dirname "$relative")")
    [ -n "$own" ] || { echo "$relative: a folder of no floor"; status=1; continue; }
    while IFS= read -r included; do
        target=$(dirname "$included")
        other=$(floor_of "$target")
        [ -n "$other" ] || continue # not one of ours
        unit=${relative%.*} included_unit=${included%.*}
        [ "$unit" = "$included_unit" ] || printf '%s %s\n' "$unit" "$included_unit" >>"$edges"
        if [ "$other" -gt "$own" ]; then
            echo "$relative includes $included: up from floor $own to $other"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
# A pair of units each including the other.
while read -r a b; do
    if [[ "$a" < "$b" ]] && grep -qxF "$b $a" "$edges"; then
        echo "$a and $b include each other"
        status=1
    fi
done < <(sort -u "$edges")
exit $status
