#!/usr/bin/env python3
"""The difficulty step of every level: scripts/level-steps.py [--write] [--table]

Reads the solver's rating lines in docs/level-ratings.txt ("rating N: moves M tolerance T share
S needs K", from `pinbloom --headless --solve-level N`) and each level file, and gives each
level its step on the scale of docs/levels.md ("The difficulty scale"):

  1. the share of random plays that win sets the base step: 0.50 and more 1, 0.25 to 0.50 2,
     0.12 to 0.25 3, 0.05 to 0.12 4, below 0.05 5;
  2. one step up (once, never past 5) when the best play takes three moves or more besides the
     start pin, or a hand within +-0.5 s (tolerance 0.5 or less);
  3. one step down (never below 1) when the level's hint hand teaches its move (a
     TutorialTrigger: the hand stands on the control and the rest is locked until it is worked);
  4. the designer's reading of the picture, READINGS below: one step either way, with its reason.

--write puts a "step N: S" line for every rated level below the rating lines of
docs/level-ratings.txt (the curve chart draws them as a staircase); --table prints the rows of
docs/levels.md's table of figures. Without either it prints each level's step and why.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
RATINGS = os.path.join(ROOT, 'docs', 'level-ratings.txt')

# The designer's reading, by the level's title (so it travels with the level when levels are
# renumbered): (steps, why).
READINGS = {
    'A pin that waits for the cart': (-1, 'the cart is in view all the way and the drop is pulled as it comes under the chute; '
                                          'random waits rarely meet it, an eye does'),
}

SHARE_STEPS = [(0.50, 1), (0.25, 2), (0.12, 3), (0.05, 4)]


def level_file(n):
    path = os.path.join(ROOT, 'content', 'levels', f'Level_{n}.json')
    return open(path).read() if os.path.exists(path) else ''


def step_of(moves, tolerance, share, hinted, title):
    why = []
    step = next((s for limit, s in SHARE_STEPS if share >= limit), 5)
    why.append(f'share {share:.3f}: {step}')
    if moves >= 3 or tolerance <= 0.5:
        if step < 5:
            step += 1
        why.append('three moves or more' if moves >= 3 else f'a hand within +-{tolerance:.1f} s')
    if hinted and step > 1:
        step -= 1
        why.append('its hint shows the move')
    if title in READINGS:
        delta, reason = READINGS[title]
        step = max(1, min(5, step + delta))
        why.append(f'read {delta:+d}: {reason}')
    return step, why


def read_ratings():
    rows = []
    for line in open(RATINGS):
        m = re.match(r'rating (\d+): moves (\d+) tolerance ([\d.]+) share ([\d.]+) needs (.*)', line)
        if m:
            rows.append(dict(level=int(m.group(1)), moves=int(m.group(2)), tolerance=float(m.group(3)),
                             share=float(m.group(4)), needs=m.group(5).strip()))
    return rows


def main():
    rows = read_ratings()
    for r in rows:
        text = level_file(r['level'])
        title = re.search(r'"title": *"([^"]*)"', text)
        r['title'] = title.group(1) if title else ''
        r['step'], r['why'] = step_of(r['moves'], r['tolerance'], r['share'], 'TutorialTrigger' in text, r['title'])
    if '--write' in sys.argv:
        kept = [l for l in open(RATINGS).read().splitlines() if not l.startswith('step ')]
        kept += [f'step {r["level"]}: {r["step"]}' for r in rows]
        open(RATINGS, 'w').write('\n'.join(kept) + '\n')
        print(f'level-steps: {len(rows)} step line(s) written into {os.path.relpath(RATINGS, ROOT)}')
    if '--table' in sys.argv:
        for r in rows:
            print(f'| {r["level"]} | {r["moves"]} | ±{r["tolerance"]:.1f} s | {r["share"]:.3f} | '
                  f'{"" if r["needs"] == "-" else r["needs"]} | {r["step"]} |')
    if '--write' not in sys.argv and '--table' not in sys.argv:
        for r in rows:
            print(f'{r["level"]:3d} step {r["step"]}  {r["title"]}: {"; ".join(r["why"])}')


if __name__ == '__main__':
    main()
