// A plugin stamped by a release whose interfaces this one cannot run (1.0):
// the loader must refuse it before any of its components is made.
extern "C" __attribute__((visibility("default"))) unsigned korvane_interface_version() { return 1u << 16; }
extern "C" __attribute__((visibility("default"))) void* make_Future_factory() { return nullptr; }
