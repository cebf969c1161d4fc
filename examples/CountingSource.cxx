// A source node: emits first, first+stride, first+2*stride, ... below count,
// and then ends its stream; by default 0, 1, ..., count-1. Shard i of n
// (korvane-run --shard i/n) emits the i-th of n runs of those values, as
// even as they divide, so the shards' streams one after the other are the
// whole stream.
//
//     {"type": "CountingSource", "name": "src", "data": {"count": 1000}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IShardable.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <cstdint>

namespace KorvaneExamples {

class CountingSource : public Korvane::ISourceNode<int>,
                       public Korvane::IConfigurable,
                       public Korvane::IDescribed,
                       public Korvane::IShardable,
                       public Korvane::Aux::Logger {
  public:
    CountingSource() : Logger("CountingSource", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"count", "integer", ">= 0",
                 "emits first, first + stride, ... below count; shard I of N the I-th of N even runs of them (see "
                 "\"Beyond one machine\")"},
                {"first", "integer", ">= 0", "where to start"},
                {"stride", "integer", ">= 1", "the step"}};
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
        restart();
    }

    void set_shard(std::size_t index, std::size_t count) override
    {
        m_shard = index;
        m_shards = count;
        restart();
    }

    // Called until it returns false; the engine numbers what it emits.
    bool operator()(int& out) override
    {
        if (m_left == 0) {
            m_log->debug("CountingSource \"{}\": done", get_name());
            return false;
        }
        out = static_cast<int>(m_next);
        m_next += m_stride;
        --m_left;
        return true;
    }

  private:
    void require(bool ok, const std::string& what) const
    {
        if (!ok) {
            THROW(Korvane::ValueError() << Korvane::errmsg{"CountingSource \"" + get_name() + "\": " + what});
        }
    }

    // Values are counted as 64-bit, so that first + k * stride cannot overflow.
    void restart()
    {
        const std::int64_t all = m_count > m_first ? (std::int64_t(m_count) - m_first + m_stride - 1) / m_stride : 0;
        const std::int64_t begin = all * std::int64_t(m_shard) / std::int64_t(m_shards);
        const std::int64_t end = all * std::int64_t(m_shard + 1) / std::int64_t(m_shards);
        m_next = m_first + begin * m_stride;
        m_left = end - begin;
    }

    int m_count{10};
    int m_first{0};
    int m_stride{1};
    std::size_t m_shard{0};
    std::size_t m_shards{1};
    std::int64_t m_next{0};
    std::int64_t m_left{10};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(CountingSource, KorvaneExamples::CountingSource, Korvane::INode, Korvane::IConfigurable)
