/*
 * Turns a wrapped node's identity and timings into text for logs, summaries and crash names. Names
 * from the node pass through one_line before they reach a line of output here, and the millisecond
 * figures come from summary_figures, so the printed line and the JSON summary agree. NodeLines
 * caps how much one node may write to stderr.
 */
#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "KorvaneIface/INamed.h"
#include "KorvaneIface/NodeName.h"
#include "KorvaneUtil/Type.h"

#include <cmath>
#include <cstdio>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

// Each thread has its own copy, so a value set on one thread is not seen by a body running on
// another.
thread_local CallClock::ticks KorvaneTbb::detail::handed_start = 0;

std::string NodeInfo::instance_name() const
{
    if (auto named = std::dynamic_pointer_cast<Korvane::INamed>(m_inode)) {
        return named->get_name();
    }
    return "(unknown)";
}

std::string NodeInfo::given_name() const { return Korvane::given_instance_name(*m_inode).value_or("(unknown)"); }

std::string KorvaneTbb::one_line(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would compare as
        // negative and be escaped instead of copied.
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
            // Room for backslash, x, two digits and the closing null: byte 0x1b becomes \x1b.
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
    // Whole milliseconds, cut and not rounded: 0.0129 s gives 12. The mean divides that cut total,
    // so 5 calls give 2.4, and no calls give 0.
    const double total = std::trunc(info.runtime().count() * 1000);
    const double max = std::trunc(info.max_runtime().count() * 1000);
    const std::size_t calls = info.calls();
    return {total, calls ? total / static_cast<double>(calls) : 0, max};
}

std::ostream& KorvaneTbb::operator<<(std::ostream& os, const NodeInfo& info)
{
    const SummaryFigures ms = summary_figures(info);
    os << Korvane::demangle(info.inode()->type_name()) << " \"" << one_line(info.instance_name())
       << "\" calls=" << info.calls() << " time=" << ms.total_ms << " mean=" << ms.mean_ms << " max=" << ms.max_ms
       << " [ms]";
    return os;
}

void KorvaneTbb::report(const std::string& line) { std::fputs(line.c_str(), stderr); }

void NodeLines::write(const char* line)
{
    // Each caller gets a different n, so exactly one sees n == shown and writes the closing
    // notice, even with concurrent writers. Relaxed order is enough as only the count matters.
    const std::size_t n = m_written.fetch_add(1, std::memory_order_relaxed);
    if (n < shown) {
        std::fputs(line, stderr);
    }
    else if (n == shown) {
        report("TbbFlow: " + (m_node ? Korvane::node_name(*m_node) : "(unknown)") + ": " + std::to_string(shown) +
               " lines written; further ones are left out, and the summary counts the calls that returned false\n");
    }
}

void NodeWrapper::set_node(INode::pointer node)
{
    // Must come before the move below, which may leave node empty.
    m_lines.set_node(node.get());
    m_info.set(std::move(node));
}

std::string KorvaneTbb::node_label(const NodeWrapper& node)
{
    return one_line(Korvane::node_name(*node.info().inode()));
}

void CallingWrapper::prepare_crash_name(const std::string& class_label, std::string instance)
{
    // The flag tells a first call with an empty instance from a repeat; m_named_as alone starts
    // out equal to it.
    if (m_crash_named && instance == m_named_as) {
        return;
    }
    // Escaping works per character, so the two halves escape apart.
    m_core.set_crash_name(instance.empty() ? class_label : class_label + ":" + one_line(instance));
    m_crash_named = true;
    m_named_as = std::move(instance);
}

std::string KorvaneTbb::port_label(const NodeWrapper& node, std::size_t port)
{
    return node_label(node) + "[" + std::to_string(port) + "]";
}
