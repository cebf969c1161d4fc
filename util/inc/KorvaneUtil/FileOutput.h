// Writing an output file that a failure cannot spoil. What is written goes
// to a temporary file beside the target (".NAME.PID.N.tmp") and is renamed
// over it only by `commit`, after the data is synced; a job that fails, a
// process that is killed, leaves the target as it was and no half-written
// file under its name.
//
//     Korvane::FileOutput out("counts.txt", "WordSink \"out\"");
//     out.stream() << ...;
//     out.commit();  // or nothing: the destructor discards it
//
// A target must be a regular file that may be written or a new name in a
// directory that may be written. A character device (/dev/null) is written
// in place, since it holds nothing to spoil. Anything else is refused before
// it is opened: a FIFO (opening one blocks until a reader comes), a socket,
// a directory, a block device, and a symbolic link, which is neither
// followed (it would write where the link points) nor replaced (the link
// would silently become a file).
//
// The output replaces, or removes, only the file that held the target's name
// when it was opened: when another process (a second run of the same job)
// has put a file there since, `commit` refuses to replace it and `discard`
// leaves it. Temporary files of the target that a killed process left are
// removed when the next output of that target is opened. Each regular file
// committed is noted, with its size and digest, among what the process wrote
// (JobFiles.h).
//
// Every failure is a Korvane::IOError whose message names the file and the
// reason: "WordSink "out": cannot write counts.txt: No space left on device".
#ifndef KORVANEUTIL_FILEOUTPUT_H
#define KORVANEUTIL_FILEOUTPUT_H

#include "KorvaneUtil/Exceptions.h"

#include <memory>
#include <ostream>
#include <string>

namespace Korvane {

// A file that cannot be written, or was not written whole. A ValueError
// too, since its path is as a rule a configuration value.
struct IOError : virtual public ValueError {};

// Throws IOError unless `path` could be written as above; opens nothing but
// an existing file or device, without truncating it. `who` ("TbbDataFlowGraph
// \"dot\"") starts the message.
void check_output(const std::string& path, const std::string& who);

// Whether two output paths name one file: the same existing file, or the
// same new name however it is spelt ("a/../b.json" and "b.json").
bool same_output(const std::string& a, const std::string& b);

// The target's name of the temporary file named `name` (".lines.3.txt.PID.N.tmp"
// is lines.3.txt's), or "" when it is none.
std::string temporary_target(const std::string& name);

// Which file holds the name `path` now, as a text that changes when another
// file is renamed over it or it is written to; "" when there is none.
std::string file_identity(const std::string& path);

class FileOutput {
  public:
    // Checks `path` as check_output does and opens its temporary file.
    FileOutput(std::string path, std::string who);
    // Discards what was not committed, keeping an earlier file.
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Buffered; a write that fails sets the stream's badbit and is kept as
    // the reason that `check` and `commit` throw.
    std::ostream& stream();
    // Throws IOError naming the file when a write has failed.
    void check() const;
    // Flushes, syncs and renames the file into place; throws IOError, and
    // discards it, when any of it failed.
    void commit();
    // A report about the run rather than one of its outputs: not noted
    // among the files the process wrote.
    void off_the_record();

    // What to do with an earlier file under the target's name.
    enum class Earlier { keep, remove };
    // Removes the temporary file; with Earlier::remove also the earlier
    // regular file under the target's name, which would pass for this one,
    // when it is still the one that was there at the opening.
    void discard(Earlier earlier = Earlier::keep);

    const std::string& path() const { return m_path; }
    // Neither committed nor discarded yet.
    bool open() const;

  private:
    struct Writer;
    std::string m_path;
    std::string m_who;
    std::unique_ptr<Writer> m_writer;
};

// Removes the temporary file of every FileOutput still open: for a process
// about to end at once (_exit), so that it leaves no stray file behind.
void discard_pending_outputs() noexcept;
// discard_pending_outputs, then _exit(status), with no moment between them
// in which another thread can make a FileOutput that would be left behind.
[[noreturn]] void exit_discarding_outputs(int status) noexcept;

// `path` as a message shows it: a NUL or other control character as \0, \n, \xNN.
std::string printable_path(const std::string& path);

}  // namespace Korvane

#endif
