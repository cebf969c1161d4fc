/*
 * Turns argv into an Options struct, or throws UsageError at the first argument it cannot accept.
 * A getopt_long loop drives the parsing: a table maps each long name to a letter or a number, and
 * one switch stores the value, passing it first through a small parser where it has a form to
 * check. What getopt refuses is turned into a message by helpers that look the argument up in the
 * same table. Rules that involve several options are checked after the loop, when the final mode
 * is known. The parsing relies on getopt's global variables, so two calls must not overlap.
 */
#include "Options.h"
#include "Nearest.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

using namespace Korvane::Run;

namespace {

// The names are in lower case because level_named lowers its text before comparing; an entry with
// a capital letter here would not match any input.
const std::pair<const char*, spdlog::level::level_enum> levels[] = {
    {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
    {"warn", spdlog::level::warn},   {"error", spdlog::level::err},   {"critical", spdlog::level::critical},
    {"off", spdlog::level::off},
};

// Used for the error message only, and written by hand: a level added to the table above must be
// added here and in usage() as well.
const std::string level_names = "trace, debug, info, warn, error, critical, off";

}  // namespace

// Takes the text by value so that it can be lowered in place without touching the caller's string.
// The whole name must match after that: "WARN" gives warn, while "warning" and "" give an unset
// result.
std::optional<spdlog::level::level_enum> Korvane::Run::level_named(std::string text)
{
    for (auto& c : text) {
        // The inner cast matters where char is signed: tolower is undefined for a negative value
        // other than EOF, which a byte above 127 would become.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& [name, level] : levels) {
        if (text == name) {
            return level;
        }
    }
    return std::nullopt;
}

namespace {

// The strict form of level_named for -L: an unset result becomes a UsageError. The message quotes
// the text as the user typed it, since level_named lowered only its own copy.
spdlog::level::level_enum parse_level(const std::string& text)
{
    if (const auto level = level_named(text)) {
        return *level;
    }
    throw UsageError("unknown log level \"" + text + "\" (" + level_names + ")");
}

// A whole number >= 0 for `option`, where 0 means no limit.
int parse_limit(const std::string& option, const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test, because strtol then leaves `end` on the terminator just as it
    // does after a whole number. "12x" stops at the x and "abc" at its first letter, so both fail
    // on *end. The comparison with int's maximum matters where long is wider: 3000000000 fits a
    // 64-bit long, but the cast below would change it.
    if (text.empty() || *end != '\0' || errno != 0 || n < 0 || n > std::numeric_limits<int>::max()) {
        throw UsageError(option + " takes a whole number >= 0 (0: no limit), not \"" + text + "\"");
    }
    return static_cast<int>(n);
}

// A size in bytes, with an optional binary suffix: 1048576, 1024K, 64M, 2G.
std::uintmax_t parse_bytes(const std::string& text)
{
    // Cleared for the same reason as in parse_limit: only an overflow in this very call may count.
    errno = 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    const std::string suffix(end);
    // The shift is the power of two of the unit, and -1 marks a suffix that is not known. Only the
    // single capital letters count, so "64k" and "64MB" are refused.
    const int shift = suffix.empty() ? 0 : suffix == "K" ? 10 : suffix == "M" ? 20 : suffix == "G" ? 30 : -1;
    // The first character must be a digit because strtoull also takes spaces and a sign, and would
    // turn "-1" into a huge positive number. The order of the tests matters: shift < 0 has to come
    // before the last one, as shifting by a negative count is undefined. That last test finds an
    // overflow before it happens: with 64 bits, G allows n up to 17179869183.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || errno != 0 || shift < 0 || n == 0 ||
        n > (std::numeric_limits<std::uintmax_t>::max() >> shift)) {
        throw UsageError("--max-config-bytes takes a size above 0 in bytes, or with K, M or G, not \"" + text + "\"");
    }
    // No bits are lost here, thanks to the range test above: "64M" is 64 << 20 = 67108864, and
    // "1024K" is 1024 << 10 = 1048576.
    return std::uintmax_t(n) << shift;
}

// Long options without a short form.
enum : int {
    // Starts above every value an unsigned char can hold, so that these codes cannot collide with
    // the letters of the short options or with the '?' and ':' that getopt_long returns for
    // errors.
    opt_dot = 256,
    opt_summary_json,
    opt_render,
    opt_threads,
    opt_set,
    opt_strict,
    opt_list,
    opt_describe,
    opt_version,
    opt_max_config_bytes,
    opt_trace,
    opt_progress,
    opt_no_progress,
    opt_max_in_flight,
    opt_allow_unknown_set,
    opt_allow_unconfigured,
    opt_shard,
    opt_merge,
    opt_quick,
    opt_fail_on_false
};

// As the third member is null, getopt_long returns the fourth, so a long option with a short form
// reaches the same case as its letter. The entry of nulls must stay last: both getopt_long and the
// loop in unknown_long stop there. A new option needs an entry here, a case in parse_options and a
// line in usage().
const option long_options[] = {
    {"plugin", required_argument, nullptr, 'p'},
    {"app", required_argument, nullptr, 'a'},
    {"level", required_argument, nullptr, 'L'},
    {"help", no_argument, nullptr, 'h'},
    {"dot", required_argument, nullptr, opt_dot},
    {"summary-json", required_argument, nullptr, opt_summary_json},
    {"trace", required_argument, nullptr, opt_trace},
    {"progress", no_argument, nullptr, opt_progress},
    {"no-progress", no_argument, nullptr, opt_no_progress},
    {"render", required_argument, nullptr, opt_render},
    {"threads", required_argument, nullptr, opt_threads},
    {"max-in-flight", required_argument, nullptr, opt_max_in_flight},
    {"fail-on-false", no_argument, nullptr, opt_fail_on_false},
    {"set", required_argument, nullptr, opt_set},
    {"strict", no_argument, nullptr, opt_strict},
    {"allow-unknown-set", no_argument, nullptr, opt_allow_unknown_set},
    {"allow-unconfigured", no_argument, nullptr, opt_allow_unconfigured},
    {"list", no_argument, nullptr, opt_list},
    {"describe", required_argument, nullptr, opt_describe},
    {"version", no_argument, nullptr, opt_version},
    {"max-config-bytes", required_argument, nullptr, opt_max_config_bytes},
    {"shard", required_argument, nullptr, opt_shard},
    {"merge", required_argument, nullptr, opt_merge},
    {"quick", no_argument, nullptr, opt_quick},
    {nullptr, 0, nullptr, 0},
};

// The argument getopt stopped at, as the user typed it.
std::string offending(int argc, char* argv[])
{
    // After a long option getopt has already moved optind one past it, hence the step back. Index
    // 0 is the program's name and is not reported as an argument.
    const int at = optind - 1;
    return at > 0 && at < argc ? argv[at] : "";
}

// getopt takes any unique prefix of a long option; for one it refused, say
// which options it could have been, or the nearest one.
std::string unknown_long(const std::string& arg)
{
    // Expects `arg` to begin with "--", which the caller has checked. For "--thred=4" the '=' is
    // at 7, so five characters are taken: "thred". Without a '=' the count is npos - 2, still far
    // beyond the end, and substr takes the rest.
    const std::string typed = arg.substr(2, arg.find('=') - 2);
    std::vector<std::string> matches;
    std::vector<std::string> all;
    for (const option* o = long_options; o->name; ++o) {
        all.push_back(o->name);
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        if (std::string(o->name).rfind(typed, 0) == 0) {
            matches.push_back("--" + std::string(o->name));
        }
    }
    // "--l" could be --level or --list, and the message names both in table order. A prefix with a
    // single match does not count as ambiguous, since getopt would have accepted it.
    if (matches.size() > 1) {
        std::string list;
        for (const auto& m : matches) {
            list += (list.empty() ? "" : ", ") + m;
        }
        return "option --" + typed + " is ambiguous: " + list;
    }
    // `all` holds the bare names, without dashes, to compare like with like: "sumary-json" is one
    // edit away from "summary-json".
    return "unknown option --" + typed + " (nearest: --" + nearest(typed, all) + ")";
}

}  // namespace

