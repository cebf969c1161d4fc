#include "Job.h"
#include "Interrupts.h"
#include "JobRecord.h"
#include "KeyCheck.h"
#include "Nearest.h"
#include "Progress.h"
#include "Registry.h"
#include "Render.h"
#include "Shard.h"
#include "Teardown.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/FileOutput.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/RunWatch.h"
#include "KorvaneUtil/String.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

const std::string engine_type = "TbbDataFlowGraph";
const std::string flow_type = "TbbFlow";
const std::string command_line_origin = "command line";

// graph.dot becomes graph.NAME.dot.
std::string with_name(const std::string& path, const std::string& name)
{
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "." + name + p.extension().string())).string();
}

// What the runner asks of a component beyond its defaults, under what the
// entries give: an engine's run whose messages did not all reach a sink is
// an error, since its result is over part of the input.
Configuration runner_defaults(const std::string& type)
{
    Configuration cfg;
    if (type == engine_type) {
        cfg["fail_on_leftovers"] = true;
    }
    return cfg;
}

// The components made so far that know the size of their input.
std::vector<std::shared_ptr<const IInputExtent>> input_extents()
{
    std::vector<std::shared_ptr<const IInputExtent>> sources;
    for (const auto& c : created_components()) {
        if (auto source = std::dynamic_pointer_cast<const IInputExtent>(c.object)) {
            sources.push_back(std::move(source));
        }
    }
    return sources;
}

// The engines the TbbFlow entries run on, "Class" and "instance", each flow's
// "dfp" as its entries and the command line leave it.
std::set<std::pair<std::string, std::string>> flow_engines(const std::vector<Entry>& entries,
                                                           const std::vector<Override>& overrides)
{
    std::map<std::string, Configuration> dfp;
    for (const auto& e : entries) {
        if (e.type == flow_type) {
            Configuration& at = dfp[e.name];
            if (!e.data["dfp"].isNull()) {
                at = e.data["dfp"];
            }
        }
    }
    for (const auto& o : overrides) {
        if (o.type == flow_type && o.key == "dfp" && dfp.count(o.name)) {
            dfp[o.name] = o.value;
        }
    }
    std::set<std::pair<std::string, std::string>> used;
    for (const auto& [flow, desc] : dfp) {
        // A malformed "dfp" is TbbFlow's to refuse, naming it.
        if (desc.isNull() || desc.isString()) {
            used.insert(String::parse_pair(desc.isNull() ? engine_type : desc.asString(), ":"));
        }
    }
    return used;
}

}  // namespace

Job::Job(Options opts) : m_opts(std::move(opts)), m_log(Log::logger("korvane-run"))
{
    for (std::string* path : {&m_opts.dot, &m_opts.summary_json, &m_opts.trace}) {
        *path = with_shard(*path, m_opts.shard);
    }
    for (auto& o : m_opts.overrides) {
        o.value = with_shard(o.value, m_opts.shard);
    }
}

void Job::run()
{
    m_record = std::make_unique<JobRecord>(m_opts);
    JobRecord& record = *m_record;
    // First: whatever ends this job, an earlier run's summary cannot pass for
    // its own; unless the path is another file of the job, which the check of
    // the reports refuses before anything is written.
    const std::string& summary = m_opts.summary_json;
    if (!summary.empty() &&
        std::none_of(m_opts.files.begin(), m_opts.files.end(),
                     [&](const std::string& f) { return same_output(summary, f); }) &&
        (m_opts.dot.empty() || !same_output(summary, m_opts.dot)) &&
        (m_opts.trace.empty() || !same_output(summary, m_opts.trace))) {
        record.started(summary);
    }
    first_act_done();
    try {
        steps();
    }
    catch (...) {
        const std::exception_ptr error = std::current_exception();
        const std::string origin = origin_of(error);
        try {
            record.ended("failed", (m_step.empty() ? "" : m_step + ": ") + (origin.empty() ? "" : origin + ": ") +
                                       what_of(error));
        }
        catch (...) {
            // The job's own error is the one that leaves.
            m_log->error("{}", what_of(std::current_exception()));
        }
        throw;
    }
    record.ended(Korvane::interrupted_a_run() ? "interrupted" : "completed", "");
}

