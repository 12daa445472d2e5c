#!/usr/bin/env python3
"""Prints, as a gettext template, every player-visible text of the content folder: the words
of UI and 3D labels ("text", "glyph", "placeholder"), tutorial messages ("Message"), the
flower names and the consent texts of the settings. The code's texts come from xgettext."""
import glob
import json
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "."
TEXT_KEYS = {"text", "glyph", "placeholder", "Message"}
SETTINGS_KEYS = {"termsTitle", "termsText", "consentTitle", "consentText"}


def load(path):
    with open(path, encoding="utf-8") as f:
        src = f.read()
    # The content files carry // comment lines; strings never start a line with //.
    return json.loads(re.sub(r"^\s*//.*$", "", src, flags=re.M))


def words(s):
    # A text worth translating has a letter in it: numbers and glyphs read the same everywhere.
    return isinstance(s, str) and re.search(r"[^\W\d_]", s) is not None and not s.startswith("#")


found = {}  # msgid -> [references]


def add(text, ref):
    found.setdefault(text, [])
    if ref not in found[text]:
        found[text].append(ref)


def walk(node, ref):
    if isinstance(node, dict):
        if node.get("translate") is False:
            return
        for key, value in node.items():
            if key in TEXT_KEYS and words(value):
                add(value, ref)
            else:
                walk(value, ref)
    elif isinstance(node, list):
        for value in node:
            walk(value, ref)


def rel(path):
    return os.path.relpath(path, root)


files = sorted(
    glob.glob(os.path.join(root, "content/ui/**/*.json"), recursive=True)
    + glob.glob(os.path.join(root, "content/templates/**/*.json"), recursive=True)
    + glob.glob(os.path.join(root, "content/levels/*.json"))
    + glob.glob(os.path.join(root, "content/scenes/Main.json"))
)
for path in files:
    walk(load(path), rel(path))

names = os.path.join(root, "content/data/FlowerNames.json")
for name in load(names).get("FlowerName", []):
    if words(name):
        add(name, rel(names))

settings = os.path.join(root, "content/settings.json")
for key, value in load(settings).get("consent", {}).items():
    if key in SETTINGS_KEYS and words(value):
        add(value, rel(settings))


def quote(s):
    s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return '"' + s + '"'


out = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
for text in sorted(found):
    out.append("#: " + " ".join(found[text]))
    out.append("msgid " + quote(text))
    out.append('msgstr ""')
    out.append("")
sys.stdout.write("\n".join(out))
