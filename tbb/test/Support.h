// Test nodes and log capture shared by the engine tests. The nodes derive
// from the host interfaces and record what they see, so a test reads as what
// a node was promised.
#ifndef KORVANETBB_TEST_SUPPORT_H
#define KORVANETBB_TEST_SUPPORT_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneUtil/Logging.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace KorvaneTbb::test {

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

  private:
    std::atomic<int> m_inside{0};
    std::atomic<int> m_most{0};
};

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
    explicit ApplyFunction(fn_t fn = [](int in, int& out) {
        out = in;
        return true;
    })
      : m_fn(std::move(fn))
    {
    }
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

// Spin for about `us` microseconds, not sleep: bodies must keep a core busy.
inline void busy_wait_us(int us)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    while (std::chrono::steady_clock::now() < until) {
    }
}

}  // namespace KorvaneTbb::test

#endif
