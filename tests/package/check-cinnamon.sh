#!/usr/bin/env bash
# README's recipe for Cinnamon against the schema that Debian's cinnamon-desktop-data installs:
# each `gsettings set org.cinnamon...` line of README sets a key the schema has, with a value of
# its type, and reads back as written. The schema is compiled into a folder of the test's own and
# the settings go to a key file there, so that no one's settings change.
#   check-cinnamon.sh SOURCE_DIR
set -euo pipefail
sources=$1
source "$(dirname "$0")/checks.sh"
need gsettings libglib2.0-bin
need glib-compile-schemas libglib2.0-bin
schema=/usr/share/glib-2.0/schemas/org.cinnamon.desktop.screensaver.gschema.xml
[ -f "$schema" ] || fail "$schema is missing; scripts/install-deps.sh --tests installs it" \
    "(package cinnamon-desktop-data)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/schemas"
cp "$schema" "$work/schemas/"
glib-compile-schemas --strict "$work/schemas"
export GSETTINGS_SCHEMA_DIR=$work/schemas GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$work/config

mapfile -t lines < <(sed -n 's/^ *\(gsettings set org\.cinnamon\..*\)$/\1/p' "$sources/README.md")
[ ${#lines[@]} -ge 1 ] || fail "README.md holds no gsettings line for Cinnamon"
for line in "${lines[@]}"; do
    # gsettings set SCHEMA KEY VALUE, the value as gsettings prints it (a string in quotes).
    read -r _ _ id key value <<<"$line"
    text=$value
    if [[ $value =~ ^\'(.*)\'$ ]]; then text=${BASH_REMATCH[1]}; fi
    gsettings set "$id" "$key" "$text" 2>"$work/set.log" \
        || fail "README's \"$line\" fails: $(cat "$work/set.log")"
    actual=$(gsettings get "$id" "$key")
    [ "$actual" = "$value" ] || fail "README's \"$line\" reads back as $actual"
    echo "ok: $id $key = $actual"
done
echo "PASS: README's ${#lines[@]} gsettings lines for Cinnamon set keys of its schema"
