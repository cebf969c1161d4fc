// The logger registry. Every logger handed out here writes to one shared,
// thread-safe fan-out sink, so the runner sets the console once and a test
// can add its own sink and see what every component logs.
#ifndef KORVANEUTIL_LOGGING_H
#define KORVANEUTIL_LOGGING_H

#include <spdlog/spdlog.h>

#include <memory>
#include <string>

namespace Korvane::Log {

using logptr_t = std::shared_ptr<spdlog::logger>;
using sinkptr_t = std::shared_ptr<spdlog::sinks::sink>;

// The logger of that name, made on first use. With `shared` true it writes to
// the shared sinks; with false it gets a console sink of its own.
logptr_t logger(const std::string& name, bool shared = true);

// Add or remove a sink of every shared logger, present and future.
void add_sink(sinkptr_t sink);
void remove_sink(const sinkptr_t& sink);

// The level of every logger, present and future ("info", "debug", ...).
void set_level(spdlog::level::level_enum level);

}  // namespace Korvane::Log

#endif
