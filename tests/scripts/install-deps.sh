#!/usr/bin/env bash
# scripts/install-deps finds Debian's archive of the running release in the
# apt sources of either format, and says in one line what is missing when it
# finds none. Each case is a scratch apt directory and os-release file; the
# script only reads them (--deb-src), so no root is needed.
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

# expect NAME RELEASE STATUS EXPECTED_STDOUT EXPECTED_STDERR: run on
# $scratch/NAME on a machine that runs Debian's RELEASE ("" names none).
expect() {
  local name=$1 release=$2 status=$3 out=$4 err=$5
  local got_out got_err got_status
  printf 'PRETTY_NAME="Debian GNU/Linux"\nVERSION_CODENAME=%s\nID=debian\n' "$release" >"$scratch/$name.os-release"
  got_out=$(KORVANE_APT_DIR="$scratch/$name" KORVANE_OS_RELEASE="$scratch/$name.os-release" \
    "$script" --deb-src 2>"$scratch/$name.err")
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

# entry URI [KEY] [SUITE]: the deb-src entry expected (SUITE bookworm by default).
entry() {
  local suite=${3:-bookworm}
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main' "$1" "$suite" "$suite"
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
expect deb822 bookworm 0 "$(entry http://deb.debian.org/debian "$keyring")" ""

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
expect deb822-other bookworm 0 "$(entry http://mirror.example/debian/)" ""

# debootstrap: one-line sources.list only, and no sources.list.d at all.
put one-line sources.list "# deb http://commented.example/debian bookworm main
deb $security bookworm-security main
deb http://ftp.de.debian.org/debian bookworm main
deb-src http://ftp.de.debian.org/debian bookworm main"
expect one-line bookworm 0 "$(entry http://ftp.de.debian.org/debian)" ""

# One-line with options, in sources.list.d, beside an empty sources.list.
put one-line-options sources.list ""
put one-line-options sources.list.d/debian.list \
  "deb [arch=amd64 signed-by=$keyring] http://deb.debian.org/debian bookworm main non-free-firmware
deb [ arch=amd64 ] http://other.example/debian bookworm main"
expect one-line-options bookworm 0 "$(entry http://deb.debian.org/debian "$keyring")" ""

# Nothing but the security archive and another release: one line, no entry.
put none sources.list "deb $security bookworm-security main
deb http://deb.debian.org/debian bullseye main"
put none sources.list.d/old.sources "Types: deb
URIs: http://deb.debian.org/debian
Suites: bullseye"
expect none bookworm 1 "" \
  "install-deps: no enabled \"deb\" entry for Debian bookworm in $scratch/none/sources.list, $scratch/none/sources.list.d/*.list or $scratch/none/sources.list.d/*.sources"

# An apt directory that does not exist.
expect missing bookworm 1 "" \
  "install-deps: no enabled \"deb\" entry for Debian bookworm in $scratch/missing/sources.list, $scratch/missing/sources.list.d/*.list or $scratch/missing/sources.list.d/*.sources"

# Debian 13's container image: the entry follows the running release.
put trixie sources.list.d/debian.sources "Types: deb
URIs: http://deb.debian.org/debian
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.pgp

Types: deb
URIs: $security
Suites: trixie-security
Components: main"
expect trixie trixie 0 "$(entry http://deb.debian.org/debian /usr/share/keyrings/debian-archive-keyring.pgp trixie)" ""

# A Debian 13 debootstrap root, and a machine upgraded to 13 that still lists
# 12's archive first: only the running release's entry counts.
put trixie-root sources.list "deb http://deb.debian.org/debian trixie main"
expect trixie-root trixie 0 "$(entry http://deb.debian.org/debian "" trixie)" ""
put upgraded sources.list "deb http://old.example/debian bookworm main
deb http://new.example/debian trixie main"
expect upgraded trixie 0 "$(entry http://new.example/debian "" trixie)" ""
expect upgraded bookworm 0 "$(entry http://old.example/debian)" ""

# A release that the apt sources do not list, and an os-release that names none.
put only-bookworm sources.list "deb http://deb.debian.org/debian bookworm main"
expect only-bookworm trixie 1 "" \
  "install-deps: no enabled \"deb\" entry for Debian trixie in $scratch/only-bookworm/sources.list, $scratch/only-bookworm/sources.list.d/*.list or $scratch/only-bookworm/sources.list.d/*.sources"
expect only-bookworm "" 1 "" \
  "install-deps: no Debian release named in $scratch/only-bookworm.os-release (VERSION_CODENAME), so no archive to take oneTBB's source package from"

echo "install-deps: $passed passed, $failed failed"
((failed == 0))
