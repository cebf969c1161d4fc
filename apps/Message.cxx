/*
 * Turns the exception being handled into text by rethrowing it and catching it by type, so it must
 * be called from inside a handler; elsewhere the rethrow ends the program.
 */
#include "Message.h"

#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

std::string Korvane::Run::current_message()
{
    try {
        throw;
    }
    catch (const boost::exception& e) {
        const std::string message = Korvane::message_of(e);
        return message.empty() ? Korvane::demangle(typeid(e).name()) : message;
    }
    catch (const std::exception& e) {
        return e.what();
    }
    catch (...) {
        return "an exception of unknown type";
    }
}
