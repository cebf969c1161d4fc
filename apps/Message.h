#ifndef KORVANEAPPS_MESSAGE_H
#define KORVANEAPPS_MESSAGE_H

#include <string>

namespace Korvane::Run {

// The message of the exception being handled, for one line: a host
// exception's own message (its type when it has none), else what().
std::string current_message();

}  // namespace Korvane::Run

#endif
