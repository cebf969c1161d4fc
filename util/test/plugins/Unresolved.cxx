// A plugin that links although it calls a function that nothing defines: the
// plugin manager finds its file, and the dynamic linker refuses to load it.
void korvane_defined_nowhere();

extern "C" void korvane_calls_nowhere() { korvane_defined_nowhere(); }
