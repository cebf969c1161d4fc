/*
 * Splits text at the first delimiter: "a=b=c" at "=" gives "a" and "b=c".
 */
#include "KorvaneUtil/String.h"

std::pair<std::string, std::string> Korvane::String::parse_pair(const std::string& text, const std::string& delim)
{
    auto at = text.find(delim);
    if (at == std::string::npos) {
        return {text, ""};
    }
    return {text.substr(0, at), text.substr(at + delim.size())};
}
