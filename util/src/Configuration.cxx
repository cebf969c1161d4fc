#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <fstream>
#include <memory>
#include <sstream>

using namespace Korvane;

Configuration Korvane::branch(Configuration cfg, const std::string& dotpath)
{
    std::istringstream path(dotpath);
    std::string key;
    while (std::getline(path, key, '.')) {
        if (!cfg.isObject() || !cfg.isMember(key)) {
            return Configuration();
        }
        cfg = Configuration(cfg[key]);
    }
    return cfg;
}

void Korvane::detail::bad_value(const Configuration& value, const std::string& key, const std::string& expected)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // As a person would write it: 1e+39, not 9.9999999999999994e+38.
    builder["precision"] = 15;
    std::string shown = Json::writeString(builder, value);
    // The message is one line of an error report, not a dump of a whole object.
    const std::size_t longest = 60;
    if (shown.size() > longest) {
        shown = shown.substr(0, longest) + "...";
    }
    const std::string what = key.empty() ? std::string("the value") : "\"" + key + "\"";
    auto error = ValueError() << errmsg{what + " must be " + expected + ", not " + shown};
    if (!key.empty()) {
        error << errkey{key};
    }
    THROW(error);
}

std::string Korvane::detail::number_range(double max)
{
    if (max >= std::numeric_limits<double>::max()) {
        return "a number";
    }
    std::ostringstream range;
    range << "a number from " << -max << " to " << max;
    return range.str();
}

Configuration Korvane::update(Configuration base, const Configuration& over)
{
    if (!base.isObject() || !over.isObject()) {
        return over.isNull() ? base : over;
    }
    for (const auto& key : over.getMemberNames()) {
        base[key] = update(base[key], over[key]);
    }
    return base;
}

Configuration Korvane::parse_json(const std::string& text, const std::string& origin)
{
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
    if (!parsed) {
        // jsoncpp reports "* Line 3, Column 5\n  Syntax error: ..."; make it one line.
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
        THROW(ValueError() << errmsg{origin + ": malformed JSON: " + line});
    }
    return cfg;
}

Configuration Korvane::load_json_file(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        THROW(ValueError() << errmsg{"cannot open configuration file " + path});
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse_json(text.str(), path);
}
