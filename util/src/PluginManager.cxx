#include "KorvaneUtil/PluginManager.h"
#include "KorvaneUtil/Exceptions.h"

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>

using namespace Korvane;

Plugin::Plugin(void* handle, std::string name) : m_handle(handle), m_name(std::move(name)) {}

void* Plugin::raw(const std::string& symbol) const { return dlsym(m_handle, symbol.c_str()); }

PluginManager& PluginManager::instance()
{
    static PluginManager pm;
    return pm;
}

std::vector<std::string> PluginManager::search_dirs() const
{
    std::vector<std::string> dirs;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PluginManager::instance), &info) && info.dli_fname) {
        std::string self = info.dli_fname;
        auto slash = self.rfind('/');
        dirs.push_back(slash == std::string::npos ? "." : self.substr(0, slash));
    }
    if (const char* env = std::getenv("KORVANE_PLUGIN_PATH")) {
        std::istringstream path(env);
        std::string dir;
        while (std::getline(path, dir, ':')) {
            if (!dir.empty()) {
                dirs.push_back(dir);
            }
        }
    }
    return dirs;
}

Plugin* PluginManager::add(const std::string& name)
{
    if (Plugin* loaded = get(name)) {
        return loaded;
    }
    const bool is_path = name.find('/') != std::string::npos ||
                         (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
    // A path is loaded as it is; "x.so" alone means the file here, not a
    // library of that name somewhere on the linker's search path.
    const std::string libname = is_path ? name : "lib" + name + ".so";
    std::vector<std::string> candidates;
    if (is_path) {
        candidates.push_back(name.find('/') == std::string::npos ? "./" + name : name);
    }
    else {
        for (const auto& dir : search_dirs()) {
            candidates.push_back(dir + "/" + libname);
        }
        candidates.push_back(libname);
    }

    std::string errors;
    for (const auto& path : candidates) {
        // Plugins register components from static initialisers and stay loaded
        // until the process ends; RTLD_GLOBAL lets later plugins use their symbols.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (handle) {
            m_plugins.push_back(std::make_unique<Plugin>(handle, name));
            return m_plugins.back().get();
        }
        const char* err = dlerror();
        if (is_path) {
            THROW(ValueError() << errmsg{"cannot load plugin " + name + ": " + (err ? err : "unknown reason")});
        }
        // A missing file is expected on all but one candidate; anything else is news.
        if (err && std::string(err).find("No such file") == std::string::npos) {
            errors += std::string("; ") + err;
        }
    }
    THROW(ValueError() << errmsg{"cannot load plugin " + name + " (" + libname + " not found in the plugin directories or the linker's search path" + errors + ")"});
}

Plugin* PluginManager::get(const std::string& name) const
{
    for (const auto& plugin : m_plugins) {
        if (plugin->name() == name) {
            return plugin.get();
        }
    }
    return nullptr;
}

Plugin* PluginManager::find(const std::string& symbol) const
{
    for (const auto& plugin : m_plugins) {
        if (plugin->raw(symbol)) {
            return plugin.get();
        }
    }
    return nullptr;
}
