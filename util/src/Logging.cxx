#include "KorvaneUtil/Logging.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace {

// The fan-out sink behind every shared logger; it starts with the console.
std::shared_ptr<spdlog::sinks::dist_sink_mt> shared_sink()
{
    static auto sink = [] {
        auto dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
        dist->add_sink(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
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
    spdlog::sink_ptr sink = shared ? spdlog::sink_ptr(shared_sink())
                                   : spdlog::sink_ptr(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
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
