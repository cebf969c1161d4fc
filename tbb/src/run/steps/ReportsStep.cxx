// What a run tells after it ends, completed or not: the summary lines in the
// log, the leftovers as warnings, and the files asked for, the graph in DOT
// ("dot"), the summary as JSON ("summary_json") and the timeline of every
// host call ("trace", kept while the run goes on).
#include "report/GraphDot.h"
#include "report/ReportFiles.h"
#include "report/SummaryJson.h"
#include "report/Trace.h"
#include "run/RunMonitor.h"
#include "run/RunStep.h"

#include "KorvaneUtil/SummaryHandoff.h"

#include <limits>
#include <string>
#include <memory>
#include <sstream>

using namespace KorvaneTbb::detail;

namespace KorvaneTbb::steps {

class ReportsStep : public RunStep {
  public:
    std::vector<Korvane::KeyDescription> keys() const override
    {
        return {
            {"summary", "integer", "",
             "one summary line per node after the run, and the run line: 0 none, 1 (or below 0) the node lines at "
             "debug level and the run line at info (but after a failed run), 2 (or more) all at info level"},
            {"dot", "string", "a file path or \"\"",
             "write the graph with its timings in Graphviz DOT to this file after the run; \"\" = none"},
            {"summary_json", "string", "a file path or \"\"",
             "write the summary as JSON to this file after the run; \"\" = none"},
            {"trace", "string", "a file path or \"\"",
             "write every host call as a Chrome trace to this file after the run; \"\" = none"},
            {"trace_max_events", "integer", "0 to " + std::to_string(max_trace_events),
             "the trace keeps the first this many calls and counts the rest"},
        };
    }
    void defaults(Korvane::Configuration& cfg) const override
    {
        cfg["summary"] = m_summary;
        cfg["dot"] = m_dot;
        cfg["summary_json"] = m_summary_json;
        cfg["trace"] = m_trace_path;
        cfg["trace_max_events"] = Json::UInt64(m_trace_max_events);
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        // Every value below 0 is the default level, as 1.
        m_summary = Korvane::get<int>(cfg, "summary", m_summary);
        m_dot = file_key(cfg, "dot", m_dot);
        m_summary_json = file_key(cfg, "summary_json", m_summary_json);
        m_trace_path = file_key(cfg, "trace", m_trace_path);
        distinct_files({{"dot", m_dot}, {"summary_json", m_summary_json}, {"trace", m_trace_path}});
        m_trace_max_events = bounded_key<std::size_t>(cfg, "trace_max_events", m_trace_max_events, 0, max_trace_events);
    }

    void begin(RunContext& run) override
    {
        m_trace = m_trace_path.empty() ? nullptr : std::make_unique<Trace>(m_trace_max_events);
        for (const auto& [node, category] : m_trace ? run.monitor.watched() : decltype(run.monitor.watched()){}) {
            run.monitor.watch_of(*node).listen(m_trace.get());
        }
    }

    void end(RunContext& run) override
    {
        if (m_trace) {
            for (const auto& [node, category] : run.monitor.watched()) {
                run.monitor.watch_of(*node).stop_listening(m_trace.get());
            }
        }
        log_summary(run);
        // What a stopped run left follows from the stop.
        if (run.drained) {
            for (const auto& l : run.leftovers()) {
                run.log.warn("{}", describe(l));
            }
        }
        if (!m_dot.empty()) {
            write_file("dot", m_dot,
                       [&](std::ostream& out) { write_dot(out, run.engine, run.graph, run_caption(run.figures)); });
        }
        if (!m_summary_json.empty()) {
            count_messages(run);
            Korvane::Configuration summary = summary_json(
                run.by_runtime(), run.leftovers(),
                [&run](const NodeWrapper& node) { return run.monitor.watch_of(node).queue_high(); }, run.node_json);
            summary["run"] = run_json(run.figures);
            // A host that adds its own record writes the file, once.
            if (!Korvane::hand_summary(m_summary_json, summary)) {
                write_file("summary_json", m_summary_json,
                           [&](std::ostream& out) { out << readable_json(summary) << "\n"; });
            }
        }
        if (m_trace) {
            write_trace(run);
        }
    }

  private:
    void log_summary(RunContext& run) const
    {
        const auto level = m_summary < 2 ? spdlog::level::debug : spdlog::level::info;
        // The lines are built only for a logger that will write them: each
        // one demangles a name and asks the node for its instance name. The
        // run line is at info level whenever there is a summary, so that the
        // log of a batch job says what the job did.
        if (m_summary == 0 || run.graph.nodes().empty()) {
            return;
        }
        if (run.log.should_log(level)) {
            for (const auto& node : run.by_runtime()) {
                std::stringstream ss;
                ss << node->info();
                run.log.log(level, spdlog::string_view_t(ss.str()));
            }
        }
        // After a failure the error line is what a user reads; the run line
        // then stays with the node lines unless the summary was asked for.
        const bool failed = run.figures.outcome == RunFigures::Outcome::failed;
        run.log.log(failed ? level : spdlog::level::info, spdlog::string_view_t(run_line(run.figures)));
    }

    // What each node's input ports took, and what the first head of each of
    // its output ports took (every head of a port gets all of it), as the
    // edges' taps counted it.
    static void count_messages(RunContext& run)
    {
        const Topology& graph = run.graph;
        for (std::size_t id = 0; id < graph.nodes().size(); ++id) {
            std::uint64_t in = 0;
            std::uint64_t out = 0;
            for (std::size_t port = 0; port < graph.inputs(id); ++port) {
                for (std::size_t e : graph.into(id, port)) {
                    in += run.monitor.arrived(e);
                }
            }
            for (std::size_t port = 0; port < graph.outputs(id); ++port) {
                if (!graph.out_of(id, port).empty()) {
                    out += run.monitor.arrived(graph.out_of(id, port).front());
                }
            }
            Korvane::Configuration& fields = run.node_json[graph.nodes()[id].get()];
            fields["messages_in"] = Json::UInt64(in);
            fields["messages_out"] = Json::UInt64(out);
        }
    }

    void write_trace(RunContext& run) const
    {
        if (m_trace->dropped()) {
            run.log.warn("trace {}: kept the first {} calls, dropped {} more (trace_max_events)", m_trace_path,
                         m_trace->kept(), m_trace->dropped());
        }
        std::vector<TraceNode> nodes;
        for (const auto& [node, category] : run.monitor.watched()) {
            nodes.push_back({node_label(*node), category});
        }
        write_file("trace", m_trace_path,
                   [&](std::ostream& out) { m_trace->write(out, run.monitor.began(), nodes, run.monitor.run_tid()); });
    }

    int m_summary{1};
    std::string m_dot;
    std::string m_summary_json;
    std::string m_trace_path;
    std::size_t m_trace_max_events{1000000};
    std::unique_ptr<Trace> m_trace;
};

std::unique_ptr<RunStep> reports() { return std::make_unique<ReportsStep>(); }

}  // namespace KorvaneTbb::steps
