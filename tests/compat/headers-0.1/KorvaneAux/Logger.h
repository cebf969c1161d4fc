// Base of components that log: a logger named after the component's class,
// in a group ("tbb" for the engine), and the instance name the component was
// made under.
#ifndef KORVANEAUX_LOGGER_H
#define KORVANEAUX_LOGGER_H

#include "KorvaneIface/INamed.h"
#include "KorvaneUtil/Logging.h"

#include <string>

namespace Korvane::Aux {

class Logger : virtual public INamed {
  public:
    // Logs to the shared logger "GROUP/NAME" ("tbb/DataFlowGraph").
    Logger(const std::string& name, const std::string& group);
    ~Logger() override;

    void set_name(const std::string& name) override;
    std::string get_name() const override;

  protected:
    Log::logptr_t m_log;

  private:
    std::string m_name;
};

}  // namespace Korvane::Aux

#endif
