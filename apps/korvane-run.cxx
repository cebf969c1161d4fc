// korvane-run: configure host components from JSON files and run a graph.
//
//     korvane-run -p KorvaneExamples examples/pipeline.json
//
// Any failure ends the run with one line on standard error, "korvane-run:
// error: " and what failed, where, and the throw site; at level debug or
// trace the full report with its stack trace follows. A failure that carries
// a hint (errhint) gets it on a line of its own after the error line.
#include "Interrupts.h"
#include "Job.h"
#include "Listing.h"
#include "Merge.h"
#include "Options.h"
#include "Progress.h"
#include "Registry.h"
#include "Teardown.h"

#include "KorvaneUtil/CrashLine.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Logging.h"
#include "KorvaneUtil/RunWatch.h"

#include <spdlog/cfg/env.h>

#include <fmt/format.h>

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// Called while handling the exception. A node's exception leaves the engine
// as the node threw it; the engine notes which node that was.
std::string error_line(const std::string& step, const std::string& message, const boost::exception* info,
                       bool with_site)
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
    // The throw site helps whoever debugs the code, not whoever fixes the input.
    const std::string where = with_site ? location_of(*info) : "";
    return where.empty() ? line : line + " (at " + where + ")";
}

int fail(bool full_report, const std::string& line, const std::string& report = "", const std::string& hint = "")
{
    std::cerr << line << "\n";
    if (!hint.empty()) {
        std::cerr << "korvane-run: hint: " << hint << "\n";
    }
    if (!report.empty() && full_report) {
        std::cerr << report << "\n";
    }
    return exit_failed;
}

// Runs `body`; any failure becomes the one error line, after `step()`.
template <class Body, class Step>
int reporting(Body&& body, Step&& step)
{
    // At debug level and below the full report, with its stack trace, follows.
    const bool full_report = spdlog::get_level() <= spdlog::level::debug;
    try {
        body();
    }
    catch (const boost::exception& e) {
        const std::string* hint = boost::get_error_info<errhint>(e);
        return fail(full_report, error_line(step(), what_of(std::current_exception()), &e, full_report), errstr(e),
                    hint ? *hint : "");
    }
    catch (...) {
        // jsoncpp's type errors ("Value is not convertible to Int.") and the like.
        return fail(full_report, error_line(step(), what_of(std::current_exception()), nullptr, full_report));
    }
    return exit_ok;
}

// spdlog passes over a level it does not know ("SPDLOG_LEVEL=loud") without
// a word, so the run would log at a level the user did not ask for.
void warn_bad_levels(const std::string& env)
{
    std::istringstream items(env);
    for (std::string item; std::getline(items, item, ',');) {
        const std::string level = item.substr(item.find('=') + 1);
        // spdlog's own spellings of two of them.
        if (!level_named(level) && level != "warning" && level != "err") {
            Log::logger("korvane-run")
                ->warn("SPDLOG_LEVEL=\"{}\": \"{}\" is no log level ({}); ignored", env, level,
                       "trace, debug, info, warn, error, critical, off");
        }
    }
}

// -L wins; without it SPDLOG_LEVEL ("debug", "info,factory=off") decides.
void set_log_level(const Options& opts)
{
    if (opts.level) {
        Log::set_level(*opts.level);
    }
    else if (const char* env = std::getenv("SPDLOG_LEVEL")) {
        spdlog::cfg::load_env_levels();
        warn_bad_levels(env);
    }
}

// --list and --describe: what the loaded plugins offer.
void tell_about_types(const Options& opts)
{
    load_plugins(opts.plugins);
    if (opts.mode == Mode::list) {
        list_types(std::cout);
    }
    else {
        describe_type(opts.describe, opts.plugins, std::cout);
    }
    // What listing made is let go like a job's components.
    destroy_all();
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
        return exit_usage;
    }
    set_log_level(opts);
    switch (opts.mode) {
    case Mode::help: std::cout << usage(); return exit_ok;
    case Mode::version: std::cout << "korvane-run " KORVANE_VERSION "\n"; return exit_ok;
    case Mode::list:
    case Mode::describe: return reporting([&] { tell_about_types(opts); }, [] { return std::string(); });
    case Mode::merge: {
        int status = exit_ok;
        const int failed = reporting([&] { status = merge_summaries(opts.merge, opts.quick, std::cout, std::cerr); },
                                     [] { return std::string(); });
        return failed != exit_ok ? failed : status;
    }
    case Mode::run: break;
    }
    // Before the plugins start any thread: they inherit the blocked signals.
    const bool progress = opts.progress.value_or(progress_by_default(STDERR_FILENO));
    Interrupts interrupts(progress);
    if (progress) {
        set_progress_view(ProgressLine(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1));
    }
    // A crash in a node's call names the node and the message, and still
    // ends the process by its signal.
    report_crashes("korvane-run");
    Job job(opts);
    const int status = reporting([&] { job.run(); }, [&] { return job.step(); });
    set_progress_view(nullptr);
    if (const int sig = interrupt_signal()) {
        // Only a run that the signal stopped makes the job interrupted: one
        // that had ended already wrote reports that say it completed.
        if (interrupted_a_run()) {
            std::cerr << fmt::format("korvane-run: interrupted after {:.1f} s\n", interrupts.elapsed_s());
            return exit_signal_base + sig;
        }
        std::cerr << "korvane-run: the signal came when no run was in progress, so it stopped none\n";
    }
    return status;
}
