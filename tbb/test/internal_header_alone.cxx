// Must not compile: an internal header included on its own, as a host might
// by mistake, stops with a sentence that names the public headers.
#include "KorvaneTbb/detail/Ledger.h"