void Job::steps()
{
    try {
        load_plugins(m_opts.plugins);
        const std::vector<Entry> entries = read_entries();
        note_engines(entries);
        const auto components = configuration_order(by_component(entries), application_types());
        leave_out_unnamed(components);
        for (const auto& component : components) {
            configure(component);
        }
        give_shard();
        run_applications();
        render();
    }
    catch (...) {
        const std::string failed_step = m_step;
        finish(m_ran ? JobOutcome::failed : JobOutcome::never_ran);
        m_step = failed_step;
        throw;
    }
    // What an interrupted run leaves unfinished follows from the interrupt.
    finish(Korvane::interrupted_a_run() ? JobOutcome::interrupted : JobOutcome::completed);
    if (!m_render_failure.empty()) {
        // The outputs are whole: only the picture asked for is missing.
        THROW(ValueError() << errmsg{m_render_failure});
    }
}

std::optional<configured_t> Job::edge_named_nodes(const std::vector<ComponentEntries>& components) const
{
    // Another application may run nodes that no edge list names.
    if (std::any_of(m_opts.applications.begin(), m_opts.applications.end(),
                    [](const std::string& app) { return String::parse_pair(app, ":").first != flow_type; })) {
        return std::nullopt;
    }
    configured_t named;
    bool any_flow = false;
    for (const auto& c : components) {
        if (c.type != flow_type) {
            continue;
        }
        any_flow = true;
        // Each entry's list, as TbbFlow is configured with each in turn.
        for (std::size_t upto = 1; upto <= c.entries.size(); ++upto) {
            Configuration data = ComponentEntries{c.type, c.name, {c.entries.begin(), c.entries.begin() + upto}}.data();
            for (const auto& o : m_opts.overrides) {
                if (o.type == c.type && o.name == c.name) {
                    data = update(data, overlay_of(o));
                }
            }
            DfpGraph graph;
            try {
                graph.configure(data["edges"]);
            }
            catch (...) {
                return std::nullopt;  // TbbFlow's configure says what is wrong with it
            }
            for (const auto& [tail, head, ports] : graph.connections()) {
                named[tail.type].insert(tail.name);
                named[head.type].insert(head.name);
            }
        }
    }
    return any_flow ? std::optional<configured_t>(named) : std::nullopt;
}

void Job::leave_out_unnamed(const std::vector<ComponentEntries>& components)
{
    const std::optional<configured_t> named = edge_named_nodes(components);
    if (!named) {
        return;
    }
    const auto nodes = node_types();
    auto is_named = [&](const std::string& type, const std::string& name) {
        const auto of_type = named->find(type);
        return of_type != named->end() && of_type->second.count(name) > 0;
    };
    // What a misspelt instance most likely meant: an instance the edges or
    // the files name.
    std::vector<std::string> known;
    for (const auto& [type, names] : *named) {
        for (const auto& name : names) {
            known.push_back(describe(type, name));
        }
    }
    for (const auto& c : components) {
        if (c.entries.front().origin != command_line_origin && contains(nodes, c.type) && !is_named(c.type, c.name)) {
            known.push_back(describe(c.type, c.name));
        }
    }
    for (const auto& c : components) {
        if (!contains(nodes, c.type) || is_named(c.type, c.name)) {
            continue;
        }
        const std::string desc = describe(c.type, c.name);
        const bool listed = std::any_of(c.entries.begin(), c.entries.end(),
                                        [](const Entry& e) { return e.origin != command_line_origin; });
        if (!listed && !m_opts.allow_unknown_set) {
            // A typo there would send every shard's output to one default file.
            const auto set = std::find_if(m_opts.overrides.begin(), m_opts.overrides.end(),
                                          [&](const Override& o) { return o.type == c.type && o.name == c.name; });
            const std::string near = nearest(desc, known);
            m_step = "--set " + set->text;
            THROW(ValueError() << errmsg{"no entry and no edge names " + desc +
                                         (near.empty() ? "" : " (nearest instance: " + near + ")") +
                                         "; --allow-unknown-set makes this a warning"});
        }
        // Not configured either: it could only make or truncate its files.
        m_log->warn("{} is configured, but no edge names it, so it does not run", desc);
        m_unnamed[c.type].insert(c.name);
    }
}

void Job::give_shard()
{
    m_step = "--shard " + shard_text(m_opts.shard);
    if (tell_shard(m_opts.shard) == 0 && m_opts.shard.given) {
        THROW(ValueError() << errmsg{"no component of the job can take a part of its input: none implements "
                                     "Korvane::IShardable"});
    }
}

