// Configuration text and files: what a user hands the host. Every refusal
// names the file (or the origin of the text) and says what is wrong with it in
// one line, before anything has been configured from it.
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

using namespace Korvane;

namespace {

// jsoncpp reports "* Line 3, Column 5\n  Syntax error: ..."; make it one line.
std::string one_line(const std::string& errors)
{
    std::string line;
    for (char c : errors) {
        if (c == '\n') {
            c = ' ';
        }
        if (c == ' ' && (line.empty() || line.back() == ' ')) {
            continue;
        }
        line += c;
    }
    while (!line.empty() && (line.back() == ' ')) {
        line.pop_back();
    }
    if (line.rfind("* ", 0) == 0) {
        line.erase(0, 2);
    }
    return line;
}

// "Line L, Column C" of the byte at `offset`, as jsoncpp counts them.
std::string place(const std::string& text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return "Line " + std::to_string(line) + ", Column " + std::to_string(offset - start + 1);
}

[[noreturn]] void refuse(const std::string& path, const std::string& why)
{
    THROW(ValueError() << errmsg{"configuration file " + path + " " + why});
}

// `size` is "N bytes" when the file's entry tells it, "" when it does not.
[[noreturn]] void refuse_size(const std::string& path, const std::string& size, std::uintmax_t max_bytes)
{
    refuse(path, "is " + (size.empty() ? "" : size + ", ") + "more than the limit of " + std::to_string(max_bytes) +
                     " bytes");
}

}  // namespace

Configuration Korvane::parse_json(const std::string& text, const std::string& origin)
{
    // The reader takes a NUL byte for the end of the text and would parse
    // "[]\0 [garbage" as []; no JSON text holds one, so refuse it.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        THROW(ValueError() << errmsg{origin + ": malformed JSON: " + place(text, nul) + " a NUL byte"});
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Text after the value and a key given twice would be dropped without a word.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Configuration cfg;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &cfg, &errors);
    }
    catch (const Json::Exception& e) {
        // The reader throws, rather than reports, when nesting is too deep.
        errors = e.what();
    }
    catch (const std::bad_alloc&) {
        // A parsed value takes some fifty times the memory of its text.
        THROW(ValueError() << errmsg{origin + ": too large to parse: out of memory"});
    }
    if (!parsed) {
        THROW(ValueError() << errmsg{origin + ": malformed JSON: " + one_line(errors)});
    }
    return cfg;
}

Configuration Korvane::load_json_file(const std::string& path, std::uintmax_t max_bytes)
{
    // Refuse what can be told from the file's entry before reading a byte.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        refuse(path, "is a directory");
    }
    if (std::filesystem::is_regular_file(status)) {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size > max_bytes) {
            refuse_size(path, std::to_string(size) + " bytes", max_bytes);
        }
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        THROW(ValueError() << errmsg{"cannot open configuration file " + path + ": " + std::strerror(errno)});
    }
    // A pipe or a file that grows has no size to trust: read at most one byte
    // past the limit, to tell whether it is over it.
    std::string text;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        if (text.size() + got > max_bytes) {
            refuse_size(path, "", max_bytes);
        }
        text.append(chunk, got);
    }
    if (std::ferror(file.get())) {
        THROW(ValueError() << errmsg{"cannot read configuration file " + path + ": " + std::strerror(errno)});
    }
    return parse_json(text, path);
}

Configuration Korvane::load_json_file(const std::string& path) { return load_json_file(path, max_configuration_bytes); }
