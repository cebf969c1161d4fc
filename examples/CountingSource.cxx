// A source node: emits first, first+stride, first+2*stride, ... below count,
// and then ends its stream; by default 0, 1, ..., count-1. One shard of many
// takes first = its index and stride = the number of shards, so the shards
// together emit every value once.
//
//     {"type": "CountingSource", "name": "src", "data": {"count": 1000}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace KorvaneExamples {

class CountingSource : public Korvane::ISourceNode<int>,
                       public Korvane::IConfigurable,
                       public Korvane::IDescribed,
                       public Korvane::Aux::Logger {
  public:
    CountingSource() : Logger("CountingSource", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"count", "integer", ">= 0", "emits first, first + stride, ... below count"},
                {"first", "integer", ">= 0", "the first value: one shard's index when several split the stream"},
                {"stride", "integer", ">= 1", "the step between values: the number of shards"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["count"] = m_count;
        cfg["first"] = m_first;
        cfg["stride"] = m_stride;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_count = Korvane::get<int>(cfg, "count", m_count);
        m_first = Korvane::get<int>(cfg, "first", m_first);
        m_stride = Korvane::get<int>(cfg, "stride", m_stride);
        require(m_count >= 0, "\"count\" must be >= 0, got " + std::to_string(m_count));
        require(m_first >= 0, "\"first\" must be >= 0, got " + std::to_string(m_first));
        require(m_stride >= 1, "\"stride\" must be >= 1, got " + std::to_string(m_stride));
        m_next = m_first;
    }

    // Called until it returns false; the engine numbers what it emits.
    bool operator()(int& out) override
    {
        if (m_next >= m_count) {
            m_log->debug("CountingSource \"{}\": done", get_name());
            return false;
        }
        out = m_next;
        // No overflow past count: stop at it instead.
        m_next = m_count - m_next > m_stride ? m_next + m_stride : m_count;
        return true;
    }

  private:
    void require(bool ok, const std::string& what) const
    {
        if (!ok) {
            THROW(Korvane::ValueError() << Korvane::errmsg{"CountingSource \"" + get_name() + "\": " + what});
        }
    }

    int m_count{10};
    int m_first{0};
    int m_stride{1};
    int m_next{0};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(CountingSource, KorvaneExamples::CountingSource, Korvane::INode, Korvane::IConfigurable)
