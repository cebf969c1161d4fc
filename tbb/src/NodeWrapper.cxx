#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneIface/INamed.h"
#include "KorvaneUtil/Type.h"

#include <cmath>
#include <cstdio>

using namespace KorvaneTbb;

std::string NodeInfo::instance_name() const
{
    if (auto named = std::dynamic_pointer_cast<Korvane::INamed>(m_inode)) {
        return named->get_name();
    }
    return "(unknown)";
}

std::string KorvaneTbb::one_line(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
        }
    }
    return out;
}

SummaryFigures KorvaneTbb::summary_figures(const NodeInfo& info)
{
    const double total = std::trunc(info.runtime().count() * 1000);
    const double max = std::trunc(info.max_runtime().count() * 1000);
    const std::size_t calls = info.calls();
    return {total, calls ? total / static_cast<double>(calls) : 0, max};
}

std::ostream& KorvaneTbb::operator<<(std::ostream& os, const NodeInfo& info)
{
    const SummaryFigures ms = summary_figures(info);
    os << Korvane::demangle(info.inode()->type_name()) << " \"" << one_line(info.instance_name())
       << "\" calls=" << info.calls() << " time=" << ms.total_ms << " mean=" << ms.mean_ms << " max=" << ms.max_ms << " [ms]";
    return os;
}

void KorvaneTbb::report(const std::string& line) { std::fputs(line.c_str(), stderr); }

namespace {

const seq_node* sequencer_at(NodeWrapper& node, std::size_t port)
{
    const auto ports = node.sender_ports();
    return port < ports.size() ? dynamic_cast<const seq_node*>(ports[port]) : nullptr;
}

}  // namespace

std::size_t NodeWrapper::released(std::size_t port)
{
    const seq_node* seq = sequencer_at(*this, port);
    return seq ? seq->released() : 0;
}

std::size_t NodeWrapper::held(std::size_t port)
{
    const seq_node* seq = sequencer_at(*this, port);
    return seq ? seq->held() : 0;
}
