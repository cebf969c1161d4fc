/*
 * Measures how far apart two words are, and on that basis picks the closest candidate or judges
 * whether a difference is small enough to be a typing slip.
 */
#include "Nearest.h"

#include <algorithm>
#include <numeric>

// Levenshtein distance, one row at a time.
size_t Korvane::Run::edits(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    // Before step i, row[j] is the distance from the first i - 1 characters of `a` to the first j
    // of `b`. `diagonal` saves the value the previous column overwrote.
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string Korvane::Run::nearest(const std::string& word, const std::vector<std::string>& candidates)
{
    const std::string* best = nullptr;
    size_t best_edits = 0;
    for (const auto& candidate : candidates) {
        const size_t n = edits(word, candidate);
        if (!best || n < best_edits) {
            best = &candidate;
            best_edits = n;
        }
    }
    return best ? *best : "";
}

bool Korvane::Run::is_slip(const std::string& word, const std::string& candidate)
{
    // Allows a third of the word's length, but at least 2 edits: 2 for 6 letters, 4 for 13.
    return !candidate.empty() && edits(word, candidate) <= std::max<size_t>(2, word.size() / 3);
}
