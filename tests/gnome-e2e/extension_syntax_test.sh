#!/bin/bash
# The extension's two forms parse as the Shells that load them read them:
# GNOME 45 and later's as ES modules, 43 and 44's as scripts. Only GNOME
# Shell 43 runs here: for the ES module form this is all that is checked.
#
#   extension_syntax_test.sh EXTENSIONS_DIR UUID_45 UUID_43
set -u
dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rc=0
for file in extension service; do
    # node takes a file for an ES module by its name.
    cp "$dir/$2/$file.js" "$tmp/$file.mjs"
    node --check "$tmp/$file.mjs" || { echo "FAIL: $2/$file.js is no ES module" >&2; rc=1; }
    node --check "$dir/$3/$file.js" || { echo "FAIL: $3/$file.js is no script" >&2; rc=1; }
done
grep -q '^export default class' "$dir/$2/extension.js" || { echo "FAIL: $2 exports no default class" >&2; rc=1; }
grep -q '^export {VelmoraService};$' "$dir/$2/service.js" || { echo "FAIL: $2's service.js exports nothing" >&2; rc=1; }
grep -q '^export' "$dir/$3/service.js" && { echo "FAIL: $3's service.js has an export" >&2; rc=1; }
exit $rc
