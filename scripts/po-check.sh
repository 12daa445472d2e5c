#!/usr/bin/env bash
# Fails when the catalogs are not whole: the template behind the code and content
# (scripts/po-extract.sh --check), a language missing a text of the template or holding an
# untranslated or fuzzy one, or a catalog msgfmt refuses. Placeholders and glyphs are checked by
# the game's own tests on the compiled catalogs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/po-extract.sh" --check
status=0
for po in po/*.po; do
  if ! stats="$(msgfmt --check --statistics -o /dev/null "$po" 2>&1)"; then
    echo "$po: msgfmt refuses it:" >&2
    echo "$stats" >&2
    status=1
    continue
  fi
  if ! msgcmp --use-untranslated "$po" po/pinbloom.pot >/dev/null 2>"$root/.po-check.err"; then
    echo "$po: texts of po/pinbloom.pot it does not have:" >&2
    grep -E "msgid|not found" "$root/.po-check.err" | head -20 >&2 || true
    status=1
  fi
  rm -f "$root/.po-check.err"
  case "$stats" in
    *untranslated*|*fuzzy*)
      echo "$po: $stats" >&2
      msgattrib --untranslated --only-fuzzy --no-wrap "$po" 2>/dev/null | grep '^msgid' >&2 || true
      msgattrib --untranslated --no-wrap "$po" 2>/dev/null | grep '^msgid ' | grep -v '^msgid ""$' >&2 || true
      status=1
      ;;
  esac
done
if [ "$status" -ne 0 ]; then
  echo "Translate the texts above in every po/<lang>.po (docs/languages.md)." >&2
fi
exit "$status"
