#!/usr/bin/env bash
# Plays N levels headless through the whole game (levels, garden, chest room), killing the game
# with SIGKILL at random moments and starting it again, until N levels have been won.
# After every kill the saved record must load (--print-save), must never be behind the last win
# that was saved, and its pack count must never pass the size of its pack; a game killed right
# after the win of a pack's last level must resume at the garden (or the chest room) with the
# next pack counted from 0. The stand's worth, the sum of (type + 1) * 100 * 2^stage over every
# flower the record keeps (on the stand, waiting for a place, won and not yet brought), must never
# drop except by the flowers the bot said it threw into the basket ("autoplay trash: ...
# worth=W"): a merge keeps it, a win or a purchase raises it. At the end one run without kills
# must still reach the garden, and buy or merge there.
#
#   scripts/soak.sh N [SEED]      (exit 1 on the first broken rule; the data folder is kept then)
#
# SOAK_CLOSING=K: the closing run plays K levels (default 12) and must reach the garden K/6
# times. SOAK_MAX_LEVELS=M: play a copy of the content whose level scenes cycle through the first
# M only (to soak past a level the autoplay cannot win).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
levels="${1:?usage: soak.sh N [SEED]}"
RANDOM="${2:-$$}"
built="$root/build/release/app/pinbloom"
[ -x "$built" ] || "$root/scripts/build.sh" release >/dev/null
data="$(mktemp -d)"
# A copy of its own, program and content, so a rebuild or a checkout during the soak does not
# pull either from under it (a program that meets content newer than itself refuses to start).
bin="$data/pinbloom"
cp "$built" "$bin"
cp -r "$root/content" "$data/content"
export PINBLOOM_CONTENT="$data/content"
if [ -n "${SOAK_MAX_LEVELS:-}" ]; then
  sed -i -E "s/\"MaxLevels\": *[0-9]+/\"MaxLevels\": $SOAK_MAX_LEVELS/" "$data/content/scenes/Main.json"
fi
closing="${SOAK_CLOSING:-12}"
log="$data/soak-run.log"

fail() {
  echo "soak: FAILED after $kills kill(s): $*" >&2
  echo "soak: data folder kept at $data" >&2
  exit 1
}

