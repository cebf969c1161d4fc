// The command line of korvane-run, read into one plain struct. Bad usage is
// a UsageError, which the runner reports apart from failures of the job.
#ifndef KORVANEAPPS_OPTIONS_H
#define KORVANEAPPS_OPTIONS_H

#include <spdlog/common.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Korvane::Run {

struct Options {
    std::vector<std::string> plugins{"KorvaneTbb"};
    std::vector<std::string> applications;
    std::vector<std::string> files;
    spdlog::level::level_enum level{spdlog::level::info};
    // Laid over the configuration of the TbbDataFlowGraph components as their
    // "dot" and "summary_json" keys; empty: left as configured.
    std::string dot;
    std::string summary_json;
    // "svg" or "png": render every DOT file of the run; empty: none.
    std::string render;
    bool help{false};
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws UsageError naming the offending argument.
Options parse_options(int argc, const char* const argv[]);

// The text of --help.
std::string usage();

}  // namespace Korvane::Run

#endif
