#!/usr/bin/env bash
# One check of how the executable keeps progress when a run ends: progress_kept.sh CHECK PINBLOOM
source "$(dirname "${BASH_SOURCE[0]}")/check_setup.sh"

# The stand's moment in the saved record (0 until the stand saves).
moment() { "$pinbloom" --print-save --data-dir "$data" 2>/dev/null | grep -o '"DateTime":-\?[0-9]*' | cut -d: -f2; }

case "$check" in
end-of-frames)
    # No garden was opened, so only the save on quit writes the stand's moment.
    "$pinbloom" --headless --frames 30 --data-dir "$data" >/dev/null 2>&1 || fail "the run failed"
    [ "$(moment)" != "0" ] && [ -n "$(moment)" ] || fail "the end of --frames did not save the stand's moment"
    ;;
stop-signals)
    for signal in TERM INT; do
        rm -rf "$data"/*
        "$pinbloom" --headless --data-dir "$data" >/dev/null 2>&1 &
        pid=$!
        # Once a level loads the game is surely running (its first save came before).
        for _ in $(seq 200); do
            grep -qs "Load Lvl" "$data/logs/pinbloom.log" && break
            sleep 0.05
        done
        kill -"$signal" "$pid"
        wait "$pid"
        rc=$?
        [ "$rc" = 0 ] || fail "SIG$signal: exit code $rc, not a clean stop"
        grep -q "Stopped by signal" "$data/logs/pinbloom.log" || fail "SIG$signal: the stop is not logged"
        [ "$(moment)" != "0" ] || fail "SIG$signal: the stand's moment was not saved"
    done
    ;;
damaged-store)
    head -c 20000 /dev/urandom >"$data/prefs.db"
    cp "$data/prefs.db" "$data/original"
    out="$("$pinbloom" --print-save --data-dir "$data" 2>&1)" || fail "--print-save failed on a damaged store: $out"
    grep -q "no saved record" <<<"$out" || fail "--print-save printed: $out"
    aside="$(ls "$data" | grep '^prefs\.db\.damaged-' | head -1)"
    [ -n "$aside" ] && cmp -s "$data/$aside" "$data/original" || fail "the damaged file was not kept aside"
    head -c 20000 /dev/urandom >"$data/prefs.db"
    "$pinbloom" --reset-save --data-dir "$data" >/dev/null 2>&1 || fail "--reset-save failed on a damaged store"
    "$pinbloom" --headless --frames 5 --data-dir "$data" >/dev/null 2>&1 || fail "the game refused a damaged store"
    chmod 0444 "$data/prefs.db"
    "$pinbloom" --reset-save --data-dir "$data" >/dev/null 2>&1 || fail "--reset-save failed on a read-only store"
    ;;
consent-killed)
    # Consent rules apply: the terms and the ad question come up and the headless game says yes
    # to both. Killed at once after the answer, the record must hold it: the question never
    # comes again.
    cp -r "$PINBLOOM_CONTENT" "$data/content"
    sed -i 's|"consentDialogState": [0-9]|"consentDialogState": 1|' "$data/content/settings.json"
    PINBLOOM_CONTENT="$data/content" "$pinbloom" --headless --data-dir "$data" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 400); do
        grep -qs "ads: user consent given" "$data/logs/pinbloom.log" && break
        sleep 0.01
    done
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    grep -qs "ads: user consent given" "$data/logs/pinbloom.log" || fail "the consent question was never answered"
    saved="$("$pinbloom" --print-save --data-dir "$data" 2>/dev/null)"
    grep -q '"AdsPersonalization":true' <<<"$saved" || fail "the consent answer was lost by the kill: $(grep -o "\"AdsPersonalization\":[a-z]*" <<<"$saved")"
    ;;
nearly-full-disk)
    # The same 30 levels played on a roomy folder and on a disk with 60 KB left after the first
    # three (the log and the analytics files fill it as play goes on): the record keeps every win.
    level() { "$pinbloom" --print-save --data-dir "$1" 2>/dev/null | grep -o '"Level":[0-9]*' | cut -d: -f2; }
    "$pinbloom" --headless --autoplay 3 --data-dir "$data" >/dev/null 2>&1 || fail "the first run failed"
    "$pinbloom" --headless --autoplay 30 --data-dir "$data" >/dev/null 2>&1 || fail "the roomy run failed"
    roomy="$(level "$data")"
    [ "$roomy" -gt 4 ] || fail "the roomy run won nothing (level $roomy)"
    disk="$(mktemp -d)"
    if ! mount -t tmpfs -o size=3m tmpfs "$disk" 2>/dev/null; then
        rmdir "$disk"
        echo "skipped: mounting a small tmpfs needs root"
        exit 77
    fi
    trap 'umount "$disk"; rmdir "$disk"; rm -rf "$data"' EXIT
    "$pinbloom" --headless --autoplay 3 --data-dir "$disk" >/dev/null 2>&1 || fail "the first run on the small disk failed"
    free_kb="$(df -k --output=avail "$disk" | tail -1)"
    head -c $(((free_kb - 60) * 1024)) /dev/zero >"$disk/filler"
    "$pinbloom" --headless --autoplay 30 --data-dir "$disk" >/dev/null 2>&1
    [ "$(df -k --output=avail "$disk" | tail -1)" -lt 60 ] || fail "the disk did not fill up"
    [ "$(level "$disk")" = "$roomy" ] || fail "the nearly full disk kept level $(level "$disk"), not $roomy"
    ;;
unwritable-store)
    # Two levels won, then the store's log file cannot be made (a folder in its place) and the
    # logs folder is a file: the game plays the player's level 3 and keeps the record as it was.
    "$pinbloom" --headless --autoplay 2 --data-dir "$data" >/dev/null 2>&1 || fail "the first run failed"
    "$pinbloom" --print-save --data-dir "$data" 2>/dev/null | grep -q '"Level":3,' || fail "two wins did not save level 3"
    rm -rf "$data/logs" "$data"/prefs.db-*
    touch "$data/logs"
    mkdir "$data/prefs.db-wal"
    cp "$data/prefs.db" "$data/original"
    out="$("$pinbloom" --headless --frames 30 --data-dir "$data" 2>&1)" || fail "the game refused to start: $out"
    grep -q "Level 3 is loading" <<<"$out" || fail "the game did not play the saved level: $out"
    grep -q "nothing will be saved" <<<"$out" || fail "no word that nothing is saved: $out"
    grep -q "log goes to the terminal" <<<"$out" || fail "no word about the log: $out"
    cmp -s "$data/prefs.db" "$data/original" || fail "the record on disk changed"
    "$pinbloom" --print-save --data-dir "$data" 2>/dev/null | grep -q '"Level":3,' || fail "--print-save cannot read it"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