std::vector<Entry> Job::read_entries()
{
    // Every file is read before anything is configured: a typo in the last
    // file should not cost a half-configured job.
    std::vector<Entry> entries;
    for (const auto& file : m_opts.files) {
        const Configuration json = load_json_file(file, m_opts.max_config_bytes);
        m_record->configuration_read(file, json);
        for (auto& entry : Run::read_entries(file, json)) {
            entry.data = with_shard(entry.data, m_opts.shard);
            entries.push_back(std::move(entry));
        }
    }
    m_record->configurations_read();
    // What the command line sets for a component that no file lists gets
    // an entry of its own; so does every engine that a flow runs on, which
    // TbbFlow would otherwise make unconfigured, for the runner's defaults
    // and the engine keys of the command line.
    std::vector<Entry> added;
    auto listed = [&](const std::string& type, const std::string& name) {
        auto same = [&](const Entry& e) { return e.type == type && e.name == name; };
        return std::any_of(entries.begin(), entries.end(), same) || std::any_of(added.begin(), added.end(), same);
    };
    const bool engine_options = !engine_overlay("").isNull();
    const auto used = flow_engines(entries, m_opts.overrides);
    for (const auto& [type, name] : used) {
        if (engine_options && type != engine_type) {
            THROW(ValueError() << errmsg{"--threads, --max-in-flight, --dot, --summary-json and --trace set keys of " +
                                         engine_type + ", and TbbFlow runs on " + describe(type, name)});
        }
        // Configured by the runner in any case, for what it asks of engines.
        if (type == engine_type && !listed(type, name)) {
            added.push_back({command_line_origin, engine_type, name, Configuration()});
        }
    }
    auto is_engine = [](const Entry& e) { return e.type == engine_type; };
    if (used.empty() && std::none_of(entries.begin(), entries.end(), is_engine) && engine_options) {
        added.push_back({command_line_origin, engine_type, "", Configuration()});
    }
    for (const auto& o : m_opts.overrides) {
        if (!listed(o.type, o.name)) {
            added.push_back({command_line_origin, o.type, o.name, Configuration()});
        }
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

void Job::note_engines(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        if (entry.type == engine_type) {
            m_engines.insert(entry.name);
        }
    }
    // Each named engine writes a file of its own, under a name of its own.
    if (m_engines.size() > 1 && !m_engines.count("")) {
        m_record->withdraw(m_opts.summary_json);
    }
}

Configuration Job::engine_overlay(const std::string& name) const
{
    // Several engines writing one file would leave only the last one's.
    const bool apart = m_engines.size() > 1 && !name.empty();
    const bool named_files = !m_opts.dot.empty() || !m_opts.summary_json.empty() || !m_opts.trace.empty();
    if (apart && named_files && (name == "." || name == ".." || std::any_of(name.begin(), name.end(), [](char c) {
                                     return c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
                                 }))) {
        // The name comes from a configuration: it must not lead a report elsewhere.
        THROW(ValueError() << errmsg{"the engine's instance name \"" + printable_path(name) +
                                     "\" cannot be part of a report's file name (it is . or .., or holds a \"/\" or "
                                     "a control character); give this engine's reports with --set"});
    }
    Configuration overlay;
    for (const auto& [key, path] : {std::pair{"dot", m_opts.dot}, std::pair{"summary_json", m_opts.summary_json},
                                    std::pair{"trace", m_opts.trace}}) {
        if (!path.empty()) {
            overlay[key] = apart ? with_name(path, name) : path;
        }
    }
    if (m_opts.threads) {
        overlay["max_threads"] = *m_opts.threads;
    }
    if (m_opts.max_in_flight) {
        overlay["max_in_flight"] = *m_opts.max_in_flight;
    }
    if (m_opts.fail_on_false) {
        overlay["fail_on_false"] = true;
    }
    return overlay;
}

Configuration Job::command_line_data(const std::string& type, const std::string& name)
{
    Configuration data = type == engine_type ? engine_overlay(name) : Configuration();
    for (const auto& o : m_opts.overrides) {
        if (o.type == type && o.name == name) {
            data = update(data, overlay_of(o));
            m_step += ", with --set " + o.text;
        }
    }
    return data;
}

void Job::configure(const ComponentEntries& c)
{
    const std::string desc = describe(c.type, c.name);
    if (m_unnamed.count(c.type) && m_unnamed.at(c.type).count(c.name)) {
        // Listed, so that an edge naming a misspelt instance can name this one.
        m_configured_names[c.type].insert(c.name);
        return;
    }
    m_step = c.origins() + " (" + desc + ")";
    require_type(c.type, "", registered_types(), m_opts.plugins);

    // A component that takes no configuration is still made when an entry
    // lists it.
    const auto component = configurable(c.type, c.name);
    const auto known = known_keys(c.type, component.get());
    // Each entry's keys are checked apart, so that a slip names its entry.
    for (const auto& entry : c.entries) {
        m_step = entry.origin + " (" + desc + ")";
        if (known) {
            check_keys(m_step, c.type, entry.data, *known, m_opts.strict, m_log);
        }
    }
    m_step = c.origins() + " (" + desc + ")";
    const Configuration command_line = command_line_data(c.type, c.name);
    if (known) {
        check_keys(m_step, c.type, command_line, *known, m_opts.strict, m_log);
    }

    if (component) {
        // TbbFlow connects the edges of each list it is given; laid over one
        // another, a later entry's list would replace an earlier one's. So it
        // is configured once per entry, with the entries up to that one.
        const std::size_t first = c.type == flow_type && !c.entries.empty() ? 1 : c.entries.size();
        for (std::size_t upto = first; upto <= c.entries.size(); ++upto) {
            const ComponentEntries through{c.type, c.name, {c.entries.begin(), c.entries.begin() + upto}};
            const Configuration cfg = update(update(component->default_configuration(), runner_defaults(c.type)),
                                             update(through.data(), command_line));
            if (c.type == flow_type) {
                configure_edge_made(
                    check_edges(m_step, cfg, m_configured_names, m_opts.plugins, m_opts.allow_unconfigured, m_log));
            }
            component->configure(cfg);
            if (c.type == engine_type) {
                m_dot_files[desc] = cfg["dot"].asString();
                check_reports(desc, cfg);
                m_record->started(cfg["summary_json"].asString());
            }
        }
    }
    m_configured_names[c.type].insert(c.name);
    m_configured.push_back(desc);
}

std::shared_ptr<IConfigurable> Job::configurable(const std::string& type, const std::string& name)
{
    const auto [component, listed] = configurable_component(type, name);
    if (component && !listed) {
        m_log->warn(
            "{}: {} implements Korvane::IConfigurable, which its KORVANE_FACTORY line leaves out; configured "
            "all the same (add Korvane::IConfigurable to that line, so that every host configures it)",
            m_step, type);
    }
    return component;
}

void Job::configure_edge_made(const std::vector<std::pair<std::string, std::string>>& instances)
{
    for (const auto& instance : instances) {
        if (!m_edge_made.insert(instance).second) {
            continue;
        }
        if (const auto node = configurable(instance.first, instance.second)) {
            node->configure(node->default_configuration());
        }
    }
}

void Job::run_applications()
{
    for (const auto& app : m_opts.applications) {
        const auto [type, name] = String::parse_pair(app, ":");
        m_step = "running " + describe(type, name);
        require_type(type, "application", application_types(), m_opts.plugins);
        // An application that takes a configuration and got none has nothing
        // to do; saying so beats a run that quietly did nothing.
        const auto& configured = m_configured_names[type];
        if (contains(configurable_types(), type) && !configured.count(name)) {
            THROW(ValueError() << errmsg{"not configured: no configuration file has an entry {\"type\": \"" + type +
                                         "\"" + (name.empty() ? "" : ", \"name\": \"" + name + "\"") + "}"});
        }
        m_ran = true;
        const InputExtents extents(input_extents());
        Factory::lookup<IApplication>(type, name)->execute();
    }
}

void Job::check_reports(const std::string& desc, const Configuration& cfg)
{
    for (const char* key : {"dot", "summary_json", "trace"}) {
        const std::string path = cfg[key].asString();
        if (path.empty()) {
            continue;
        }
        for (const auto& file : m_opts.files) {
            if (same_output(path, file)) {
                THROW(ValueError() << errmsg{desc + " \"" + key + "\": " + path +
                                             " is a configuration file of this job; the report would replace it"});
            }
        }
        for (const auto& [other, other_path] : m_reports) {
            if (same_output(path, other_path)) {
                THROW(ValueError() << errmsg{desc + " \"" + key + "\": " + path + " is also the " + other +
                                             " report; give each report a file of its own"});
            }
        }
        m_reports.emplace_back(desc + " \"" + key + "\"", path);
    }
}

void Job::render()
{
    if (m_opts.render.empty()) {
        return;
    }
    std::set<std::string> dot_files;
    for (const auto& [desc, path] : m_dot_files) {
        if (!path.empty()) {
            dot_files.insert(path);
        }
    }
    m_render_failure = render_dot_files({dot_files.begin(), dot_files.end()}, m_opts.render);
}

void Job::finish(JobOutcome outcome)
{
    tell_outcome(outcome, m_log);
    // A job that never ran made nothing to finalize, and a sink that reports
    // in its finalize would only replace a good result with an empty one.
    const auto failure = outcome == JobOutcome::never_ran
                             ? std::nullopt
                             : finalize_all(m_configured, outcome != JobOutcome::completed, m_log);
    destroy_all();
    if (failure) {
        m_step = failure->step;
        std::rethrow_exception(failure->error);
    }
    m_step.clear();
}
