#include "Job.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/PluginManager.h"
#include "KorvaneUtil/String.h"

#include <algorithm>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

std::string describe(const std::string& type, const std::string& name)
{
    return name.empty() ? type : type + ":" + name;
}

// An entry is {"type": CLASS, "name": INSTANCE, "data": {...}}; a misspelt key
// would drop its value without a word, so unknown keys are refused.
void check_entry(const Configuration& entry)
{
    if (!entry.isObject()) {
        THROW(ValueError() << errmsg{"must be an object {\"type\": ..., \"name\": ..., \"data\": ...}"});
    }
    for (const auto& key : entry.getMemberNames()) {
        if (key != "type" && key != "name" && key != "data") {
            THROW(ValueError() << errmsg{"unknown key \"" + key + "\" (an entry has \"type\", \"name\" and \"data\")"});
        }
    }
    if (!entry["type"].isString() || entry["type"].asString().empty()) {
        THROW(ValueError() << errmsg{"needs \"type\", the component's class name"});
    }
    if (!entry["name"].isNull() && !entry["name"].isString()) {
        THROW(ValueError() << errmsg{"\"name\" must be a string"});
    }
}

}  // namespace

void Job::run()
{
    for (const auto& plugin : m_opts.plugins) {
        PluginManager::instance().add(plugin);
    }

    // Read every file before configuring anything: a typo in the last file
    // should not cost a half-configured job.
    std::vector<Configuration> files;
    for (const auto& file : m_opts.files) {
        files.push_back(load_json_file(file));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        configure(m_opts.files[i], files[i]);
    }

    for (const auto& app : m_opts.applications) {
        const auto [type, name] = String::parse_pair(app, ":");
        m_step = "running " + describe(type, name);
        Factory::lookup<IApplication>(type, name)->execute();
    }

    for (const auto& [desc, component] : m_configured) {
        if (auto terminal = std::dynamic_pointer_cast<ITerminal>(component)) {
            m_step = "finalizing " + desc;
            terminal->finalize();
        }
    }
    m_step.clear();
}

void Job::configure(const std::string& file, const Configuration& entries)
{
    m_step = file;
    if (!entries.isArray()) {
        THROW(ValueError() << errmsg{"must be a JSON array of {\"type\": ..., \"name\": ..., \"data\": ...} entries"});
    }
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Configuration& entry = entries[i];
        m_step = file + ": entry " + std::to_string(i);
        check_entry(entry);
        const std::string type = entry["type"].asString();
        const std::string name = entry["name"].asString();
        const std::string desc = describe(type, name);
        m_step += " (" + desc + ")";
        const Configuration& data = entry["data"];
        if (!data.isNull() && !data.isObject()) {
            THROW(ValueError() << errmsg{"\"data\" must be an object"});
        }

        auto component = Factory::lookup<IConfigurable>(type, name);
        component->configure(update(component->default_configuration(), data));
        auto seen = [&](const auto& done) { return done.second == component; };
        if (std::none_of(m_configured.begin(), m_configured.end(), seen)) {
            m_configured.emplace_back(desc, component);
        }
    }
}
