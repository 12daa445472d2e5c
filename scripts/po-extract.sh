#!/usr/bin/env bash
# Writes po/pinbloom.pot, the template of every text a player sees: the code's (the literals
# given to Tr, TrCtx, TrN, TrFormat, TrNFormat and N_) by xgettext, the content's by
# scripts/po-texts.py. `--check` writes nothing and fails when the committed template is
# missing a text or keeps one that is gone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for d in game kits app; do if [ -d "$d" ]; then find "$d" -name '*.cpp' -o -name '*.h'; fi; done | sort >"$tmp/files"
xgettext --language=C++ --from-code=UTF-8 --no-wrap --sort-by-file --add-comments=TRANSLATORS: \
  --keyword=Tr --keyword=TrCtx:1c,2 --keyword=TrN:1,2 --keyword=TrFormat --keyword=TrNFormat:1,2 \
  --keyword=N_ --flag=TrFormat:1:no-c-format --flag=TrNFormat:1:no-c-format --flag=TrNFormat:2:no-c-format \
  --package-name=pinbloom --msgid-bugs-address=pinbloom -o "$tmp/code.pot" -f "$tmp/files"
# xgettext writes nothing when the code marks no text.
[ -f "$tmp/code.pot" ] || printf 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n' >"$tmp/code.pot"
python3 scripts/po-texts.py "$root" >"$tmp/content.pot"
msgcat --no-wrap --sort-output --use-first "$tmp/code.pot" "$tmp/content.pot" -o "$tmp/all.pot"
# No creation date: the template changes only when a text does.
sed -i '/^"POT-Creation-Date:/d' "$tmp/all.pot"
ids() { msgcat --no-wrap --sort-output --no-location "$1" | grep -v '^#' ; }
if [ "${1:-}" = --check ]; then
  if ! diff <(ids po/pinbloom.pot) <(ids "$tmp/all.pot") >"$tmp/diff"; then
    echo "po/pinbloom.pot is out of date with the texts of the code and content ('<' gone, '>' new):" >&2
    grep '^[<>] msg' "$tmp/diff" >&2 || cat "$tmp/diff" >&2
    echo "Run ./scripts/po-extract.sh, then add the new texts to every po/<lang>.po." >&2
    exit 1
  fi
  exit 0
fi
cp "$tmp/all.pot" po/pinbloom.pot
for po in po/*.po; do
  [ -e "$po" ] || continue
  msgmerge --quiet --no-wrap --sort-output --no-fuzzy-matching --update --backup=none "$po" po/pinbloom.pot
done
echo "po/pinbloom.pot: $(grep -c '^msgid ' po/pinbloom.pot) entries (the header included)"
