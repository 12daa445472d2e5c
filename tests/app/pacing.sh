#!/usr/bin/env bash
# How a new player meets ads, the rating request and the hint button: pacing.sh CHECK PINBLOOM
source "$(dirname "${BASH_SOURCE[0]}")/check_setup.sh"

case "$check" in
human-pace)
    # Twelve levels from a fresh start at a player's pace: at most three interstitials, more
    # than two minutes apart, and no rating request before level 10 is won.
    out="$("$pinbloom" --headless --data-dir "$data" --autoplay 12 --pace human 2>/dev/null)" || fail "the run failed: $out"
    line="$(grep '^autoplay pace:' <<<"$out")" || fail "no pace line in: $out"
    grep -q '^autoplay summary: 12 level(s) won' <<<"$out" || fail "not every level was won: $out"
    shown=$(sed -E 's/.*; ([0-9]+) interstitial.*/\1/' <<<"$line")
    [ "$shown" -le 3 ] || fail "$shown interstitials in twelve levels: $line"
    minutes=$(grep -oE 'interstitial\(s\)[^;]*' <<<"$line" | grep -oE 'at [0-9.]+ min' | grep -oE '[0-9.]+')
    previous=""
    for m in $minutes; do
        if [ -n "$previous" ]; then
            awk -v a="$previous" -v b="$m" 'BEGIN { exit !(b - a > 2.0) }' || fail "two interstitials $previous and $m min: $line"
        fi
        previous="$m"
    done
    ratings=$(grep -oE 'rating request\(s\).*' <<<"$line" | grep -oE 'after level [0-9]+' | grep -oE '[0-9]+')
    for level in $ratings; do
        [ "$level" -ge 10 ] || fail "a rating request after level $level: $line"
    done
    ;;
by-hints)
    # Every shipped level is won by following its hint button alone.
    out="$("$pinbloom" --headless --data-dir "$data" --check-levels --by-hints 2>/dev/null)" || fail "a level is not won by its hints: $(grep -v ': WIN' <<<"$out")"
    grep -Eq '^check-levels: ([0-9]+) of \1 level\(s\) won by their hints alone' <<<"$out" || fail "no verdict: $out"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
