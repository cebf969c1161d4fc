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

// The first comment or trailing comma outside the strings of `text`, with
// what it is; npos when there is none. Some readers allow them, so a file may
// hold them; refusing them keeps every file readable by every JSON reader.
std::pair<std::size_t, std::string> lenient_part(const std::string& text)
{
    auto comment_at = [&](std::size_t i) {
        return text[i] == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*');
    };
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            i += c == '\\' ? 1 : 0;
            in_string = c != '"';
        }
        else if (c == '"') {
            in_string = true;
        }
        else if (comment_at(i)) {
            return {i, "a comment"};
        }
        else if (c == ',') {
            std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
            if (next != std::string::npos && comment_at(next)) {
                return {next, "a comment"};
            }
            if (next != std::string::npos && (text[next] == ']' || text[next] == '}')) {
                return {i, std::string("a comma before '") + text[next] + "'"};
            }
        }
    }
    return {std::string::npos, ""};
}

bool read_json(const std::string& text, const std::string& origin, Configuration& cfg, std::string& errors)
{
    Json::CharReaderBuilder builder;
    // Strict JSON, so that a file that loads here loads in every other reader.
    builder["allowComments"] = false;
    builder["allowTrailingCommas"] = false;
    builder["collectComments"] = false;
    // Text after the value and a key given twice would be dropped without a word.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &cfg, &errors);
    }
    catch (const Json::Exception& e) {
        // The reader throws, rather than reports, when nesting is too deep.
        errors = e.what();
        return false;
    }
    catch (const std::bad_alloc&) {
        // A parsed value takes some fifty times the memory of its text.
        THROW(ValueError() << errmsg{origin + ": too large to parse: out of memory"});
    }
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

// A pipe or a file that grows has no size to trust: read at most one byte
// past the limit, to tell whether it is over it.
std::string read_limited(std::FILE* file, const std::string& path, std::uintmax_t max_bytes)
{
    std::string text;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (text.size() + got > max_bytes) {
            refuse_size(path, "", max_bytes);
        }
        text.append(chunk, got);
    }
    if (std::ferror(file)) {
        THROW(ValueError() << errmsg{"cannot read configuration file " + path + ": " + std::strerror(errno)});
    }
    return text;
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
    // Other readers refuse them, and jsoncpp's strict mode still skips a
    // comment inside an array, so they are looked for here.
    const auto [at, what] = lenient_part(text);
    if (at != std::string::npos) {
        THROW(ValueError() << errmsg{origin + ": malformed JSON: " + place(text, at) + " " + what +
                                     ", which JSON does not allow"});
    }
    Configuration cfg;
    std::string errors;
    if (read_json(text, origin, cfg, errors)) {
        return cfg;
    }
    THROW(ValueError() << errmsg{origin + ": malformed JSON: " + one_line(errors)});
}

Configuration Korvane::load_json_file(const std::string& path, std::uintmax_t max_bytes)
{
    if (path == "-") {
        return parse_json(read_limited(stdin, "standard input", max_bytes), "standard input");
    }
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
    return parse_json(read_limited(file.get(), path, max_bytes), path);
}

Configuration Korvane::load_json_file(const std::string& path) { return load_json_file(path, max_configuration_bytes); }
