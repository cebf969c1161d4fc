// Plugins are shared libraries loaded by name at run time. Components in them
// are found through their exported factory entry points (see NamedFactory.h).
#ifndef KORVANEUTIL_PLUGINMANAGER_H
#define KORVANEUTIL_PLUGINMANAGER_H

#include <memory>
#include <string>
#include <vector>

namespace Korvane {

class Plugin {
  public:
    Plugin(void* handle, std::string name);

    // The address of `symbol` in this plugin, or null.
    void* raw(const std::string& symbol) const;

    const std::string& name() const { return m_name; }

  private:
    void* m_handle;
    std::string m_name;
};

class PluginManager {
  public:
    static PluginManager& instance();

    // Load libNAME.so once: from the plugin directories (the directory that
    // holds libKorvaneUtil.so, then each entry of KORVANE_PLUGIN_PATH), then
    // through the dynamic linker's own search. A NAME holding a "/" or ending
    // in ".so" is the path of the file to load. Throws ValueError when it fails.
    Plugin* add(const std::string& name);

    // The loaded plugin of that name, or null.
    Plugin* get(const std::string& name) const;

    // The first loaded plugin, in load order, that holds `symbol`, or null.
    Plugin* find(const std::string& symbol) const;

    // Where `add` looks, in order, before the dynamic linker's search.
    std::vector<std::string> search_dirs() const;

  private:
    PluginManager() = default;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

}  // namespace Korvane

#endif
