#!/usr/bin/env bash
# springshot --version: the build's version and the commit it was made from, exit code 0,
# nothing started (no folder is made).
#   version.sh EXECUTABLE VERSION SOURCE_DIR
set -euo pipefail
exe="$1"
version="$2"
source="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
out="$(HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" "$exe" --version)"
pattern="^springshot ${version//./\\.} \(commit ([0-9a-f]{12}(-modified)?|unknown)\)$"
[[ "$out" =~ $pattern ]] || { echo "unexpected --version output: $out"; exit 1; }
if commit="$(git -C "$source" rev-parse --short=12 HEAD 2>/dev/null)"; then
  [[ "$out" == *"(commit $commit"* ]] || { echo "--version names another commit than $commit: $out"; exit 1; }
fi
[ ! -e "$dir/data" ] && [ ! -e "$dir/cache" ] || { echo "--version made the game's folders"; exit 1; }
echo "$out"
