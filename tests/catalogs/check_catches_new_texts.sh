#!/usr/bin/env bash
# A tree of a few files with the project's extraction scripts: the catalog check passes on it
# whole, then fails on each way a new text can slip past the translators.
set -euo pipefail
src="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/game" "$tree/po" "$tree/content/ui" "$tree/content/data"
cp "$src/scripts/po-extract.sh" "$src/scripts/po-texts.py" "$src/scripts/po-check.sh" "$tree/scripts/"
cat >"$tree/game/Form.cpp" <<'CPP'
void Show() { label->text = pb::TrFormat("LEVEL {}", 3); hint = pb::N_("Tap the switch"); }
CPP
cat >"$tree/content/ui/form.json" <<'JSON'
{"object": {"components": [{"type": "Text", "text": "PLAY"}, {"type": "Text", "text": "42"},
 {"type": "Text", "text": "EN", "translate": false}]}}
JSON
echo '{"FlowerName": ["Rose"]}' >"$tree/content/data/FlowerNames.json"
echo '{"consent": {"termsTitle": "Terms"}}' >"$tree/content/settings.json"
cat >"$tree/po/de.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "LEVEL {}"
msgstr "LEVEL {}"

msgid "Tap the switch"
msgstr "Tippe auf den Schalter"

msgid "PLAY"
msgstr "SPIELEN"

msgid "Rose"
msgstr "Rose"

msgid "Terms"
msgstr "Bedingungen"
PO
cd "$tree"
fail() { echo "FAIL: $*" >&2; exit 1; }
./scripts/po-extract.sh >/dev/null
grep -q '^msgid "42"' po/pinbloom.pot && fail "a number was extracted"
grep -q '^msgid "EN"' po/pinbloom.pot && fail "a text marked translate: false was extracted"
./scripts/po-check.sh || fail "the whole fixture did not pass"

# A new text in the code, marked for the catalog, that nobody extracted.
echo 'void More() { pb::Tr("Stuck? Restart"); }' >>game/Form.cpp
if ./scripts/po-check.sh 2>"$tree/err"; then fail "a new code text passed the check"; fi
grep -q 'Stuck? Restart' "$tree/err" || fail "the check did not name the new code text"

# Extracted, but a language does not translate it yet.
./scripts/po-extract.sh >/dev/null
if ./scripts/po-check.sh 2>"$tree/err"; then fail "an untranslated text passed the check"; fi
grep -q 'untranslated' "$tree/err" || fail "the check did not say the text is untranslated"

# A new text in the content.
sed -i 's/"text": "PLAY"}/"text": "PLAY"}, {"type": "Text", "text": "NEW GARDEN"}/' content/ui/form.json
if ./scripts/po-check.sh 2>"$tree/err"; then fail "a new content text passed the check"; fi
grep -q 'NEW GARDEN' "$tree/err" || fail "the check did not name the new content text"
echo "the catalog check catches new code and content texts and untranslated ones"