// Fixed text, joined from adjacent literals, so each line needs its own \n. Nothing in it is
// derived: option names, levels, defaults such as 16M and the exit statuses must be kept in step
// by hand with the table, the Options defaults and the exit constants.
std::string Korvane::Run::usage()
{
    return "usage: korvane-run [options] [--] CONFIG.json...\n"
           "       korvane-run [-p PLUGIN]... --list | --describe TYPE\n"
           "       korvane-run --merge DIR [--quick]\n"
           "\n"
           "Configures the components listed in each CONFIG.json (a JSON array of\n"
           "{\"type\": CLASS, \"name\": INSTANCE, \"data\": {...}} entries), each once with\n"
           "its entries laid over each other: every component that is not an\n"
           "application first, in file order, then the applications. Then it runs the\n"
           "applications, and finalizes and destroys every component it made.\n"
           "\n"
           "  -p, --plugin NAME|PATH  load libNAME.so as well as libKorvaneTbb.so, or the file\n"
           "                          at PATH when it holds a \"/\" or ends in .so (repeatable)\n"
           "  -a, --app CLASS[:NAME]  run this application (repeatable; default TbbFlow)\n"
           "  -L, --level LEVEL       log level: trace, debug, info, warn, error, critical, off\n"
           "                          (default: SPDLOG_LEVEL if set, else info; debug and trace\n"
           "                          also print the throw site and the full error report)\n"
           "      --set TYPE[:NAME].KEY=JSON\n"
           "                          set one configuration value over the files' (repeatable);\n"
           "                          a node instance that no entry or edge names is an error\n"
           "      --allow-unknown-set a --set for a node instance that nothing names is a\n"
           "                          warning (it is not made)\n"
           "      --allow-unconfigured\n"
           "                          an edge naming a node instance that no entry configures,\n"
           "                          while entries configure others of its type, is a warning\n"
           "                          (it runs with its default configuration)\n"
           "      --threads N         set max_threads of every TbbDataFlowGraph (0: no limit)\n"
           "      --max-in-flight N   set max_in_flight of every TbbDataFlowGraph: at most N\n"
           "                          messages of each source in the graph (0: no limit)\n"
           "      --fail-on-false     set fail_on_false of every TbbDataFlowGraph: a run in which\n"
           "                          a node's call returned false ends with an error\n"
           "      --dot FILE          write the graph with its timings in Graphviz DOT to FILE\n"
           "      --summary-json FILE write the per-node summary as JSON to FILE\n"
           "      --trace FILE        write every host call to FILE as a Chrome trace (Perfetto,\n"
           "                          chrome://tracing)\n"
           "                          (--threads, --max-in-flight, --dot, --summary-json and\n"
           "                          --trace set the keys of every TbbDataFlowGraph; with\n"
           "                          several engines, FILE gets each one's name: g.NAME.dot)\n"
           "      --progress          show one line of progress, updated every second (default\n"
           "                          when standard error is a terminal and the level is info\n"
           "                          or finer)\n"
           "      --no-progress       never show it\n"
           "      --shard I/N         run part I of N (0 <= I < N): every shardable source\n"
           "                          takes its part, and {shard} and {shards} in the\n"
           "                          configuration's strings and the file options become\n"
           "                          I (with the digits of N - 1: 05 of 16) and N\n"
           "      --render svg|png    render each DOT file of the run beside it with Graphviz's dot\n"
           "      --strict            an unknown configuration key is an error, not a warning\n"
           "      --max-config-bytes N\n"
           "                          refuse a configuration file larger than N bytes (K, M, G:\n"
           "                          KiB, MiB, GiB; default 16M)\n"
           "      --list              list every registered type: category, ports, port types\n"
           "      --describe TYPE     print the keys of TYPE: type, default, range, meaning\n"
           "      --merge DIR         check the shards' JSON summaries in DIR: list the shards\n"
           "                          missing, failed or interrupted and the array to rerun,\n"
           "                          and every output not whole or not of this run, else\n"
           "                          print the merged summary as JSON\n"
           "      --quick             with --merge: check the outputs' sizes, not their digests\n"
           "      --version           print the version\n"
           "  -h, --help              print this help\n"
           "\n"
           "Options take their value as --opt VALUE or --opt=VALUE; \"--\" ends the options.\n"
           "A long option may be cut short while it stays unique. A CONFIG.json of \"-\" is\n"
           "standard input. Configuration files are strict JSON: no comments, no trailing\n"
           "commas.\n"
           "\n"
           "Examples:\n"
           "  korvane-run -p KorvaneExamples examples/pipeline.json\n"
           "                          run the example pipeline, whose nodes libKorvaneExamples.so\n"
           "                          registers\n"
           "  korvane-run -p MyNodes base.json site.json --set 'Csv:in.path=\"d.csv\"'\n"
           "                          lay site.json's entries over base.json's, and one value\n"
           "                          over both\n"
           "  korvane-run -p MyNodes --describe Csv\n"
           "                          print the keys that the node type Csv takes\n"
           "  korvane-run -p MyNodes job.json --shard 3/8 --summary-json s.{shard}.json\n"
           "                          run part 3 of 8; korvane-run --merge . checks the parts\n"
           "\n"
           "Files:\n"
           "  libNAME.so              the plugin of -p NAME: from the directory that holds\n"
           "                          libKorvaneUtil.so, then each of KORVANE_PLUGIN_PATH, then\n"
           "                          the dynamic linker's search\n"
           "  libKorvaneTbb.so        the engine, a plugin found so and loaded before any -p\n"
           "\n"
           "Environment:\n"
           "  KORVANE_PLUGIN_PATH     colon-separated directories searched for plugins after\n"
           "                          the one that holds libKorvaneUtil.so\n"
           "  SPDLOG_LEVEL            log level when -L is not given (\"debug\", \"info,factory=off\")\n"
           "  NO_COLOR                when set and not empty, the log is never in colour\n"
           "\n"
           "Signals: SIGINT, SIGTERM or SIGHUP, or a batch system's warning (SIGUSR1,\n"
           "SIGUSR2, SIGXCPU, SIGQUIT, SIGALRM) stops the run, writes the reports of what\n"
           "ran and exits; a second one ends it at once, leaving no report half written.\n"
           "One during set-up ends the job there: no run starts, no report is written\n"
           "(the JSON summary keeps the record that the job began, \"unfinished\").\n"
           "A crash in a node's call (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes one\n"
           "line naming the node and the message, and ends korvane-run by that signal.\n"
           "\n"
           "Exit status: 0 success, 1 the job failed (one \"korvane-run: error:\" line says\n"
           "why; for --merge: a shard is missing, failed or interrupted, or the summaries\n"
           "differ, or an output is not whole or not this run's), 2 bad usage, 130\n"
           "interrupted by SIGINT, 143 by SIGTERM, 129 by SIGHUP, 128 + N by signal N.\n"
           "\n"
           "See also: korvane-trace-picture --help, dot(1) and neato(1) of Graphviz (for\n"
           "--render and the trace picture), and the README.md and docs/ of KorvaneTbb.\n";
}

