// A sink node that writes what it gets to the file `path`, `Write` saying
// how one payload goes into the stream. It writes under a temporary name
// beside the file (Korvane::FileOutput) and keeps what it wrote by how the
// job ended (IOutcome): after a completed job its finalize renames the file
// into place; after a failed or interrupted one it removes the file and the
// earlier one under that name, which would pass for this run's output,
// unless another run has put its own there since; after a job that never ran it leaves an earlier file as it was. A write
// that fails (a full disk) fails the run, naming the file and the reason.
#ifndef KORVANEEXAMPLES_FILESINK_H
#define KORVANEEXAMPLES_FILESINK_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IOutcome.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/FileOutput.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace KorvaneExamples {

template <class In, void (*Write)(std::ostream&, const In&)>
class FileSink : public Korvane::ISinkNode<In>,
                 public Korvane::IConfigurable,
                 public Korvane::IDescribed,
                 public Korvane::ITerminal,
                 public Korvane::IOutcome,
                 public Korvane::Aux::Logger {
  public:
    // `writes` says how the payloads go into the file: "write each value on a line of its own".
    FileSink(std::string type, std::string path, std::string writes)
      : Logger(type, "examples"), m_type(type), m_path(std::move(path)), m_writes(std::move(writes))
    {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"path", "string", "a file path",
                 m_writes + " to this file, in place only when the job completed (see \"Writing a node\")"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["path"] = m_path;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        const std::string path = Korvane::get<std::string>(cfg, "path", m_path);
        if (path == m_path && m_file) {
            return;
        }
        m_path = path;
        m_file.reset();
        open();
    }

    // The engine calls a sink one payload at a time, so no lock is needed.
    bool operator()(const In& in) override
    {
        open();  // made by an edge, never configured
        Write(m_file->stream(), in);
        m_file->check();
        return true;
    }

    void job_ended(Korvane::JobOutcome outcome) override { m_outcome = outcome; }

    // A host that does not tell the outcome gets the file, as it always did.
    void finalize() override
    {
        if (!m_outcome || *m_outcome == Korvane::JobOutcome::completed) {
            open();
            m_file->commit();
            return;
        }
        if (m_file) {
            m_file->discard(Korvane::FileOutput::Earlier::remove);
            m_log->warn(
                "{} \"{}\": the job {}, so {} is not written (an earlier file of that name is removed, unless another "
                "run has written it since)",
                m_type, get_name(), Korvane::outcome_name(*m_outcome), m_path);
        }
    }

  private:
    void open()
    {
        if (!m_file || !m_file->open()) {
            m_file = std::make_unique<Korvane::FileOutput>(m_path, m_type + " \"" + get_name() + "\": \"path\"");
        }
    }

    std::string m_type;
    std::string m_path;
    std::string m_writes;
    std::unique_ptr<Korvane::FileOutput> m_file;
    std::optional<Korvane::JobOutcome> m_outcome;
};

}  // namespace KorvaneExamples

#endif
