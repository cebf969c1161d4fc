/*
 * Keeps one process-wide callback for summaries; hand_summary returns false when none is set.
 */
#include "KorvaneUtil/SummaryHandoff.h"

#include <mutex>

using namespace Korvane;

namespace {

struct Taker {
    std::mutex lock;
    summary_taker_t take;
};

Taker& taker()
{
    static Taker one;
    return one;
}

}  // namespace

void Korvane::take_summaries(summary_taker_t take)
{
    std::lock_guard<std::mutex> guard(taker().lock);
    taker().take = std::move(take);
}

bool Korvane::hand_summary(const std::string& path, const Configuration& summary)
{
    std::lock_guard<std::mutex> guard(taker().lock);
    if (!taker().take) {
        return false;
    }
    // Called under the lock, so the taker must not call either function here again.
    taker().take(path, summary);
    return true;
}
