#!/usr/bin/env bash
# scripts/install-deps finds Debian's archive in the apt sources of either
# format, and says in one line what is missing when it finds none. Each case
# is a scratch apt directory; the script only reads it (--deb-src), so no root
# is needed.
#
#   tests/scripts/install-deps.sh SCRIPT
set -uo pipefail
script=${1:?usage: install-deps.sh path/to/scripts/install-deps}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

keyring=/usr/share/keyrings/debian-archive-keyring.gpg
security='http://deb.debian.org/debian-security'

# expect NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR: run on $scratch/NAME.
expect() {
  local name=$1 status=$2 out=$3 err=$4
  local got_out got_err got_status
  got_out=$(KORVANE_APT_DIR="$scratch/$name" "$script" --deb-src 2>"$scratch/$name.err")
  got_status=$?
  got_err=$(<"$scratch/$name.err")
  if [[ $got_status == "$status" && $got_out == "$out" && $got_err == "$err" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED %s: status %s (expected %s)\n--- stdout\n%s\n--- expected\n%s\n--- stderr\n%s\n--- expected\n%s\n' \
      "$name" "$got_status" "$status" "$got_out" "$out" "$got_err" "$err"
  fi
}

# put NAME FILE TEXT: write $scratch/NAME/FILE.
put() {
  mkdir -p "$(dirname "$scratch/$1/$2")"
  printf '%s\n' "$3" >"$scratch/$1/$2"
}

entry() {
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main' "$1"
  if [[ -n ${2:-} ]]; then printf '\nSigned-By: %s' "$2"; fi
}

# A Debian container image: deb822 only, the security archive listed second.
put deb822 sources.list.d/debian.sources "Types: deb
# a comment
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: $keyring"
expect deb822 0 "$(entry http://deb.debian.org/debian "$keyring")" ""

# deb822 under another name, after a disabled stanza and a third-party one,
# with both types, the suites in another order and the field names in lower case.
put deb822-other sources.list.d/mirror.sources "Types: deb
URIs: http://disabled.example/debian
Suites: bookworm
Enabled: no

types: deb
uris: https://apt.example/repo
suites: stable

types: deb deb-src
uris: http://mirror.example/debian/ http://second.example/debian
suites: bookworm-updates bookworm
components: main contrib"
expect deb822-other 0 "$(entry http://mirror.example/debian/)" ""

# debootstrap: one-line sources.list only, and no sources.list.d at all.
put one-line sources.list "# deb http://commented.example/debian bookworm main
deb $security bookworm-security main
deb http://ftp.de.debian.org/debian bookworm main
deb-src http://ftp.de.debian.org/debian bookworm main"
expect one-line 0 "$(entry http://ftp.de.debian.org/debian)" ""

# One-line with options, in sources.list.d, beside an empty sources.list.
put one-line-options sources.list ""
put one-line-options sources.list.d/debian.list \
  "deb [arch=amd64 signed-by=$keyring] http://deb.debian.org/debian bookworm main non-free-firmware
deb [ arch=amd64 ] http://other.example/debian bookworm main"
expect one-line-options 0 "$(entry http://deb.debian.org/debian "$keyring")" ""

# Nothing but the security archive and another release: one line, no entry.
put none sources.list "deb $security bookworm-security main
deb http://deb.debian.org/debian bullseye main"
put none sources.list.d/old.sources "Types: deb
URIs: http://deb.debian.org/debian
Suites: bullseye"
expect none 1 "" \
  "install-deps: no enabled \"deb\" entry for Debian bookworm in $scratch/none/sources.list, $scratch/none/sources.list.d/*.list or $scratch/none/sources.list.d/*.sources"

# An apt directory that does not exist.
expect missing 1 "" \
  "install-deps: no enabled \"deb\" entry for Debian bookworm in $scratch/missing/sources.list, $scratch/missing/sources.list.d/*.list or $scratch/missing/sources.list.d/*.sources"

echo "install-deps: $passed passed, $failed failed"
((failed == 0))
