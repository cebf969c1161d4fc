#include "Options.h"

#include <utility>

using namespace Korvane::Run;

namespace {

const std::pair<const char*, spdlog::level::level_enum> levels[] = {
    {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug},       {"info", spdlog::level::info},
    {"warn", spdlog::level::warn},   {"error", spdlog::level::err},         {"critical", spdlog::level::critical},
    {"off", spdlog::level::off},
};

spdlog::level::level_enum parse_level(const std::string& text)
{
    for (const auto& [name, level] : levels) {
        if (text == name) {
            return level;
        }
    }
    throw UsageError("unknown log level \"" + text + "\" (trace, debug, info, warn, error, critical, off)");
}

}  // namespace

std::string Korvane::Run::usage()
{
    return "usage: korvane-run [options] CONFIG.json...\n"
           "\n"
           "Configures the components listed in each CONFIG.json (a JSON array of\n"
           "{\"type\": CLASS, \"name\": INSTANCE, \"data\": {...}} entries, files in the\n"
           "order given), runs the applications, then finalizes the components.\n"
           "\n"
           "  -p, --plugin NAME       load libNAME.so as well as libKorvaneTbb.so (repeatable)\n"
           "  -a, --app CLASS[:NAME]  run this application (repeatable; default TbbFlow)\n"
           "  -L, --level LEVEL       log level: trace, debug, info, warn, error, critical, off\n"
           "                          (default info; debug and trace also print full error reports)\n"
           "      --dot FILE          write the graph with its timings in Graphviz DOT to FILE\n"
           "      --summary-json FILE write the per-node summary as JSON to FILE\n"
           "                          (both set the keys \"dot\" and \"summary_json\" of TbbDataFlowGraph;\n"
           "                          with several engines, FILE gets each one's name: g.NAME.dot)\n"
           "      --render svg|png    render each DOT file of the run beside it with Graphviz's dot\n"
           "  -h, --help              print this help\n";
}

Options Korvane::Run::parse_options(int argc, const char* const argv[])
{
    Options opts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw UsageError("option " + arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            opts.help = true;
        }
        else if (arg == "-p" || arg == "--plugin") {
            opts.plugins.push_back(value());
        }
        else if (arg == "-a" || arg == "--app") {
            opts.applications.push_back(value());
        }
        else if (arg == "-L" || arg == "--level") {
            opts.level = parse_level(value());
        }
        else if (arg == "--dot") {
            opts.dot = value();
        }
        else if (arg == "--summary-json") {
            opts.summary_json = value();
        }
        else if (arg == "--render") {
            opts.render = value();
            if (opts.render != "svg" && opts.render != "png") {
                throw UsageError("--render takes svg or png, not \"" + opts.render + "\"");
            }
        }
        else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        }
        else {
            opts.files.push_back(arg);
        }
    }
    if (opts.applications.empty()) {
        opts.applications.push_back("TbbFlow");
    }
    if (opts.files.empty() && !opts.help) {
        throw UsageError("no configuration file given");
    }
    return opts;
}
