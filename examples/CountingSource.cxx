// A source node: emits 0, 1, ..., count-1 and then ends its stream.
//
//     {"type": "CountingSource", "name": "src", "data": {"count": 1000}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace KorvaneExamples {

class CountingSource : public Korvane::ISourceNode<int>, public Korvane::IConfigurable, public Korvane::Aux::Logger {
  public:
    CountingSource() : Logger("CountingSource", "examples") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["count"] = m_count;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_count = Korvane::get<int>(cfg, "count", m_count);
        if (m_count < 0) {
            THROW(Korvane::ValueError() << Korvane::errmsg{"CountingSource \"" + get_name() +
                                                           "\": \"count\" must be >= 0, got " +
                                                           std::to_string(m_count)});
        }
        m_next = 0;
    }

    // Called until it returns false; the engine numbers what it emits.
    bool operator()(int& out) override
    {
        if (m_next >= m_count) {
            m_log->debug("CountingSource \"{}\": done after {} values", get_name(), m_count);
            return false;
        }
        out = m_next++;
        return true;
    }

  private:
    int m_count{10};
    int m_next{0};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(CountingSource, KorvaneExamples::CountingSource, Korvane::INode, Korvane::IConfigurable)
