#include "KorvaneUtil/Exceptions.h"

const char* Korvane::Exception::what() const noexcept { return boost::diagnostic_information_what(*this, true); }

std::string Korvane::message_of(const boost::exception& e)
{
    const std::string* msg = boost::get_error_info<errmsg>(e);
    return msg ? *msg : std::string();
}

std::string Korvane::location_of(const boost::exception& e)
{
    const char* const* file = boost::get_error_info<boost::throw_file>(e);
    const int* line = boost::get_error_info<boost::throw_line>(e);
    if (!file || !line) {
        return {};
    }
    return std::string(*file) + ":" + std::to_string(*line);
}
