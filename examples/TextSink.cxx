// A sink node: writes each value on a line of its own to the file `path`,
// through a stream that only its destructor flushes to the end. What it
// wrote is whole once the runner has destroyed it after the run.
//
//     {"type": "TextSink", "name": "out", "data": {"path": "values.txt"}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace KorvaneExamples {

class TextSink : public Korvane::ISinkNode<int>,
                 public Korvane::IConfigurable,
                 public Korvane::IDescribed,
                 public Korvane::Aux::Logger {
  public:
    TextSink() : Logger("TextSink", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"path", "string", "a file path", "write each value on a line of its own to this file"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["path"] = m_path;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        const std::string path = Korvane::get<std::string>(cfg, "path", m_path);
        if (path == m_path && m_out.is_open()) {
            return;
        }
        m_path = path;
        m_out = std::ofstream(m_path, std::ios::trunc);
        if (!m_out) {
            THROW(Korvane::ValueError() << Korvane::errmsg{"TextSink \"" + get_name() + "\": \"path\": cannot write " +
                                                           m_path + ": " + std::strerror(errno)});
        }
    }

    // The engine calls a sink one value at a time, so no lock is needed.
    bool operator()(const int& in) override
    {
        if (!m_out.is_open()) {
            m_out.open(m_path, std::ios::trunc);  // made by an edge, never configured
        }
        m_out << in << '\n';
        return static_cast<bool>(m_out);
    }

  private:
    std::string m_path{"values.txt"};
    std::ofstream m_out;
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(TextSink, KorvaneExamples::TextSink, Korvane::INode, Korvane::IConfigurable)
