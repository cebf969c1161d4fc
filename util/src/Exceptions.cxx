/*
 * Turns exceptions into text: the attached message, the place of the throw, or the best
 * description of a captured exception. It also keeps the origin text of the exception noted last,
 * under a mutex, for code that meets the same exception later.
 */
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"
#include "KorvaneUtil/ValueErrorThrow.h"

#include <mutex>
#include <typeinfo>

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

// Rethrows to learn the type, so e must not be null. The boost handler comes first because an
// exception may derive from both bases, and only there is the attached message looked up.
std::string Korvane::what_of(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    }
    catch (const boost::exception& be) {
        const std::string msg = message_of(be);
        if (!msg.empty()) {
            return msg;
        }
        // Our own what() is the whole multi-line report: name the type instead.
        const auto* std_e = dynamic_cast<const std::exception*>(&be);
        return std_e && !dynamic_cast<const Exception*>(&be) ? std_e->what() : demangle(typeid(be).name());
    }
    catch (const std::exception& se) {
        return se.what();
    }
    catch (...) {
        return "an exception of unknown type";
    }
}

namespace {

std::mutex origin_lock;
// Holding the pointer keeps the exception alive, so no later one can take its address and be
// mistaken for it.
std::exception_ptr origin_exception;
std::string origin_text;

}  // namespace

void Korvane::note_origin(const std::exception_ptr& e, const std::string& origin)
{
    std::lock_guard<std::mutex> guard(origin_lock);
    origin_exception = e;
    origin_text = origin;
}

std::string Korvane::origin_of(const std::exception_ptr& e)
{
    std::lock_guard<std::mutex> guard(origin_lock);
    // Pointers are equal when they refer to the same exception object: a copy of the noted pointer
    // matches, a new exception with the same message does not.
    return e && e == origin_exception ? origin_text : std::string();
}

void Korvane::throw_value_error(const std::string& message) { THROW(ValueError() << errmsg{message}); }
