// A shared object that is no Korvane plugin: no stamp, no factory.
extern "C" __attribute__((visibility("default"))) int korvane_compat_plain() { return 0; }
