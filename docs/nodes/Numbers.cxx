// A source: 0, 1, ... below "count", one value per call.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace Guide {

class Numbers : public Korvane::ISourceNode<int>,
                public Korvane::IConfigurable,
                public Korvane::IDescribed,
                public Korvane::Aux::Logger {
  public:
    Numbers() : Logger("Numbers", "guide") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["count"] = m_count;
        return cfg;
    }

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"count", "integer", ">= 0", "emits 0, 1, ... below count"}};
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_count = Korvane::get<int>(cfg, "count", m_count);
        if (m_count < 0) {
            // One line that names the node and the key; the runner adds the entry.
            THROW(Korvane::ValueError() << Korvane::errmsg{
                      "Numbers \"" + get_name() + "\": \"count\" must be >= 0, got " + std::to_string(m_count)});
        }
        m_next = 0;
    }

    // false ends the stream; the engine calls again only after a true.
    bool operator()(int& out) override
    {
        if (m_next >= m_count) {
            return false;
        }
        out = m_next++;
        return true;
    }

  private:
    int m_count{10};
    int m_next{0};
};

}  // namespace Guide

KORVANE_FACTORY(Numbers, Guide::Numbers, Korvane::INode, Korvane::IConfigurable)
