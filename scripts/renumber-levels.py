#!/usr/bin/env python3
"""Renumber the shipped levels: scripts/renumber-levels.py MAPFILE [--dry-run]

MAPFILE holds one move a line, "OLD NEW" (the level file now Level_OLD.json becomes
Level_NEW.json); blank lines and text after '#' are ignored. The moved levels must be a
permutation of themselves: every NEW number is some moved OLD number, so no file is lost
and none is left over. Levels not named stay where they are.

What follows the map:
  - content/levels/Level_N.json, moved with git mv through temporary names, and the level
    root's own name inside it ("name": "Level_N");
  - the places in code, tests and tools that name a shipped level by number (SITES below);
  - the rating lines of docs/level-ratings.txt, and the rows of docs/levels.md's level tables
    (a row whose first cell is a level number), each table re-sorted by number.
Everything else that names a level by number (prose in docs, comments) is listed at the end
for a reading by hand: a level number in prose may as well be a place in the flow ("from
level 5 on") as a level's identity.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
LEVELS = os.path.join(ROOT, 'content', 'levels')

# (file, regex): every group 1 of a match is a shipped level's number, rewritten by the map.
SITES = [
    # The first level of each control shows its hand; of each hazard, its caption.
    ('tests/game/levels/hints/HintTest.cpp', r'FirstLevel\{(\d+),'),
    ('tests/game/levels/hints/HintTest.cpp', r'FirstLevelOfAHazard, ::testing::Values\(([\d, ]+)\)'),
    # The solver offers the move kinds their levels need.
    ('tests/game/tools/LevelSolverTest.cpp', r'\{(\d+), "(?:hold|timed tap|two fingers|gate half)"\}'),
    ('tests/game/tools/LevelSolverTest.cpp', r'const int level = (\d+);'),
    ('tests/game/tools/LevelSolverTest.cpp', r'LoadLevelForPlay\(\*g\.world, (\d+), frame\)'),
    ('tests/game/tools/LevelSolverTest.cpp', r'PlayMoves\(\*g\.world, (\d+), '),
    # The hint guide shown on shipped levels: a table of one level of each control, and
    # levels loaded by number.
    ('tests/game/levels/LevelHintTest.cpp', r'\{"[a-z]+", (\d+), \d+, \['),
    ('tests/game/levels/LevelHintTest.cpp', r'Load\((\d+)\)'),
    ('tests/game/levels/LevelHintTest.cpp', r'// Level (\d+):'),
    # Shipped levels played by number in tests.
    ('tests/game/levels/LevelSolutionTest.cpp', r'LevelPlayer level\((\d+)\)'),
    ('tests/game/levels/controls/FingerPickTest.cpp', r'LevelPlayer player\((\d+)\)'),
    # The liquids benchmark plays the level with the most water and lava.
    ('bench/liquids/LiquidsBench.cpp', r'constexpr int kLevel = (\d+);'),
    ('bench/liquids/LiquidsBench.cpp', r'\(level (\d+)\)'),
    ('bench/liquids/LiquidsBench.cpp', r'Print\("level (\d+) '),
    ('docs/performance.md', r'\(level (\d+), \d+ pieces\)'),
]


def read_map(path):
    moves = {}
    for lineno, raw in enumerate(open(path), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        if len(parts) != 2 or not all(p.isdigit() for p in parts):
            sys.exit(f'{path}:{lineno}: expected "OLD NEW", got {raw.strip()!r}')
        old, new = int(parts[0]), int(parts[1])
        if old in moves:
            sys.exit(f'{path}:{lineno}: level {old} is moved twice')
        moves[old] = new
    olds, news = set(moves), list(moves.values())
    if len(set(news)) != len(news):
        dup = sorted(n for n in set(news) if news.count(n) > 1)
        sys.exit(f'{path}: more than one level moves to {dup}')
    if set(news) != olds:
        sys.exit(f'{path}: not a permutation: numbers left empty {sorted(olds - set(news))}, '
                 f'numbers filled twice {sorted(set(news) - olds)}')
    for old in olds:
        if not os.path.exists(os.path.join(LEVELS, f'Level_{old}.json')):
            sys.exit(f'{path}: there is no content/levels/Level_{old}.json')
    return {o: n for o, n in moves.items() if o != n}


def git(*args):
    subprocess.run(['git', '-C', ROOT, *args], check=True)


def rewrite(path, fn):
    full = os.path.join(ROOT, path)
    if not os.path.exists(full):
        print(f'  (no {path})')
        return
    text = open(full).read()
    new = fn(text)
    if new != text:
        open(full, 'w').write(new)
        print(f'  rewrote {path}')


def map_numbers(moves, group_text):
    return re.sub(r'\d+', lambda m: str(moves.get(int(m.group()), int(m.group()))), group_text)


def rewrite_sites(moves):
    for path, pattern in SITES:
        def fn(text, pattern=pattern):
            def one(m):
                s, e = m.span(1)
                return m.group(0)[:s - m.start()] + map_numbers(moves, m.group(1)) + m.group(0)[e - m.start():]
            return re.sub(pattern, one, text)
        rewrite(path, fn)
    # The hazard list reads best in level order.
    def sort_values(text):
        def one(m):
            nums = sorted(int(x) for x in m.group(1).split(','))
            return m.group(0).replace(m.group(1), ', '.join(map(str, nums)))
        return re.sub(r'FirstLevelOfAHazard, ::testing::Values\(([\d, ]+)\)', one, text)
    rewrite('tests/game/levels/hints/HintTest.cpp', sort_values)
    def sort_controls(text):
        m = re.search(r'(::testing::Values\()((?:FirstLevel\{\d+, "[a-z]+"\}(?:,\s*)?)+)\)', text)
        if not m:
            return text
        items = re.findall(r'FirstLevel\{(\d+), "([a-z]+)"\}', m.group(2))
        items.sort(key=lambda i: int(i[0]))
        # Three to a line, as the list was written.
        indent = ' ' * (m.start(2) - text.rfind('\n', 0, m.start(2)) - 1)
        cells = [f'FirstLevel{{{n}, "{c}"}}' for n, c in items]
        body = (',\n' + indent).join(', '.join(cells[i:i + 3]) for i in range(0, len(cells), 3))
        return text[:m.start(2)] + body + text[m.end(2):]
    rewrite('tests/game/levels/hints/HintTest.cpp', sort_controls)


def rewrite_ratings(moves):
    # Rating lines, then step lines (scripts/level-steps.py), each run in level order.
    def fn(text):
        kinds = {'rating': [], 'step': []}
        rest = []
        for line in text.splitlines():
            m = re.match(r'(rating|step) (\d+):(.*)', line)
            if m:
                n = int(m.group(2))
                kinds[m.group(1)].append((moves.get(n, n), f'{m.group(1)} {moves.get(n, n)}:{m.group(3)}'))
            else:
                rest.append(line)
        return '\n'.join(rest + [l for _, l in sorted(kinds['rating'])] + [l for _, l in sorted(kinds['step'])]) + '\n'
    rewrite('docs/level-ratings.txt', fn)


def rewrite_level_tables(moves):
    # In a table whose first column is "level", a run of rows whose first cell is a number:
    # renumber each and sort the run.
    def fn(text):
        lines = text.split('\n')
        out, run = [], []
        header = ''
        def flush():
            run.sort(key=lambda l: int(re.match(r'\| (\d+)', l).group(1)))
            out.extend(run)
            run.clear()
        for line in lines:
            if re.match(r'\|-', line) and out:
                header = out[-1]
            elif not line.startswith('|'):
                header = ''
            # "| 19 |" or "| 19 (its owner) |"
            m = re.match(r'\| (\d+)((?: \([^)|]*\))?) \|', line)
            if m and header.startswith('| level'):
                n = int(m.group(1))
                run.append(f'| {moves.get(n, n)}{m.group(2)} |' + line[m.end():])
            else:
                flush()
                out.append(line)
        flush()
        return '\n'.join(out)
    rewrite('docs/levels.md', fn)


def move_files(moves):
    for old in moves:
        git('mv', f'content/levels/Level_{old}.json', f'content/levels/Level_renumbering_{old}.json')
    for old, new in moves.items():
        git('mv', f'content/levels/Level_renumbering_{old}.json', f'content/levels/Level_{new}.json')
        path = os.path.join(LEVELS, f'Level_{new}.json')
        text = open(path).read()
        named = re.subn(rf'"name": "Level_{old}"', f'"name": "Level_{new}"', text)
        if named[1] != 1:
            print(f'  warning: Level_{new}.json (was {old}) names "Level_{old}" {named[1]} times')
        open(path, 'w').write(named[0])
    print(f'  moved {len(moves)} level file(s)')


def left_for_a_reading(moves):
    # Anything else that may name a moved level by its number.
    pattern = r'\b[Ll]evels? (\d+)\b|Level_(\d+)'
    moved = set(moves)
    hits = []
    for top in ('docs', 'tests', 'game', 'app', 'bench', 'scripts', 'content'):
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if not f.endswith(('.md', '.cpp', '.h', '.sh', '.json', '.txt', '.mjs', '.py')):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, ROOT)
                if rel.startswith('content/levels/') or rel == 'scripts/renumber-levels.py':
                    continue
                for i, line in enumerate(open(path, errors='replace'), 1):
                    for m in re.finditer(pattern, line):
                        n = int(m.group(1) or m.group(2))
                        if n in moved:
                            hits.append(f'{rel}:{i}: {line.strip()[:140]}')
                            break
    if hits:
        print('Still naming a moved level by number (read each; many are places in the flow):')
        for h in hits:
            print('  ' + h)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    if len(args) != 1:
        sys.exit(__doc__)
    moves = read_map(args[0])
    if not moves:
        print('nothing to move')
        return
    print('moves: ' + ', '.join(f'{o}->{n}' for o, n in sorted(moves.items())))
    if '--dry-run' in sys.argv:
        return
    move_files(moves)
    rewrite_sites(moves)
    rewrite_ratings(moves)
    rewrite_level_tables(moves)
    left_for_a_reading(moves)


if __name__ == '__main__':
    main()
