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

std::ostream& KorvaneTbb::operator<<(std::ostream& os, const NodeInfo& info)
{
    const double total = std::trunc(info.runtime().count() * 1000);
    const double max = std::trunc(info.max_runtime().count() * 1000);
    const std::size_t calls = info.calls();
    const double mean = calls ? total / static_cast<double>(calls) : 0;
    os << Korvane::demangle(info.inode()->type_name()) << " \"" << info.instance_name() << "\" calls=" << calls
       << " time=" << total << " mean=" << mean << " max=" << max << " [ms]";
    return os;
}

void KorvaneTbb::report(const std::string& line) { std::fputs(line.c_str(), stderr); }
