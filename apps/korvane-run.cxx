// korvane-run: configure host components from JSON files and run a graph.
//
//     korvane-run -p KorvaneExamples examples/pipeline.json
//
// Any failure ends the run with one line on standard error, "korvane-run:
// error: " and what failed, where, and the throw site; at level debug or
// trace the full report with its stack trace follows.
#include "Job.h"
#include "Options.h"

#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Logging.h"
#include "KorvaneUtil/Type.h"

#include <iostream>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// Called while handling the exception. A node's exception leaves the engine
// as the node threw it; the engine notes which node that was.
std::string error_line(const std::string& step, const std::string& message, const boost::exception* info)
{
    const std::string origin = origin_of(std::current_exception());
    std::string line =
        "korvane-run: error: " + (step.empty() ? "" : step + ": ") + (origin.empty() ? "" : origin + ": ") + message;
    if (!info) {
        return line;
    }
    if (const std::string* ctx = boost::get_error_info<errctx>(*info)) {
        line += ": " + *ctx;
    }
    const std::string where = location_of(*info);
    return where.empty() ? line : line + " (at " + where + ")";
}

int fail(const Options& opts, const std::string& line, const std::string& report = "")
{
    std::cerr << line << "\n";
    if (!report.empty() && opts.level <= spdlog::level::debug) {
        std::cerr << report << "\n";
    }
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    Options opts;
    try {
        opts = parse_options(argc, argv);
    }
    catch (const UsageError& e) {
        std::cerr << "korvane-run: error: " << e.what() << " (see korvane-run --help)\n";
        return 2;
    }
    if (opts.help) {
        std::cout << usage();
        return 0;
    }
    Log::set_level(opts.level);

    Job job(opts);
    try {
        job.run();
    }
    catch (const boost::exception& e) {
        std::string message = message_of(e);
        if (message.empty()) {
            message = demangle(typeid(e).name());
        }
        return fail(opts, error_line(job.step(), message, &e), errstr(e));
    }
    catch (const std::exception& e) {
        // jsoncpp's type errors ("Value is not convertible to Int.") and the like.
        return fail(opts, error_line(job.step(), e.what(), nullptr));
    }
    catch (...) {
        return fail(opts, error_line(job.step(), "an exception of unknown type", nullptr));
    }
    return 0;
}
