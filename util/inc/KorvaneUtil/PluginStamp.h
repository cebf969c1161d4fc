// The interface version that a plugin was built against, recorded in the
// plugin itself, so that a host can refuse a plugin it cannot run instead of
// calling into the wrong slots of its vtables.
//
// The version is the major.minor of the release whose headers these are.
// Within one major version the interfaces only grow (new functions, new
// opt-in interfaces), never change, and the libraries' SONAMEs carry the
// major: a host runs every plugin of its major and a minor up to its own.
// A plugin without the stamp was built on 0.1's headers, which had none.
#ifndef KORVANEUTIL_PLUGINSTAMP_H
#define KORVANEUTIL_PLUGINSTAMP_H

#define KORVANE_INTERFACE_MAJOR 0
#define KORVANE_INTERFACE_MINOR 2

namespace Korvane {

// A version as the stamp holds it.
constexpr unsigned interface_version(unsigned major, unsigned minor) { return major << 16 | minor; }

}  // namespace Korvane

extern "C" {
// Defined in every plugin that registers a component with KORVANE_FACTORY,
// which refers to it; inline, so a plugin holds one copy however many of
// its files do.
inline __attribute__((visibility("default"))) unsigned korvane_interface_version()
{
    return Korvane::interface_version(KORVANE_INTERFACE_MAJOR, KORVANE_INTERFACE_MINOR);
}
}

#endif
