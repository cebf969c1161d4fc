// One run of korvane-run, as a list of steps: load the plugins, read the
// entries of every file, configure each component once with its entries laid
// over each other (every component that is not an application first, then
// the applications), run the applications, render
// the graph pictures if asked to, and at the end, whatever happened,
// finalize and destroy every component made. The job remembers the step it
// is on, so that a failure can say where.
#ifndef KORVANEAPPS_JOB_H
#define KORVANEAPPS_JOB_H

#include "EdgeCheck.h"
#include "Entries.h"
#include "JobRecord.h"
#include "Options.h"

#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IOutcome.h"
#include "KorvaneUtil/Logging.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Korvane::Run {

class Job {
  public:
    explicit Job(Options opts);

    // Throws whatever a step throws; `step()` then names that step.
    void run();

    // "pipeline.json: entry 2 (CpuBurner:work)", "running TbbFlow", ...; empty
    // while loading plugins and files, whose errors name them already.
    const std::string& step() const { return m_step; }

  private:
    // run() without the record of how the job ended.
    void steps();
    // Notes each file's JSON value in the job's record.
    std::vector<Entry> read_entries();
    // The engines' names decide whether --dot gives each a file of its own.
    void note_engines(const std::vector<Entry>& entries);
    // The node instances that the edge lists name, when every application
    // is a TbbFlow whose edges can be read (else nothing can be told).
    std::optional<configured_t> edge_named_nodes(const std::vector<ComponentEntries>& components) const;
    // A node that no edge names is left out with a warning; a --set for one
    // that no file lists either is an error naming the nearest instance,
    // unless --allow-unknown-set.
    void leave_out_unnamed(const std::vector<ComponentEntries>& components);
    void configure(const ComponentEntries& component);
    // The component as an IConfigurable (made on first use), or null; a
    // warning when its factory line leaves the interface out.
    std::shared_ptr<IConfigurable> configurable(const std::string& type, const std::string& name);
    // Nodes that only an edge names get their default configuration, as an
    // entry without "data" gives them, before TbbFlow wraps them.
    void configure_edge_made(const std::vector<std::pair<std::string, std::string>>& instances);
    // Refuses --shard when no component takes it.
    void give_shard();
    // An engine's report must not replace a configuration file or another
    // report.
    void check_reports(const std::string& desc, const Configuration& cfg);
    void run_applications();
    void render();
    // Tells every component how the job ended, finalizes them unless it
    // never ran, and destroys them; throws the first failure of a finalize
    // when the job had none before.
    void finish(JobOutcome outcome);

    // The data that the command line lays over a component's entries: the
    // engine keys of --dot, --summary-json, --trace and --threads, then each
    // --set.
    Configuration command_line_data(const std::string& type, const std::string& name);
    Configuration engine_overlay(const std::string& name) const;

    Options m_opts;
    Log::logptr_t m_log;
    std::string m_step;
    // Each configured component once, by "Type:name", in configuration
    // order, and their instance names by type.
    std::vector<std::string> m_configured;
    configured_t m_configured_names;
    // Nodes that only edges name, given their default configuration.
    std::set<std::pair<std::string, std::string>> m_edge_made;
    // The instance names of the engines that the entries configure.
    std::set<std::string> m_engines;
    // The "dot" file each configured engine ended up with, by "Type:name".
    std::map<std::string, std::string> m_dot_files;
    // Who the job is, in each summary it writes.
    std::unique_ptr<JobRecord> m_record;
    // Every report file so far, after what writes it ("TbbDataFlowGraph \"dot\"").
    std::vector<std::pair<std::string, std::string>> m_reports;
    // Node instances listed but named by no edge: not configured.
    configured_t m_unnamed;
    // An application began to run: a failure now is a failed run.
    bool m_ran{false};
    // Why a picture asked for was not made, or "".
    std::string m_render_failure;
};

}  // namespace Korvane::Run

#endif