# Pack size of every level-table entry, in order (entry n belongs to level n).
mapfile -t packs < <(grep -o '"StagesPucks": *[0-9]*' "$root/content/data/LevelNumbersFlowers.json" | grep -o '[0-9]*$')
[ "${#packs[@]}" -gt 3 ] || fail "cannot read the level table"
last_table_level=$(( ${#packs[@]} - 1 ))
largest_pack=$(printf '%s\n' "${packs[@]}" | sort -n | tail -1)

# The size of the pack a count is measured against once `level` is the next level to play.
pack_of_last_win() {
  local level=$1
  if [ "$level" -le "$last_table_level" ]; then echo "${packs[$((level - 1))]}"; else echo "${packs[1]}"; fi
}

field() { grep -o "\"$1\":-\\?[0-9]*" <<<"$2" | head -1 | cut -d: -f2; }

# The stand's worth in a --print-save output: the record's flower entries and the line of the
# flowers waiting under their own key.
worth_of() {
  local total=0 t s e
  while IFS=, read -r t s e; do
    [ "$e" = 0 ] || total=$((total + (t + 1) * 100 * (1 << s)))
  done < <(grep -oE '"Type":[0-9]+,"Stage":[0-9]+,("place":-?[0-9]+,)?"earning":[0-9]+' <<<"$1" |
    sed -E 's/"Type":([0-9]+),"Stage":([0-9]+),("place":-?[0-9]+,)?"earning":([0-9]+)/\1,\2,\4/')
  echo "$total"
}
# What the bot threw away in a run's log.
trashed_in() {
  local sum=0 w
  while read -r w; do sum=$((sum + w)); done < <(grep -o '^autoplay trash: .*worth=[0-9]*' "$1" | grep -o '[0-9]*$')
  echo "$sum"
}

# Reads the record into $rec (empty before the first save); fails when it cannot be read.
read_record() {
  rec="$("$bin" --print-save --data-dir "$data" 2>>"$data/print-save.err")" || fail "--print-save failed"
  if [ "$rec" = "no saved record" ]; then rec=""; return; fi
  [[ "$rec" == '{"Settings":'* ]] || fail "the saved record does not read as a record: ${rec:0:80}"
}

kills=0
runs=0
visits=0       # garden visits the runs printed
idle=0         # of those, the ones that neither bought nor merged
last_active="" # the last garden line that bought or merged
span=1200      # milliseconds within which a random kill lands
resumes=0
start_level=1
highest=1      # the highest Level ever saved
must_resume=0  # the last kill landed between a pack's last win and its end
worth=0        # the stand's worth in the last record read
thrown=0       # worth the bot threw away since
trashes=0
while :; do
  read_record
  level=1
  won=0
  if [ -n "$rec" ]; then
    level=$(field Level "$rec")
    won=$(field PuckLevelsComplite "$rec")
  fi
  now_worth=$(worth_of "$rec")
  [ "$now_worth" -ge $((worth - thrown)) ] ||
    fail "level $level: the stand's worth fell from $worth to $now_worth, and the bot threw away only $thrown"
  worth=$now_worth
  thrown=0
  [ "$level" -ge "$highest" ] || fail "the record went back from level $highest to $level"
  highest=$level
  size=$(pack_of_last_win "$level")
  # A count may end a pack above the size it is measured against (the last table pack is
  # larger than the packs after it), never above the largest pack.
  [ "$won" -ge 0 ] && [ "$won" -le "$largest_pack" ] ||
    fail "level $level: pack count $won passes every pack's size (a pack that never ends)"
  must_resume=0
  if [ "$won" -gt 0 ] && [ "$won" -ge "$size" ]; then must_resume=1; resumes=$((resumes + 1)); fi
  [ "$level" -ge $((start_level + levels)) ] && break

  runs=$((runs + 1))
  if [ $((runs % 3)) = 1 ]; then
    # Aimed: killed the moment the win of a pack's last level is reported (its win is saved,
    # the way out of the pack is not).
    rm -f "$data/out" && mkfifo "$data/out"
    "$bin" --headless --autoplay "$((start_level + levels - level))" --seed "$RANDOM" --data-dir "$data" >"$data/out" 2>/dev/null &
    pid=$!
    count=$won
    : >"$log"
    while IFS= read -r line; do
      case "$line" in
        "autoplay garden"*) count=0 ;;
        "autoplay level "*": WIN"*)
          n=${line#autoplay level }; n=${n%%:*}
          count=$((count + 1))
          # No subshell here: the win screen lasts a few milliseconds headless.
          if [ "$n" -lt "$last_table_level" ]; then just_won=${packs[$n]}; else just_won=${packs[1]}; fi
          if [ "$count" -ge "$just_won" ]; then
            kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
            echo "$line" >>"$log"
            break
          fi ;;
      esac
      echo "$line" >>"$log"
    done <"$data/out"
  else
    "$bin" --headless --autoplay "$((start_level + levels - level))" --seed "$RANDOM" --data-dir "$data" >"$log" 2>/dev/null &
    pid=$!
    # A kill lands anywhere in the run: in the start-up, a level, a win screen, the garden.
    ms=$((RANDOM % span))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    if kill -KILL "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
  fi
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
  thrown=$((thrown + $(trashed_in "$log")))
  trashes=$((trashes + $(grep -c '^autoplay trash:' "$log" || true)))
  # A run that ended by itself with an error is the autoplay failing, not a kill.
  if [ "$rc" != 0 ] && [ "$rc" != 137 ]; then
    fail "a run ended by itself with exit code $rc: $(grep '^autoplay' "$log" | tail -1)"
  fi
  # On a busy machine the start-up alone may outlast the kill: widen the window until runs
  # get somewhere again.
  if grep -q '^autoplay level [0-9]*: WIN' "$log"; then span=1200; elif [ "$span" -lt 20000 ]; then span=$((span * 2)); fi

  if [ "$must_resume" = 1 ] && grep -q '^autoplay ' "$log"; then
    first="$(grep -m1 -E '^autoplay (level|garden|chest)' "$log" || true)"
    [ -z "$first" ] || [[ "$first" != "autoplay level"* ]] ||
      fail "level $level: killed after the pack's last win, the next run played a level before the garden"
  fi
  # Every win the run printed was saved before it was printed.
  lastwon=$(grep -o '^autoplay level [0-9]*: WIN' "$log" | tail -1 | grep -o '[0-9]*' || true)
  if [ -n "$lastwon" ]; then
    read_record
    now=$(field Level "$rec")
    [ "$now" -gt "$lastwon" ] || fail "level $lastwon was won but the record says level $now"
  fi
  # The gardens' own line says what each visit did; the last one that bought or merged.
  active="$(grep -E '^autoplay garden: .*(bought [1-9]|merged [1-9])' "$log" | tail -1 || true)"
  [ -z "$active" ] || last_active="$active"
  visits=$((visits + $(grep -c '^autoplay garden' "$log" || true)))
  idle=$((idle + $(grep -E '^autoplay garden' "$log" | grep -c 'bought 0, merged 0' || true)))
done

# Packs still end in a run that nobody interrupts.
"$bin" --headless --autoplay "$closing" --seed "$RANDOM" --data-dir "$data" >"$log" 2>/dev/null ||
  fail "the closing run did not finish: $(tail -2 "$log")"
if [ "$must_resume" = 1 ]; then
  first="$(grep -m1 -E '^autoplay (level|garden|chest)' "$log" || true)"
  [[ "$first" != "autoplay level"* ]] || fail "killed after the pack's last win, the closing run played a level first"
fi
gardens=$(grep -c '^autoplay garden' "$log" || true)
[ "$gardens" -ge $((closing / 6)) ] || fail "$closing levels without a kill reached the garden $gardens time(s)"
read_record
final_worth=$(worth_of "$rec")
thrown=$(trashed_in "$log")
[ "$final_worth" -ge $((worth - thrown)) ] ||
  fail "the closing run: the stand's worth fell from $worth to $final_worth, and the bot threw away only $thrown"
trashes=$((trashes + $(grep -c '^autoplay trash:' "$log" || true)))
if [ "$gardens" -gt 0 ]; then
  grep -qE '^autoplay garden: .*(bought [1-9]|merged [1-9])' "$log" ||
    fail "the closing run's $gardens garden visit(s) neither bought nor merged: $(grep '^autoplay garden' "$log" | tail -1)"
  last_active="$(grep -E '^autoplay garden: .*(bought [1-9]|merged [1-9])' "$log" | tail -1)"
fi
echo "soak: $levels level(s) won through $kills kill(s) ($resumes right after a pack's last win); record ends at level $highest; closing run reached the garden $gardens time(s)"
echo "soak: $visits garden visit(s) during the kills, $idle without a purchase or a merge, $trashes flower(s) thrown away; the stand's worth ends at $final_worth"
echo "soak: the last visit that bought or merged: ${last_active:-none}"
rm -rf "$data"
