#!/usr/bin/env bash
# One check of the executable's command line per call: command_line.sh CHECK PINBLOOM
source "$(dirname "${BASH_SOURCE[0]}")/check_setup.sh"

case "$check" in
log-kept)
    # A game run, then two runs that only print or clear the record: the game's log survives.
    "$pinbloom" --headless --frames 3 --data-dir "$data" >/dev/null 2>&1 || fail "the game run failed"
    grep -q "Pinbloom starting" "$data/logs/pinbloom.log" || fail "the game run wrote no log"
    "$pinbloom" --print-save --data-dir "$data" >/dev/null 2>&1 || fail "--print-save failed"
    "$pinbloom" --reset-save --data-dir "$data" >/dev/null 2>&1 || fail "--reset-save failed"
    grep -lq "Pinbloom starting" "$data"/logs/pinbloom*.log || fail "the game run's log is gone"
    # Older runs are dropped beyond the three kept beside the current file.
    for i in 1 2 3 4; do "$pinbloom" --headless --frames 1 --data-dir "$data" >/dev/null 2>&1; done
    count=$(ls "$data/logs" | grep -c '^pinbloom.*\.log$')
    [ "$count" -eq 4 ] || fail "expected the current log and three earlier ones, found $count files"
    ;;
screenshot-failure)
    # Rendered off screen, so that only the file write can fail.
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    shoot() { "$pinbloom" --frames 2 --data-dir "$data" --screenshot "$1" 2>&1; }
    out="$(shoot "$data/shot.png")" || fail "a screenshot into a writable folder failed: $out"
    [ -s "$data/shot.png" ] && grep -q "Screenshot written" <<<"$out" || fail "no screenshot written: $out"
    for target in "$data/no/such/folder/shot.png" /dev/full; do
        out="$(shoot "$target")" && fail "exit code 0 although no screenshot could be written to $target"
        grep -q "Screenshot written" <<<"$out" && fail "claims a screenshot was written to $target"
    done
    ;;
range-bounds)
    for args in "--frames -1" "--width 0" "--height 20000" "--autoplay -3"; do
        # shellcheck disable=SC2086
        out="$("$pinbloom" $args --data-dir "$data" 2>&1)" && fail "$args was accepted"
        grep -Eq '[0-9]{20}' <<<"$out" && fail "$args: the refusal prints an unreadable bound: $out"
        grep -Eq 'not in range (0|1) to [0-9]+' <<<"$out" || fail "$args: no readable bounds in: $out"
    done
    ;;
number-checks)
    # Numbers a run cannot use are refused at once, by a line a person reads: not a number, no
    # infinity, no bound printed with hundreds of digits, no run that never ends.
    for args in "--jitter nan" "--jitter inf" "--jitter -0.1" "--garden-pace nan" "--garden-pace 0" \
        "--garden-pace -5" "--garden-pace 1e400" "--shot-at nan"; do
        # shellcheck disable=SC2086
        out="$(timeout 20 "$pinbloom" --headless $args --data-dir "$data" 2>&1)"
        rc=$?
        [ "$rc" = 124 ] && fail "$args: still running after 20 s"
        [ "$rc" = 0 ] && fail "$args was accepted"
        grep -q "^${args%% *}: '" <<<"$out" || fail "$args: the refusal does not name the option and the value: $out"
        grep -Eq '[0-9]{12}' <<<"$out" && fail "$args: the refusal prints an unreadable bound: $out"
    done
    out="$("$pinbloom" --headless --frames 1 --data-dir "" 2>&1)" && fail "an empty --data-dir was accepted"
    grep -q "data-dir: the folder name is empty" <<<"$out" || fail "an empty --data-dir: $out"
    ;;
check-content)
    out="$("$pinbloom" --headless --check-content --data-dir "$data" 2>&1)" || fail "the shipped content fails: $out"
    grep -q "check-content: .* no problems" <<<"$out" || fail "no verdict printed: $out"
    cp -r "$PINBLOOM_CONTENT" "$data/content"
    sed -i 's|"internetCheckUrl": "[^"]*"|"internetCheckUrl": "gopher://example.com/"|' "$data/content/settings.json"
    out="$(PINBLOOM_CONTENT="$data/content" "$pinbloom" --headless --check-content --data-dir "$data" 2>&1)" &&
        fail "bad settings passed: $out"
    grep -q "settings.json: ads.internetCheckUrl" <<<"$out" || fail "the bad setting is not named: $out"
    # A billion levels promised: refused at once, by the check and by the game, never a hang.
    rm -rf "$data/content"
    cp -r "$PINBLOOM_CONTENT" "$data/content"
    sed -i 's|"MaxLevels": [0-9]*|"MaxLevels": 1000000000|' "$data/content/scenes/Main.json"
    for run in --check-content "--frames 1"; do
        # shellcheck disable=SC2086
        out="$(PINBLOOM_CONTENT="$data/content" timeout 20 "$pinbloom" --headless $run --data-dir "$data" 2>&1)"
        rc=$?
        [ "$rc" = 124 ] && fail "$run with a billion levels: still running after 20 s"
        [ "$rc" = 0 ] && fail "$run with a billion levels passed"
        grep -q "MaxLevels is 1000000000; it must be 1 to 10000" <<<"$out" || fail "$run: MaxLevels not named: $out"
    done
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
