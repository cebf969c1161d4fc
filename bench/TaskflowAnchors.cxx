// The chains as Taskflow pipelines: a serial pipe that makes each packet as
// the source node does, a serial pipe per stage and a serial pipe for the
// sink, each packet in the boost::any slot of its pipeline line.
#include "Anchors.h"

#include <taskflow/algorithm/pipeline.hpp>
#include <taskflow/taskflow.hpp>

namespace KorvaneTbb::bench {

std::optional<AnchorRun> run_taskflow(Shape shape, size_t messages, int threads)
{
    if (shape != Shape::chain1 && shape != Shape::chain4) {
        return std::nullopt;
    }
    const size_t stages = shape == Shape::chain1 ? 1 : 4;
    tf::Executor executor(static_cast<size_t>(threads));
    // More lines than threads, so that no thread waits for a free line.
    const size_t lines = static_cast<size_t>(threads) + 3;
    std::vector<boost::any> slots(lines);
    AnchorRun run;
    using pipe_t = tf::Pipe<std::function<void(tf::Pipeflow&)>>;
    std::vector<pipe_t> pipes;
    size_t made = 0;
    pipes.emplace_back(tf::PipeType::SERIAL, [&](tf::Pipeflow& pf) {
        if (made == messages) {
            pf.stop();
            return;
        }
        slots[pf.line()] = Packet{made++, {}};
    });
    for (size_t i = 0; i < stages; ++i) {
        pipes.emplace_back(tf::PipeType::SERIAL, [&](tf::Pipeflow& pf) {
            boost::any& slot = slots[pf.line()];
            slot = next(boost::any_cast<const Packet&>(slot));
        });
    }
    pipes.emplace_back(tf::PipeType::SERIAL, [&](tf::Pipeflow& pf) {
        run.arrivals.see(boost::any_cast<const Packet&>(slots[pf.line()]).value);
    });
    tf::ScalablePipeline<std::vector<pipe_t>::iterator> pipeline(lines, pipes.begin(), pipes.end());
    tf::Taskflow flow;
    flow.composed_of(pipeline);
    run.seconds = timed_run([&] { executor.run(flow).wait(); });
    return run;
}

}  // namespace KorvaneTbb::bench
