// Standard library names as a reader writes them. The demangler spells out
// every default template argument and the inline ABI namespace, so one
// std::unordered_map<std::string, long> prints as some 300 characters; here
// the name is parsed into its template arguments, each shortened, and a
// trailing argument that equals the template's default is dropped.
#include "KorvaneUtil/Type.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <vector>

namespace {

// A name as pieces of text and template-ids: "std::pair<A, B> const*" is the
// template-id std::pair with two argument names, then the text " const*".
struct Name;
struct Piece {
    std::string text;
    bool is_template{false};
    std::vector<Name> args;
};
struct Name {
    std::vector<Piece> pieces;
};

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

// Reads up to a ',' or '>' outside parentheses (a function type's parameters
// hold commas of their own), or to the end.
Name parse(const std::string& s, std::size_t& i)
{
    Name name;
    std::string text;
    int parens = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (parens == 0 && (c == ',' || c == '>')) {
            break;
        }
        parens += c == '(' ? 1 : c == ')' && parens > 0 ? -1 : 0;
        ++i;
        if (c != '<') {
            text += c;
            continue;
        }
        std::size_t start = text.size();
        while (start > 0 && is_name_char(text[start - 1])) {
            --start;
        }
        if (start > 0) {
            name.pieces.push_back({text.substr(0, start), false, {}});
        }
        Piece id{text.substr(start), true, {}};
        text.clear();
        while (i < s.size()) {
            id.args.push_back(parse(s, i));
            if (i < s.size() && s[i++] == '>') {
                break;
            }
        }
        name.pieces.push_back(std::move(id));
    }
    if (!text.empty()) {
        name.pieces.push_back({text, false, {}});
    }
    return name;
}

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string shortened(const Name& name);

// The defaults of trailing template parameters, by position, written over
// the arguments before them ($0, $1).
const std::map<std::string, std::map<std::size_t, std::string>>& defaults()
{
    static const std::map<std::string, std::map<std::size_t, std::string>> table = [] {
        const std::map<std::size_t, std::string> sequence{{1, "std::allocator<$0>"}};
        const std::map<std::size_t, std::string> tree_set{{1, "std::less<$0>"}, {2, "std::allocator<$0>"}};
        const std::map<std::size_t, std::string> tree_map{{2, "std::less<$0>"},
                                                          {3, "std::allocator<std::pair<$0 const, $1>>"}};
        const std::map<std::size_t, std::string> hash_set{
            {1, "std::hash<$0>"}, {2, "std::equal_to<$0>"}, {3, "std::allocator<$0>"}};
        const std::map<std::size_t, std::string> hash_map{
            {2, "std::hash<$0>"}, {3, "std::equal_to<$0>"}, {4, "std::allocator<std::pair<$0 const, $1>>"}};
        const std::map<std::size_t, std::string> text{{1, "std::char_traits<$0>"}, {2, "std::allocator<$0>"}};
        const std::map<std::size_t, std::string> stream{{1, "std::char_traits<$0>"}};
        return std::map<std::string, std::map<std::size_t, std::string>>{
            {"std::vector", sequence},
            {"std::deque", sequence},
            {"std::list", sequence},
            {"std::forward_list", sequence},
            {"std::set", tree_set},
            {"std::multiset", tree_set},
            {"std::map", tree_map},
            {"std::multimap", tree_map},
            {"std::unordered_set", hash_set},
            {"std::unordered_multiset", hash_set},
            {"std::unordered_map", hash_map},
            {"std::unordered_multimap", hash_map},
            {"std::basic_string", text},
            {"std::basic_stringstream", text},
            {"std::basic_istringstream", text},
            {"std::basic_ostringstream", text},
            {"std::basic_string_view", stream},
            {"std::basic_ostream", stream},
            {"std::basic_istream", stream},
            {"std::basic_iostream", stream},
            {"std::basic_ofstream", stream},
            {"std::basic_ifstream", stream},
            {"std::basic_fstream", stream},
            {"std::unique_ptr", {{1, "std::default_delete<$0>"}}},
            {"std::queue", {{1, "std::deque<$0>"}}},
            {"std::stack", {{1, "std::deque<$0>"}}},
            {"std::priority_queue", {{1, "std::vector<$0>"}, {2, "std::less<$0>"}}},
        };
    }();
    return table;
}

