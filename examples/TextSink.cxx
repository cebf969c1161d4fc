// A sink node: writes each value on a line of its own to the file `path`,
// kept only after a completed job (FileSink.h).
//
//     {"type": "TextSink", "name": "out", "data": {"path": "values.txt"}}
#include "FileSink.h"

#include "KorvaneUtil/NamedFactory.h"

namespace KorvaneExamples {

inline void write_value(std::ostream& out, const int& value) { out << value << '\n'; }

class TextSink : public FileSink<int, write_value> {
  public:
    TextSink() : FileSink("TextSink", "values.txt", "write each value on a line of its own") {}
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(TextSink, KorvaneExamples::TextSink, Korvane::INode, Korvane::IConfigurable)
