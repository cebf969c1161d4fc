// Test nodes and log capture shared by the engine tests. The nodes derive
// from the host interfaces and record what they see, so a test reads as what
// a node was promised.
#ifndef KORVANETBB_TEST_SUPPORT_H
#define KORVANETBB_TEST_SUPPORT_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/NodeWrapper.h"
#include "graph/GraphCheck.h"
#include "KorvaneUtil/Logging.h"

#include <oneapi/tbb/task_arena.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KorvaneTbb::test {

// No summary lines: for a test that reads all that a run writes to standard error.
inline void without_summary(DataFlowGraph& dfg)
{
    Korvane::Configuration cfg;
    cfg["summary"] = 0;
    dfg.configure(cfg);
}

// Collects every record logged while it lives, at every level.
class LogCapture {
  public:
    LogCapture() : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096))
    {
        Korvane::Log::add_sink(m_sink);
        Korvane::Log::set_level(spdlog::level::trace);
    }
    ~LogCapture()
    {
        Korvane::Log::remove_sink(m_sink);
        Korvane::Log::set_level(spdlog::level::info);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Record {
        std::string logger;
        spdlog::level::level_enum level;
        std::string text;
    };

    std::vector<Record> records() const
    {
        std::vector<Record> out;
        for (const auto& msg : m_sink->last_raw()) {
            out.push_back({std::string(msg.logger_name.data(), msg.logger_name.size()), msg.level,
                           std::string(msg.payload.data(), msg.payload.size())});
        }
        return out;
    }

    // The texts logged at `level`, in order.
    std::vector<std::string> texts(spdlog::level::level_enum level) const
    {
        std::vector<std::string> out;
        for (const auto& r : records()) {
            if (r.level == level) {
                out.push_back(r.text);
            }
        }
        return out;
    }

  private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

// The texts that `capture` holds from the logger `name` ("assert" for the
// assertion hook, "tbb/DataFlowGraph" for refused edges), in order, of
// `at_least` or a higher level: a test that counts the lines it is about
// names their level, so that a step's own lower lines do not count.
inline std::vector<std::string> texts_from(const LogCapture& capture, const std::string& name,
                                           spdlog::level::level_enum at_least = spdlog::level::trace)
{
    std::vector<std::string> out;
    for (const auto& r : capture.records()) {
        if (r.logger == name && r.level >= at_least) {
            out.push_back(r.text);
        }
    }
    return out;
}

// Tracks how many calls are inside a node at once, and the most ever seen.
class Overlap {
  public:
    void enter()
    {
        const int now = ++m_inside;
        int seen = m_most.load();
        while (now > seen && !m_most.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() { --m_inside; }
    int most() const { return m_most.load(); }

    // From inside a call: spin until another call is inside too, or `limit`
    // has passed (then most() shows that none came).
    void await_company(std::chrono::steady_clock::duration limit) const
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (m_inside.load() < 2 && std::chrono::steady_clock::now() < until) {
        }
    }

  private:
    std::atomic<int> m_inside{0};
    std::atomic<int> m_most{0};
};

// Whether a graph in the default arena can have two calls inside a node at
// once: not where oneTBB runs one thread (one CPU). A test that needs calls to
// overlap skips there rather than wait out await_company for nothing.
inline bool calls_can_overlap() { return tbb::this_task_arena::max_concurrency() > 1; }

// Emits 0 .. count-1, then ends its stream.
class CountingSource : public Korvane::ISourceNode<int>, public Korvane::Aux::Logger {
  public:
    explicit CountingSource(int count = 0) : Logger("CountingSource", "test"), m_count(count) {}
    bool operator()(int& out) override
    {
        ++calls;
        if (m_next >= m_count) {
            return false;
        }
        out = m_next++;
        return true;
    }
    int count() const { return m_count; }
    std::atomic<int> calls{0};

  private:
    int m_count;
    int m_next{0};
};

// Records every value it receives; `ok` decides each result.
class RecordingSink : public Korvane::ISinkNode<int> {
  public:
    bool operator()(const int& in) override
    {
        overlap.enter();
        seen.push_back(in);
        const bool result = ok(in);
        overlap.leave();
        return result;
    }
    std::function<bool(int)> ok = [](int) { return true; };
    std::vector<int> seen;
    Overlap overlap;
};

// Applies `fn` to each input; `fn` decides the result.
class ApplyFunction : public Korvane::IFunctionNode<int, int> {
  public:
    using fn_t = std::function<bool(int, int&)>;
    explicit ApplyFunction(fn_t fn =
                               [](int in, int& out) {
                                   out = in;
                                   return true;
                               })
      : m_fn(std::move(fn))
    {}
    bool operator()(const int& in, int& out) override
    {
        overlap.enter();
        const bool ok = m_fn(in, out);
        overlap.leave();
        return ok;
    }
    Overlap overlap;

  private:
    fn_t m_fn;
};

// What `dfg.run()` threw; null when it returned.
inline std::exception_ptr run_failure(DataFlowGraph& dfg)
{
    try {
        dfg.run();
    }
    catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// An ApplyFunction that allows any number of calls at once.
class ParallelApply : public ApplyFunction, public Korvane::IParallelCalls {
  public:
    using ApplyFunction::ApplyFunction;
    int parallel_calls() override { return 0; }
};

// Records every payload it receives as an int, or nullopt when it is empty.
class PayloadSink : public Korvane::ISinkNodeBase {
  public:
    std::vector<std::string> input_types() override { return {typeid(int).name()}; }
    bool consume(const boost::any& in) override
    {
        seen.push_back(in.empty() ? std::nullopt : std::optional<int>(boost::any_cast<int>(in)));
        return true;
    }
    std::vector<std::optional<int>> seen;
};

// A join or fan-in node (IBase) over `ports` int inputs that records the
// values of each call, port 0 first; `fn` makes the output and the result.
template <class IBase>
class GatherRecorder : public IBase {
  public:
    using fn_t = std::function<bool(const std::vector<int>&, int&)>;
    explicit GatherRecorder(
        std::size_t ports, fn_t fn =
                               [](const std::vector<int>& in, int& out) {
                                   out = in.front();
                                   return true;
                               })
      : m_ports(ports), m_fn(std::move(fn))
    {}
    std::vector<std::string> input_types() override { return std::vector<std::string>(m_ports, typeid(int).name()); }
    std::vector<std::string> output_types() override { return {typeid(int).name()}; }
    bool process(typename IBase::any_vector& in, boost::any& out) override
    {
        overlap.enter();
        std::vector<int> values;
        for (const auto& payload : in) {
            values.push_back(boost::any_cast<int>(payload));
        }
        calls.push_back(values);
        int result = 0;
        const bool ok = m_fn(values, result);
        out = result;
        overlap.leave();
        return ok;
    }
    std::vector<std::vector<int>> calls;
    Overlap overlap;

  private:
    std::size_t m_ports;
    fn_t m_fn;
};

// How often `line` occurs in `text`, such as captured standard error.
inline std::size_t count_of(const std::string& text, const std::string& line)
{
    std::size_t n = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) {
        ++n;
    }
    return n;
}

// The lines of captured standard error that the engine writes itself
// ("TbbFlow: ..."), without those of the log.
inline std::string engine_lines(const std::string& err)
{
    std::string out;
    for (std::size_t at = 0, end; at < err.size(); at = end + 1) {
        end = err.find('\n', at);
        if (end == std::string::npos) {
            end = err.size();
        }
        if (err.compare(at, 8, "TbbFlow:") == 0) {
            out += err.substr(at, end - at) + "\n";
        }
    }
    return out;
}

// Spin for about `us` microseconds, not sleep: bodies must keep a core busy.
inline void busy_wait_us(int us)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    while (std::chrono::steady_clock::now() < until) {
    }
}

}  // namespace KorvaneTbb::test

#endif