// What is left once the defaults are dropped, and its usual alias.
const std::map<std::string, std::string>& aliases()
{
    static const std::map<std::string, std::string> table{
        {"std::basic_string<char>", "std::string"},
        {"std::basic_string<wchar_t>", "std::wstring"},
        {"std::basic_string<char8_t>", "std::u8string"},
        {"std::basic_string<char16_t>", "std::u16string"},
        {"std::basic_string<char32_t>", "std::u32string"},
        {"std::basic_string_view<char>", "std::string_view"},
        {"std::basic_string_view<wchar_t>", "std::wstring_view"},
        {"std::basic_ostream<char>", "std::ostream"},
        {"std::basic_istream<char>", "std::istream"},
        {"std::basic_iostream<char>", "std::iostream"},
        {"std::basic_stringstream<char>", "std::stringstream"},
        {"std::basic_istringstream<char>", "std::istringstream"},
        {"std::basic_ostringstream<char>", "std::ostringstream"},
        {"std::basic_ofstream<char>", "std::ofstream"},
        {"std::basic_ifstream<char>", "std::ifstream"},
        {"std::basic_fstream<char>", "std::fstream"},
    };
    return table;
}

// std::__cxx11::list and libc++'s std::__1::list are std::list to a reader.
std::string without_inline_namespace(std::string name)
{
    for (const std::string inner : {"__cxx11::", "__1::"}) {
        for (auto at = name.find("std::" + inner); at != std::string::npos; at = name.find("std::" + inner, at)) {
            name.erase(at + 5, inner.size());
        }
    }
    return name;
}

std::string substituted(std::string pattern, const std::vector<std::string>& args)
{
    for (std::size_t k = 0; k < args.size() && k < 10; ++k) {
        const std::string slot = "$" + std::to_string(k);
        for (auto at = pattern.find(slot); at != std::string::npos; at = pattern.find(slot, at + args[k].size())) {
            pattern.replace(at, slot.size(), args[k]);
        }
    }
    // The pattern's own spelling is made canonical the same way as the name's.
    std::size_t i = 0;
    return shortened(parse(pattern, i));
}

std::string shortened(const Piece& id)
{
    const std::string base = without_inline_namespace(id.text);
    std::vector<std::string> args;
    // The demangler writes const after the type ("std::vector<int> const");
    // a reader writes it before: std::shared_ptr<const std::vector<int>>.
    static const std::regex east_const("^((?:(?! const).)+) const([*&]*)$");
    for (const auto& arg : id.args) {
        args.push_back(std::regex_replace(trimmed(shortened(arg)), east_const, "const $1$2"));
    }
    const auto known = defaults().find(base);
    if (known != defaults().end()) {
        while (!args.empty()) {
            const auto slot = known->second.find(args.size() - 1);
            if (slot == known->second.end() || args.back() != substituted(slot->second, args)) {
                break;
            }
            args.pop_back();
        }
    }
    std::string text = base + "<";
    for (std::size_t k = 0; k < args.size(); ++k) {
        text += (k ? ", " : "") + args[k];
    }
    text += ">";
    const auto alias = aliases().find(text);
    return alias == aliases().end() ? text : alias->second;
}

std::string shortened(const Name& name)
{
    std::string text;
    for (const auto& piece : name.pieces) {
        text += piece.is_template ? shortened(piece) : without_inline_namespace(piece.text);
    }
    return text;
}

}  // namespace

std::string Korvane::short_type_name(const std::string& demangled)
{
    std::size_t i = 0;
    const Name name = parse(demangled, i);
    // Brackets that do not pair up are not a type name: leave them be.
    const bool paired =
        std::count(demangled.begin(), demangled.end(), '<') == std::count(demangled.begin(), demangled.end(), '>');
    return paired && i == demangled.size() ? shortened(name) : demangled;
}

std::string Korvane::readable_type(const std::string& name) { return short_type_name(demangle(name)); }
