// A plugin built with the old libstdc++ string ABI: the std::string that it
// passes is another type than the one KorvaneUtil's demangle takes, so the
// symbol it asks for is one that nothing defines.
#include "KorvaneUtil/Type.h"

extern "C" void korvane_other_abi() { Korvane::demangle("i"); }
