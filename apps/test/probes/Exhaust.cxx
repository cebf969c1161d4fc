// A pass-through node whose first call takes all the memory the process may
// have (a cap just above what it uses, then 1 MiB blocks until they fail) and
// never ends: a run stuck with memory exhausted, as one stuck inside oneTBB
// after a failed allocation is, for the runner's watchdog to end.
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace RunnerProbes {

class Exhaust : public Korvane::IFunctionNode<int, int> {
  public:
    bool operator()(const int& in, int& out) override
    {
        std::size_t pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%zu", &pages) != 1) {
                pages = 0;
            }
            std::fclose(statm);
        }
        const rlim_t cap = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_AS, &limit);
        // In blocks of 1 MiB: what is left below that lets the rest of the
        // process go on with its small allocations, as a stuck run does.
        while (void* block = std::malloc(std::size_t(1) << 20)) {
            m_kept = block;
        }
        // Nothing ever notifies: the call lasts as long as the process.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_never.wait(lock, [] { return false; });
        out = in;
        return true;
    }

  private:
    void* volatile m_kept{nullptr};
    std::mutex m_mutex;
    std::condition_variable m_never;
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Exhaust, RunnerProbes::Exhaust, Korvane::INode)
