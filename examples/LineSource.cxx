// A source node that reads a text file and emits its lines, `batch` lines
// per message, each line with its newline (the file's last line may have
// none), as one std::string. Shard i of n (korvane-run --shard i/n) reads
// the lines that start in bytes [i*size/n, (i+1)*size/n) of the file: it
// seeks to its range and reads past its end only to finish its last line,
// so n shards together read every line once and none reads the whole file.
// At the end of its part it notes what it read (KorvaneUtil/JobFiles.h):
// the file, its size and time, the part and the digest of its bytes.
//
//     {"type": "LineSource", "name": "in", "data": {"path": "input.txt", "batch": 100}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IInputExtent.h"
#include "KorvaneIface/IShardable.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneUtil/Digest.h"
#include "KorvaneUtil/JobFiles.h"
#include "KorvaneUtil/NamedFactory.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

namespace KorvaneExamples {

class LineSource : public Korvane::ISourceNode<std::string>,
                   public Korvane::IConfigurable,
                   public Korvane::IDescribed,
                   public Korvane::IShardable,
                   public Korvane::IInputExtent,
                   public Korvane::Aux::Logger {
  public:
    LineSource() : Logger("LineSource", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"path", "string", "a file path",
                 "read this text file's lines; shard I of N the lines that start in its I-th N-th of the bytes"},
                {"batch", "integer", ">= 1", "lines per message: one std::string, each line with its newline"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["path"] = m_path;
        cfg["batch"] = m_batch;
        return cfg;
    }

    // The file is opened here, so that a missing one stops the job before
    // the run.
    void configure(const Korvane::Configuration& cfg) override
    {
        m_path = Korvane::get<std::string>(cfg, "path", m_path);
        m_batch = Korvane::get<int>(cfg, "batch", m_batch);
        if (m_batch < 1) {
            THROW(Korvane::ValueError() << Korvane::errmsg{
                      "LineSource \"" + get_name() + "\": \"batch\" must be >= 1, got " + std::to_string(m_batch)});
        }
        open();
    }

    void set_shard(std::size_t index, std::size_t count) override
    {
        m_shard = index;
        m_shards = count;
    }

    // The bytes of the shard's range, and those read of it.
    std::uint64_t input_total() const override { return m_total.load(std::memory_order_relaxed); }
    std::uint64_t input_done() const override { return m_done.load(std::memory_order_relaxed); }

    bool operator()(std::string& out) override
    {
        if (!m_in.is_open()) {
            open();  // made by an edge, never configured
        }
        if (!m_started) {
            seek_to_range();
        }
        std::string line;
        for (int n = 0; n < m_batch && m_pos < m_end && std::getline(m_in, line); ++n) {
            // The file ends where it ended when the shard began: a last line
            // without its newline is not finished by bytes appended since.
            const std::uint64_t left = m_size - m_pos;
            if (line.size() >= left) {
                out.append(line, 0, left);
                m_pos = m_size;
                break;
            }
            out += line;
            m_pos += line.size();
            if (!m_in.eof()) {
                out += '\n';
                ++m_pos;
            }
        }
        if (m_in.bad()) {
            fail("cannot read");
        }
        if (m_pos < m_end && m_in.eof()) {
            shrank();
        }
        m_done.store(std::min(m_pos, m_end) - m_first, std::memory_order_relaxed);
        m_digest->update(out.data(), out.size());
        if (out.empty()) {
            note_read();
        }
        return !out.empty();
    }

  private:
    [[noreturn]] void fail(const std::string& what) const
    {
        THROW(Korvane::ValueError() << Korvane::errmsg{"LineSource \"" + get_name() + "\": " + what + " " + m_path +
                                                       ": " + std::strerror(errno)});
    }

    // The file ended before the part this source set out to read: what
    // remains would pass for the whole part.
    [[noreturn]] void shrank() const
    {
        std::error_code error;
        const auto now = std::filesystem::file_size(m_path, error);
        THROW(Korvane::ValueError() << Korvane::errmsg{"LineSource \"" + get_name() + "\": " + m_path +
                                                       " ended at byte " + std::to_string(m_pos) + " of the part [" +
                                                       std::to_string(m_begin) + ", " + std::to_string(m_end) +
                                                       ") it reads: the file shrank while it was read (" +
                                                       (error ? "its size now is unknown: " + error.message()
                                                              : "it has " + std::to_string(now) + " bytes now") +
                                                       ")"});
    }

    void open()
    {
        m_in = std::ifstream(m_path, std::ios::binary);
        if (!m_in) {
            fail("cannot open");
        }
        m_started = false;
        m_opened = {};
        ::stat(m_path.c_str(), &m_opened);
    }

    void note_read() const
    {
        const auto mtime_ns =
            static_cast<std::int64_t>(m_opened.st_mtim.tv_sec) * 1000000000 + m_opened.st_mtim.tv_nsec;
        Korvane::note_read({"LineSource \"" + get_name() + "\"", m_path, static_cast<std::uint64_t>(m_opened.st_size),
                            mtime_ns, m_from, m_pos, m_digest->hex()});
    }

    void seek_to_range()
    {
        m_started = true;
        m_in.seekg(0, std::ios::end);
        const auto size = static_cast<unsigned __int128>(static_cast<std::uint64_t>(m_in.tellg()));
        if (!m_in) {
            fail("cannot seek in");
        }
        m_size = static_cast<std::uint64_t>(size);
        const auto begin = static_cast<std::uint64_t>(size * m_shard / m_shards);
        m_begin = begin;
        m_end = static_cast<std::uint64_t>(size * (m_shard + 1) / m_shards);
        // A line starts at 0 or after a newline: from the byte before the
        // range, skip to the first one after it.
        m_pos = begin == 0 ? 0 : begin - 1;
        m_in.seekg(static_cast<std::streamoff>(m_pos));
        if (begin > 0) {
            m_in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            m_pos += static_cast<std::uint64_t>(m_in.gcount());
        }
        m_from = m_pos;
        m_digest = std::make_unique<Korvane::Digest>();
        if (m_in.bad()) {
            fail("cannot read");
        }
        m_first = std::min(m_pos, m_end);
        m_done.store(0, std::memory_order_relaxed);
        m_total.store(m_end - m_first, std::memory_order_relaxed);
    }

    std::string m_path{"input.txt"};
    int m_batch{100};
    std::size_t m_shard{0};
    std::size_t m_shards{1};
    std::ifstream m_in;
    bool m_started{false};
    // The file's size when the shard began, its range, and the offset of
    // the next line.
    std::uint64_t m_size{0};
    std::uint64_t m_begin{0};
    std::uint64_t m_pos{0};
    std::uint64_t m_end{0};
    // Where the range's first line starts; what progress reads.
    std::uint64_t m_first{0};
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<std::uint64_t> m_done{0};
    // What was read: the file as opened, the first line's offset, the bytes.
    struct stat m_opened = {};
    std::uint64_t m_from{0};
    std::unique_ptr<Korvane::Digest> m_digest;
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(LineSource, KorvaneExamples::LineSource, Korvane::INode, Korvane::IConfigurable)
