/*
 * Obtains its log once, at construction, under "group/name"; set_name later changes only the
 * stored name.
 */
#include "KorvaneAux/Logger.h"

using namespace Korvane;

Aux::Logger::Logger(const std::string& name, const std::string& group) : m_log(Log::logger(group + "/" + name)) {}

Aux::Logger::~Logger() = default;

void Aux::Logger::set_name(const std::string& name) { m_name = name; }

std::string Aux::Logger::get_name() const { return m_name; }
