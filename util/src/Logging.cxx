#include "KorvaneUtil/Logging.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>

namespace {

// The console, in colour unless NO_COLOR is set to anything (no-color.org).
spdlog::sink_ptr console()
{
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    const char* no_color = std::getenv("NO_COLOR");
    if (no_color && *no_color) {
        sink->set_color_mode(spdlog::color_mode::never);
    }
    return sink;
}

// The fan-out sink behind every shared logger; it starts with the console.
std::shared_ptr<spdlog::sinks::dist_sink_mt> shared_sink()
{
    static auto sink = [] {
        auto dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
        dist->add_sink(console());
        return dist;
    }();
    return sink;
}

}  // namespace

Korvane::Log::logptr_t Korvane::Log::logger(const std::string& name, bool shared)
{
    if (auto existing = spdlog::get(name)) {
        return existing;
    }
    spdlog::sink_ptr sink = shared ? spdlog::sink_ptr(shared_sink()) : console();
    auto made = std::make_shared<spdlog::logger>(name, sink);
    // Two threads may ask for a new name at once; the registry keeps the first.
    try {
        spdlog::initialize_logger(made);
    }
    catch (const spdlog::spdlog_ex&) {
        return spdlog::get(name);
    }
    return made;
}

void Korvane::Log::add_sink(sinkptr_t sink) { shared_sink()->add_sink(std::move(sink)); }

void Korvane::Log::remove_sink(const sinkptr_t& sink) { shared_sink()->remove_sink(sink); }

void Korvane::Log::set_level(spdlog::level::level_enum level) { spdlog::set_level(level); }
