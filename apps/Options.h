// The command line of korvane-run, read into one plain struct. Bad usage is
// a UsageError, which the runner reports apart from failures of the job.
#ifndef KORVANEAPPS_OPTIONS_H
#define KORVANEAPPS_OPTIONS_H

#include "Override.h"
#include "Shard.h"

#include "KorvaneUtil/Configuration.h"

#include <spdlog/common.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Korvane::Run {

// What the run does: the job, or one of the answers that need no file.
enum class Mode { run, help, version, list, describe, merge };

struct Options {
    Mode mode{Mode::run};
    std::vector<std::string> plugins{"KorvaneTbb"};
    std::vector<std::string> applications;
    std::vector<std::string> files;
    // Unset: SPDLOG_LEVEL decides, else info.
    std::optional<spdlog::level::level_enum> level;
    // Laid over the configuration of the TbbDataFlowGraph components as their
    // "dot", "summary_json", "trace", "max_threads", "max_in_flight" and "fail_on_false" keys;
    // empty: left as configured.
    std::string dot;
    std::string summary_json;
    std::string trace;
    std::optional<int> threads;
    std::optional<int> max_in_flight;
    bool fail_on_false{false};
    // --set values, in the order given; a later one for the same key wins.
    std::vector<Override> overrides;
    // An unknown configuration key is an error rather than a warning.
    bool strict{false};
    // A --set for a node instance that no entry and no edge names is a
    // warning rather than an error.
    bool allow_unknown_set{false};
    // An edge naming a node instance that no entry configures, while entries
    // configure others of its type, is a warning rather than an error.
    bool allow_unconfigured{false};
    // Configuration files larger than this are refused before they are read.
    std::uintmax_t max_config_bytes{max_configuration_bytes};
    // "svg" or "png": render every DOT file of the run; empty: none.
    std::string render;
    // --progress or --no-progress; unset: shown when standard error is a
    // terminal and the log level is info or finer.
    std::optional<bool> progress;
    // The type that --describe names.
    std::string describe;
    // --shard I/N; unset: shard 0 of 1.
    Shard shard;
    // The directory of the shards' JSON summaries that --merge reads.
    std::string merge;
    // --merge checks the outputs' sizes only, not their digests.
    bool quick{false};
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws UsageError naming the offending argument.
Options parse_options(int argc, char* argv[]);

// The level of a name as -L takes it, in any case ("Debug"); unset if none.
std::optional<spdlog::level::level_enum> level_named(std::string text);

// The text of --help.
std::string usage();

// The exit statuses, as --help lists them.
constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_usage = 2;
// An interrupted run exits with 128 + the signal's number: 130 for SIGINT,
// 143 for SIGTERM, 129 for SIGHUP.
constexpr int exit_signal_base = 128;

}  // namespace Korvane::Run

#endif
