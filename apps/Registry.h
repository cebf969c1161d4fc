// The runner's view of the component registries: which types the loaded
// plugins registered, under which interface, and every instance their
// factories made. The registries themselves log and throw in their own
// words; the runner checks names first so that a user's slip gets one line.
#ifndef KORVANEAPPS_REGISTRY_H
#define KORVANEAPPS_REGISTRY_H

#include "KorvaneIface/IComponent.h"
#include "KorvaneIface/IConfigurable.h"

#include <string>
#include <vector>

namespace Korvane::Run {

// Load each plugin, by name or path (see PluginManager::add).
void load_plugins(const std::vector<std::string>& plugins);

// "Type" for the instance with the empty name, else "Type:name".
std::string describe(const std::string& type, const std::string& name);

// The types registered for one interface, or for any the runner drives
// (applications, engines, nodes, configurables), sorted.
std::vector<std::string> application_types();
std::vector<std::string> engine_types();
std::vector<std::string> node_types();
std::vector<std::string> configurable_types();
std::vector<std::string> registered_types();

bool contains(const std::vector<std::string>& types, const std::string& type);

// Throws a FactoryException unless `type` is one of `types`, the types of
// one `kind` ("node", "engine", ...; "" for any): the name, the plugins
// loaded and the nearest of `types`, in one message.
void require_type(const std::string& type, const std::string& kind, const std::vector<std::string>& types,
                  const std::vector<std::string>& plugins);

// The instance `name` of `type`, made on first use through the registry of
// the interface the runner drives it by (node, application or engine).
Interface::pointer make_component(const std::string& type, const std::string& name);

// The instance `name` of `type` as an IConfigurable, made on first use; null
// when the class does not implement it. Found by a cast of the object too, so
// that a class whose KORVANE_FACTORY line leaves IConfigurable out is still
// configured (`listed` then says false).
struct ConfigurableComponent {
    std::shared_ptr<IConfigurable> object;
    bool listed;
};
ConfigurableComponent configurable_component(const std::string& type, const std::string& name);

// An instance some factory made, with its "Type:name".
struct Component {
    std::string desc;
    Interface::pointer object;
};

// Every instance that the factories hold, sorted by "Type:name"; of a
// factory that cannot list its instances (no IInstanceListing, as a plugin
// built against an earlier release has), none.
std::vector<Component> created_components();

// The classes whose factory cannot list its instances, sorted.
std::vector<std::string> unlisted_classes();

// The instance `name` of class `type` that its factory holds, or null.
Interface::pointer find_component(const std::string& type, const std::string& name);

// Every factory that can lets go of its instances.
void release_components();

}  // namespace Korvane::Run

#endif
