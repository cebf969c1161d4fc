// What one host node did in an engine's runs, as values: the figures of its
// summary line and of its object in the JSON summary, for a host that wants
// them without reading either. They add up over every run since the node was
// wrapped, as the summary's do.
#ifndef KORVANETBB_NODESTATISTICS_H
#define KORVANETBB_NODESTATISTICS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace KorvaneTbb {

struct NodeStatistics {
    // The readable class name ("KorvaneExamples::CpuBurner") and the instance
    // name, "(unknown)" for a node that has none.
    std::string class_name;
    std::string instance;
    std::size_t calls{0};
    // The calls' total and longest time, in seconds.
    double total_s{0};
    double max_s{0};
    // Calls that returned false.
    std::size_t false_calls{0};
    // The most inputs that ever waited for the node at once.
    std::int64_t queue_high{0};
};

}  // namespace KorvaneTbb

#endif
