# korvane-run's manual page, made from its --help text so that the two never
# differ. The help's shape is the input format: the usage lines, a paragraph,
# options (a term, then its text after two or more blanks, continued on
# deeper-indented lines), and paragraphs or lists headed "Word:" that become
# sections of their own.
#
#   korvane-run --help | awk -v version=0.1.0 -f help-to-man.awk > korvane-run.1

function roff(text) {
  gsub(/\\/, "\\e", text)
  gsub(/-/, "\\-", text)
  sub(/^[.']/, "\\\\&&", text)
  return text
}

function section(name) {
  printf ".SH %s\n", toupper(name)
}

BEGIN {
  print ".TH KORVANE-RUN 1 \"\" \"korvane-run " version "\" \"User Commands\""
  print ".SH NAME"
  print "korvane-run \\- run a graph of Korvane nodes on oneTBB's flow graph"
  print ".SH SYNOPSIS"
  part = "synopsis"
}

part == "synopsis" && /^ *$/ { part = "description"; section("description"); next }
part == "synopsis" {
  sub(/^usage: */, ""); sub(/^ +/, "")
  if (NR > 1) print ".br"
  print roff($0)
  next
}

# A term line of an option or list: the term, then its text from column 27
# (a term too long for that has its text on the next lines).
/^  [^ ]/ || /^      --/ {
  if (part == "description") { part = "options"; section("options") }
  term = $0; text = ""
  if (substr($0, 26, 1) == " ") {
    term = substr($0, 1, 25)
    text = substr($0, 27)
  }
  sub(/^ +/, "", term); sub(/ +$/, "", term)
  print ".TP"
  print "\\fB" roff(term) "\\fR"
  if (text != "") print roff(text)
  next
}
/^                    / { sub(/^ +/, ""); print roff($0); next }
/^ *$/ { paragraph = 1; next }
/^[A-Z][a-z ]*:/ {
  name = $0; sub(/:.*/, "", name)
  section(name)
  rest = $0; sub(/^[^:]*: */, "", rest)
  if (rest != "") print roff(rest)
  paragraph = 0
  next
}
{
  if (paragraph) print ".PP"
  paragraph = 0
  print roff($0)
}