// Works from left to right. Plugins, applications, overrides and files add up, a second --shard is
// refused, and for the other options that take a value the last one wins. The mode too is the last
// one named: "--help --list" lists. A --help does not excuse a later bad argument, which still
// throws.
Options Korvane::Run::parse_options(int argc, char* argv[])
{
    Options opts;
    // Options may follow the file names, as GNU programs allow; the leading
    // ':' makes getopt report a missing value apart from an unknown option.
    const char* const short_options = ":p:a:L:h";
    // Starts the scan at the first argument, whatever an earlier use of getopt left behind. With
    // opterr at 0 getopt prints nothing itself, so that bad usage is reported through UsageError
    // alone.
    optind = 1;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1;) {
        // optarg is null for an option without a value, and a std::string must not be built from a
        // null pointer.
        const std::string value = optarg ? optarg : "";
        switch (c) {
        case 'h': opts.mode = Mode::help; break;
        // Added after the "KorvaneTbb" that the list starts with, so -p extends the default and
        // does not replace it.
        case 'p': opts.plugins.push_back(value); break;
        case 'a': opts.applications.push_back(value); break;
        case 'L': opts.level = parse_level(value); break;
        case opt_dot: opts.dot = value; break;
        case opt_summary_json: opts.summary_json = value; break;
        case opt_trace: opts.trace = value; break;
        // Sets an optional, so that "not given" stays distinct from --no-progress and can still be
        // decided from the terminal and the log level.
        case opt_progress: opts.progress = true; break;
        case opt_no_progress: opts.progress = false; break;
        // A 0 is stored as a value and so overrides the configuration with "no limit"; only an
        // absent option leaves the configured one alone.
        case opt_threads: opts.threads = parse_limit("--threads", value); break;
        case opt_max_in_flight: opts.max_in_flight = parse_limit("--max-in-flight", value); break;
        case opt_fail_on_false: opts.fail_on_false = true; break;
        case opt_strict: opts.strict = true; break;
        case opt_allow_unknown_set: opts.allow_unknown_set = true; break;
        case opt_allow_unconfigured: opts.allow_unconfigured = true; break;
        case opt_max_config_bytes: opts.max_config_bytes = parse_bytes(value); break;
        case opt_list: opts.mode = Mode::list; break;
        case opt_version: opts.mode = Mode::version; break;
        case opt_merge:
            opts.mode = Mode::merge;
            opts.merge = value;
            break;
        case opt_quick: opts.quick = true; break;
        case opt_shard:
            // The last one would silently win, and the shard run be another than meant.
            if (opts.shard.given) {
                throw UsageError("--shard is given twice (" + shard_text(opts.shard) + " and " + value +
                                 "): a process runs one shard");
            }
            // The parser reports bad text as std::invalid_argument. It is rethrown as UsageError
            // with the same message, so that it counts as bad usage and not as a failure of the
            // job.
            try {
                opts.shard = parse_shard(value);
            }
            catch (const std::invalid_argument& e) {
                throw UsageError(e.what());
            }
            break;
        case opt_describe:
            opts.mode = Mode::describe;
            opts.describe = value;
            break;
        // Appended in the order given, which must be kept because a later value for the same key
        // wins. Bad text becomes a UsageError, as for --shard.
        case opt_set: try { opts.overrides.push_back(parse_override(value));
            }
            catch (const std::invalid_argument& e) {
                throw UsageError(e.what());
            }
            break;
        case opt_render:
            // Compared exactly, so "SVG" is refused. Checking here reports a wrong format before
            // any work is done.
            if (value != "svg" && value != "png") {
                throw UsageError("--render takes svg or png, not \"" + value + "\"");
            }
            opts.render = value;
            break;
        // Reached only when the option is the last argument: otherwise getopt takes whatever
        // follows as the value, even a word that begins with a dash.
        case ':': throw UsageError("option " + offending(argc, argv) + " needs a value");
        default: {
            const std::string arg = offending(argc, argv);
            // For "--strict=1" the text up to the '=' is reported as taking no value; for a long
            // name that getopt does not know, or finds ambiguous, optopt is 0 and unknown_long
            // writes the message.
            if (arg.rfind("--", 0) == 0) {
                // getopt names the option in optopt when it took no value but got one.
                throw UsageError(optopt ? "option " + arg.substr(0, arg.find('=')) + " takes no value"
                                        : unknown_long(arg));
            }
            // A short option inside a cluster ("-xp") is reported by itself.
            throw UsageError("unknown option -" + std::string(1, static_cast<char>(optopt)));
        }
        }
    }
    // By now GNU getopt has moved the options to the front of argv, and optind is at the first of
    // the rest, still in the order typed: "a.json --strict b.json" leaves a.json, then b.json. A
    // lone "-" is not an option to getopt and arrives here as a file.
    for (int i = optind; i < argc; ++i) {
        opts.files.emplace_back(argv[i]);
    }
    // Done after the loop and not as a default in Options, so that a first -a replaces TbbFlow
    // instead of adding to it.
    if (opts.applications.empty()) {
        opts.applications.push_back("TbbFlow");
    }
    // This and the checks below have to wait for the end of the loop, as options and files may
    // come in any order and a later option can still change the mode.
    if (!opts.files.empty() && opts.mode == Mode::merge) {
        throw UsageError("--merge reads the summaries in its directory and takes no configuration file");
    }
    // Judged by the final mode: "--quick --merge DIR" passes, while "--merge DIR --quick --list"
    // is refused because --list came last.
    if (opts.quick && opts.mode != Mode::merge) {
        throw UsageError("--quick goes with --merge DIR");
    }
    // Only a run needs a file. The other modes do without, and --help and --version pass over
    // files that are given.
    if (opts.files.empty() && opts.mode == Mode::run) {
        throw UsageError("no configuration file given");
    }
    // They answer from the plugins alone; a file given to them would be
    // silently left unread.
    if (!opts.files.empty() && (opts.mode == Mode::list || opts.mode == Mode::describe)) {
        // One file is enough for the message, so the first is named. The std::string is needed
        // because two plain character pointers cannot be added.
        throw UsageError(std::string(opts.mode == Mode::list ? "--list" : "--describe") +
                         " reads no configuration file, but got " + opts.files.front());
    }
    return opts;
}
