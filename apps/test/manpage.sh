#!/usr/bin/env bash
# The manual page renders without a warning and has every option of --help.
#   manpage.sh KORVANE_RUN MAN_PAGE
set -u
run=$1
page=$2
failed=0
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if [[ -n $warnings ]]; then
  echo "groff: $warnings"
  failed=1
fi
# Plain text: no SGR escapes (groff 1.23 writes them by default) and no overstrike.
text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
for option in $("$run" --help | grep -E '^  -|^      --' | sed -E 's/^ +//; s/  .*//' | grep -oE -- '--?[a-zA-Z][a-z-]*'); do
  if ! grep -q -- "$option" <<<"$text"; then
    echo "the manual page lacks $option"
    failed=1
  fi
done
for section in EXAMPLES FILES ENVIRONMENT "SEE ALSO"; do
  if ! grep -qx "$section" <<<"$text"; then
    echo "the manual page lacks the section $section"
    failed=1
  fi
done
exit $failed
