// A sink node that writes each payload it gets to the file `path` as it
// came, so lines that a LineSource read go out whole and in order; kept only
// after a completed job (FileSink.h).
//
//     {"type": "LineSink", "name": "out", "data": {"path": "lines.txt"}}
#include "FileSink.h"

#include "KorvaneUtil/NamedFactory.h"

namespace KorvaneExamples {

inline void write_lines(std::ostream& out, const std::string& lines)
{
    out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
}

class LineSink : public FileSink<std::string, write_lines> {
  public:
    LineSink() : FileSink("LineSink", "lines.txt", "write each message as it came") {}
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(LineSink, KorvaneExamples::LineSink, Korvane::INode, Korvane::IConfigurable)
