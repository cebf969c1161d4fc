#!/usr/bin/env bash
# The node interfaces stay light: none of them pulls in Boost.Exception's
# error information or Boost.Stacktrace (some 500 headers, most of a node
# file's compile time), which only a file that throws needs (Exceptions.h).
# boost/exception/exception.hpp, the small base that boost::any's throw
# uses, is not that.
#   light_headers.sh CXX IFACE_INC UTIL_INC
set -u
cxx=$1
failed=0
for header in "$2"/KorvaneIface/I*Node.h "$2"/KorvaneIface/PayloadCast.h; do
  name=KorvaneIface/$(basename "$header")
  if ! included=$(echo "#include \"$name\"" | "$cxx" -std=c++17 -I"$2" -I"$3" -H -fsyntax-only -x c++ - 2>&1); then
    echo "$name does not compile on its own:"
    grep -v '^\.' <<<"$included"
    failed=1
    continue
  fi
  heavy=$(grep -E '^\.+ .*boost/(exception/|stacktrace)' <<<"$included" | grep -v 'boost/exception/exception\.hpp$' |
    head -n 3)
  if [[ -n $heavy ]]; then
    echo "$name includes Boost.Exception or Boost.Stacktrace, first:"
    echo "$heavy"
    failed=1
  fi
done
exit $failed
