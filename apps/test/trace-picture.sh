#!/usr/bin/env bash
# korvane-trace-picture as a user meets it: usage rather than a traceback,
# one colour per node name in every picture, and the axis in the run's time.
#   trace-picture.sh TOOL
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

for args in "" "--help" "only-one.json"; do
  out=$("$tool" $args 2>&1)
  grep -q "^usage: korvane-trace-picture" <<<"$out" || fail "'$args': no usage: $out"
  grep -q Traceback <<<"$out" && fail "'$args': a traceback: $out"
done
out=$("$tool" "$dir/missing.json" "$dir/t.dot" 2>&1) && fail "a missing trace was drawn"
grep -q "^korvane-trace-picture: error: .*missing.json" <<<"$out" || fail "missing trace: $out"

# Two traces that share one node: it keeps its colour although the other names differ.
event() { printf '{"ph": "X", "name": "%s", "tid": %d, "ts": %s, "dur": %s}' "$@"; }
echo "{\"traceEvents\": [$(event A:a 1 1000 500), $(event Shared:s 2 2000 3000)]}" >"$dir/one.json"
echo "{\"traceEvents\": [$(event Shared:s 1 100 200), $(event Z:z 1 400 100), $(event B:b 3 9000 50)]}" >"$dir/two.json"
"$tool" "$dir/one.json" "$dir/one.dot" || fail "one.json not drawn"
"$tool" "$dir/two.json" "$dir/two.dot" || fail "two.json not drawn"
legend_colour() { grep -B1 "label=\"$2\"" "$1" | head -n 1 | grep -o 'fillcolor="[^"]*"'; }
[[ -n $(legend_colour "$dir/one.dot" Shared:s) && $(legend_colour "$dir/one.dot" Shared:s) == $(legend_colour "$dir/two.dot" Shared:s) ]] ||
  fail "Shared:s changed colour: $(legend_colour "$dir/one.dot" Shared:s) and $(legend_colour "$dir/two.dot" Shared:s)"

# Two nodes whose hashed hues nearly agree, alternating on one thread, get
# colours apart; the title counts one thread as "1 thread".
echo "{\"traceEvents\": [$(event Stage:16 1 0 10), $(event Stage:17 1 20 10), $(event Stage:16 1 40 10)]}" >"$dir/near.json"
"$tool" "$dir/near.json" "$dir/near.dot" || fail "near.json not drawn"
hue() { legend_colour "$dir/near.dot" "$1" | grep -oE '"[0-9.]+' | tr -d '"'; }
awk -v a="$(hue Stage:16)" -v b="$(hue Stage:17)" \
  'BEGIN { d = a - b; if (d < 0) d = -d; if (1 - d < d) d = 1 - d; exit !(d >= 1 / 12) }' ||
  fail "neighbours Stage:16 and Stage:17 look alike: hues $(hue Stage:16) and $(hue Stage:17)"
grep -q "3 calls on 1 thread," "$dir/near.dot" || fail "the title does not say 1 thread: $(grep -o 'label="near[^"]*"' "$dir/near.dot")"

# A final call is outlined, and the legend says what that means; other calls are not.
final='{"ph": "X", "name": "Tally:t", "tid": 1, "ts": 30, "dur": 5, "args": {"final": true}}'
echo "{\"traceEvents\": [$(event Tally:t 1 0 10), $final]}" >"$dir/final.json"
"$tool" "$dir/final.json" "$dir/final.dot" || fail "final.json not drawn"
[[ $(grep -c 'color=black' "$dir/final.dot") == 2 ]] || fail "not one final box and its legend outlined: $(grep color=black "$dir/final.dot")"
grep -q 'label="outlined: a final call' "$dir/final.dot" || fail "the legend does not tell an outlined box"
grep -q 'outlined' "$dir/one.dot" && fail "a trace without a final call tells of one"

# The axis counts from the run's start, also for a window of it.
grep -q 'label="0 ms"' "$dir/one.dot" || fail "the axis does not start at the run's start"
"$tool" "$dir/one.json" "$dir/window.dot" --from 2 --to 4 || fail "window not drawn"
grep -q 'label="2 ms"' "$dir/window.dot" && grep -q 'label="4 ms"' "$dir/window.dot" ||
  fail "the window's axis is not in the run's time: $(grep -o 'label="[0-9.]* ms"' "$dir/window.dot" | tr '\n' ' ')"
grep -q 'label="A:a"' "$dir/window.dot" && fail "a call outside the window was drawn"
exit $failed
