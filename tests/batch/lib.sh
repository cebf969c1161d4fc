# What the batch tests share: a scratch work directory laid out as the
# recipes expect, the recipes themselves read from docs/beyond-one-machine.md, and
# the checks of a job's result.
#
#   source lib.sh BIN_DIR SOURCE_DIR    (sets bin, src, work; cd's into work)

bin=$1
src=$2
scratch=$(mktemp -d /tmp/korvane-batch-XXXXXX)
chmod 755 "$scratch"
work=$scratch/work
mkdir "$work"
cd "$work"
export PATH=$bin:$PATH
# A test run inside a batch job must not pass that job's ids on.
unset "${!SLURM_@}" "${!PBS_@}" "${!LSB_@}" SGE_TASK_ID JOB_ID

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The fenced block that follows the line of docs/beyond-one-machine.md ending in `marker`, as a
# user would copy it.
readme_block() {
  awk -v marker="$1" '
    !found && length($0) >= length(marker) && substr($0, length($0) - length(marker) + 1) == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$src/docs/beyond-one-machine.md"
}

# input.txt: 20000 lines (or LINES) of 0 to 11 words, some empty, the last
# without a newline, from the random seed 18 (or SEED); and the examples the
# recipes name.
#
#   make_input [LINES [SEED]]
make_input() {
  [[ -e examples ]] || ln -s "$src/examples" examples
  awk -v lines="${1:-20000}" -v seed="${2:-18}" '
    BEGIN { srand(seed); for (i = 0; i < lines; i++) { n = int(rand() * 12); line = "";
            for (j = 0; j < n; j++) line = line (j ? " " : "") "w" int(rand() * 1000); print line } }' >input.txt.new
  printf 'the last line' >>input.txt.new
  # Another file in its place, as a user who replaces the input makes one.
  mv input.txt.new input.txt
}

# Shard 3 cannot write its output: a directory, with something in it, holds
# its name.
block_shard_3() {
  mkdir -p lines.3.txt/in-the-way
}

# The check names shard 3 alone as the one to rerun, and fails.
expect_check_names_shard_3() {
  if korvane-run --merge summaries >check.out 2>&1; then
    fail "the check passed with shard 3 unwritten: $(cat check.out)"
  fi
  grep -Eq '^korvane-run: shard 3/8 (failed|missing)' check.out || fail "the check does not name shard 3: $(cat check.out)"
  grep -qx 'korvane-run: rerun 1 of 8 shards: --array=3' check.out || fail "no rerun line for shard 3: $(cat check.out)"
}

# The check passes and the shards' outputs in order are the input.
expect_whole_job() {
  korvane-run --merge summaries >merged.json 2>check.out || fail "the check fails after the rerun: $(cat check.out)"
  local words expected
  words=$(cat lines.*.txt | wc -w)
  expected=$(wc -w <input.txt)
  [[ $words == "$expected" ]] || fail "the shards hold $words words, the input $expected"
  cat lines.*.txt | cmp -s - input.txt || fail "the shards' lines in order differ from the input"
  grep -q '"shards" : 8' merged.json || fail "the merged summary is not of 8 shards: $(head -c 400 merged.json)"
}
