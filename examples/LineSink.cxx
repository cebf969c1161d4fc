// A sink node that writes each payload it gets to the file `path` as it
// came, so lines that a LineSource read go out whole and in order. A write
// that fails stops the run with an error naming the file; finalize closes
// the file and says whether the last of it reached the disk.
//
//     {"type": "LineSink", "name": "out", "data": {"path": "lines.txt"}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace KorvaneExamples {

class LineSink : public Korvane::ISinkNode<std::string>,
                 public Korvane::IConfigurable,
                 public Korvane::ITerminal,
                 public Korvane::Aux::Logger {
  public:
    LineSink() : Logger("LineSink", "examples") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["path"] = m_path;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_path = Korvane::get<std::string>(cfg, "path", m_path);
        open();
    }

    // The engine calls a sink one payload at a time, so no lock is needed.
    bool operator()(const std::string& in) override
    {
        if (!m_out.is_open()) {
            open();  // made by an edge, never configured
        }
        if (!m_out.write(in.data(), static_cast<std::streamsize>(in.size()))) {
            fail();
        }
        return true;
    }

    void finalize() override
    {
        if (!m_out.is_open()) {
            return;
        }
        m_out.close();
        if (!m_out) {
            fail();
        }
    }

  private:
    [[noreturn]] void fail() const
    {
        THROW(Korvane::ValueError() << Korvane::errmsg{"LineSink \"" + get_name() + "\": cannot write " + m_path +
                                                       ": " + std::strerror(errno)});
    }

    void open()
    {
        m_out = std::ofstream(m_path, std::ios::binary | std::ios::trunc);
        if (!m_out) {
            fail();
        }
    }

    std::string m_path{"lines.txt"};
    std::ofstream m_out;
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(LineSink, KorvaneExamples::LineSink, Korvane::INode, Korvane::IConfigurable)
