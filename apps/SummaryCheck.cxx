/*
 * Checks that a JSON summary of one shard has the fields and value types its readers rely on, and
 * throws a ValueError at the first that does not fit. is_shard_summary() comes first, to tell such
 * a summary from other JSON; check_summary() then goes through the job, its files, the nodes and
 * the run. Both leave the JSON as it is. The checks go through Fields, which builds each message
 * from the file, the path of the field, the value found and the kind wanted.
 */
#include "SummaryCheck.h"

#include "KorvaneUtil/Exceptions.h"

#include <set>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

enum class Kind { object, array, text, whole, positive_whole, seconds };

const char* kind_text(Kind kind)
{
    switch (kind) {
    case Kind::object: return "an object";
    case Kind::array: return "an array";
    case Kind::text: return "a string";
    case Kind::whole: return "a whole number >= 0";
    case Kind::positive_whole: return "a whole number >= 1";
    case Kind::seconds: return "a number of seconds >= 0";
    }
    return "";
}

// JSON whole numbers go by value, not by spelling: 3 and 3.0 pass as `whole`, -1 and 2.5 do not.
// For `seconds`, the isBool() test makes sure that true does not count as 1.
bool is(const Configuration& v, Kind kind)
{
    switch (kind) {
    case Kind::object: return v.isObject();
    case Kind::array: return v.isArray();
    case Kind::text: return v.isString();
    case Kind::whole: return v.isUInt64();
    case Kind::positive_whole: return v.isUInt64() && v.asUInt64() >= 1;
    case Kind::seconds: return v.isNumeric() && !v.isBool() && v.asDouble() >= 0;
    }
    return false;
}

// The value as a message shows it, cut short.
std::string shown(const Configuration& v)
{
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    std::string text = Json::writeString(compact, v);
    // 37 characters and the three dots make 40, so a cut text is as long as the longest one shown
    // whole.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Holds a reference to the file name, so the string has to outlive the object.
struct Fields {
    const std::string& file;

    // `parent[key]`, named `field`, of `kind`; absent is allowed unless `required`.
    const Configuration& at(const Configuration& parent, const std::string& field, const char* key, Kind kind,
                            bool required = true) const
    {
        const Configuration& v = parent[key];
        // Only a key that is not there counts as absent. One that is there with the value null
        // goes on to the kind test and fails it, required or not, and the message then says "null"
        // instead of "missing".
        if (v.isNull() && !parent.isMember(key) && !required) {
            return v;
        }
        if (!is(v, kind)) {
            THROW(ValueError() << errmsg{file + ": " + field + key + " is " +
                                         (parent.isMember(key) ? shown(v) : std::string("missing")) + ", not " +
                                         kind_text(kind)});
        }
        return v;
    }

    // Each element of the array `parent[key]` an object with `fields`.
    void each(const Configuration& parent, const std::string& field, const char* key,
              const std::vector<std::pair<const char*, Kind>>& fields) const
    {
        // An absent list comes back as a null value of size 0, so the loop does not run and the
        // list passes.
        const Configuration& list = at(parent, field, key, Kind::array, false);
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const std::string name = field + key + "[" + std::to_string(i) + "]";
            const Configuration& one = list[i];
            if (!one.isObject()) {
                THROW(ValueError() << errmsg{file + ": " + name + " is " + shown(one) + ", not an object"});
            }
            for (const auto& [member, kind] : fields) {
                // Every member listed is required in each element; the name reads like
                // "job.outputs[2].size".
                at(one, name + ".", member, kind);
            }
        }
    }
};

}  // namespace

// The first test guards the others: a lookup by key is only valid on an object or null. A job with
// a "shards" member is turned down, whatever that member holds.
bool Korvane::Run::is_shard_summary(const Configuration& json)
{
    return json.isObject() && json["job"].isObject() && !json["job"].isMember("shards");
}

// `json` and its "job" have to be objects already, as is_shard_summary() finds out; a "job" of
// another type would fail in the JSON library, without the file's name.
void Korvane::Run::check_summary(const std::string& file, const Configuration& json)
{
    const Fields f{file};
    const Configuration& job = json["job"];
    f.at(job, "job.", "shard", Kind::text);
    const std::uint64_t count = f.at(job, "job.", "count", Kind::positive_whole).asUInt64();
    const Configuration& index = f.at(job, "job.", "index", Kind::whole);
    // Indexes count from 0: with a count of 16, 15 is the last that passes.
    if (index.asUInt64() >= count) {
        THROW(ValueError() << errmsg{file + ": job.index is " + shown(index) + ", not below job.count " +
                                     std::to_string(count)});
    }
    const std::string exit = f.at(job, "job.", "exit", Kind::text).asString();
    static const std::set<std::string> exits{"completed", "failed", "interrupted", "unfinished"};
    if (!exits.count(exit)) {
        THROW(ValueError() << errmsg{file + ": job.exit is \"" + exit +
                                     "\", not completed, failed, interrupted or unfinished"});
    }
    // Once every configuration file was read: a completed job has it.
    f.at(job, "job.", "digest", Kind::text, exit == "completed");
    f.at(job, "job.", "start", Kind::text, false);
    // Only an unfinished job may lack its end. The fields that are not required are still checked
    // for their kind when they are there.
    f.at(job, "job.", "end", Kind::text, exit != "unfinished");
    f.at(job, "job.", "error", Kind::text, false);
    f.at(job, "job.", "name", Kind::text, false);
    f.each(job, "job.", "inputs",
           {{"path", Kind::text},
            {"size", Kind::whole},
            {"from", Kind::whole},
            {"to", Kind::whole},
            {"xxh3", Kind::text}});
    f.each(job, "job.", "outputs", {{"path", Kind::text}, {"size", Kind::whole}, {"xxh3", Kind::text}});
    f.each(json, "", "nodes",
           {{"class", Kind::text},
            {"name", Kind::text},
            {"calls", Kind::whole},
            {"messages_in", Kind::whole},
            {"messages_out", Kind::whole},
            {"total_s", Kind::seconds},
            {"max_s", Kind::seconds}});
    // The whole "run" may be absent, but once it is there it has to be an object with all three
    // fields; "run": null is an error.
    if (json.isMember("run")) {
        const Configuration& run = f.at(json, "", "run", Kind::object);
        f.at(run, "run.", "cpu_s", Kind::seconds);
        f.at(run, "run.", "wall_s", Kind::seconds);
        f.at(run, "run.", "messages", Kind::whole);
    }
}
