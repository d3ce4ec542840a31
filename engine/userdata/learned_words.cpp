// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/userdata/learned_words.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace zorel {

namespace {

// A count as written in the file; a bad entry counts as none.
std::uint32_t parse_count(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return std::min(value, LearnedWords::MAX_COUNT);
}

}  // namespace

// Ties at the floor: any of them go. Nine tenths, so that the whole table is
// rewritten once per many new words.
void LearnedWords::prune(StringMap& table, std::string_view kept) {
    if (table.size() <= LearnedWords::MAX_WORDS) return;
    std::vector<std::uint32_t> all;
    all.reserve(table.size());
    for (const auto& entry : table) all.push_back(parse_count(entry.second));
    const std::size_t keep = LearnedWords::MAX_WORDS * 9 / 10;
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() - keep),
                     all.end());
    const std::uint32_t floor = all[all.size() - keep];
    std::erase_if(table, [&](const auto& entry) {
        return parse_count(entry.second) < floor && entry.first != kept;
    });
    // Many equal counts at the floor: drop some of those too.
    for (auto at = table.begin(); at != table.end() && table.size() > keep;) {
        if (at->first != kept && parse_count(at->second) == floor)
            at = table.erase(at);
        else
            ++at;
    }
}

std::string LearnedWords::counted_once_more(const std::string* current) {
    return std::to_string(std::min(current ? parse_count(*current) + 1 : 1, MAX_COUNT));
}

void LearnedWords::load(const std::string& path) {
    if (table_ && table_->path() == path) return;
    table_ = std::make_unique<JournaledTable>(path);
    // Pruned words must not come back from another instance's memory.
    table_->take_rewrites_whole();
    table_->load();
}

std::uint32_t LearnedWords::count(std::string_view word) const {
    if (!table_) return 0;
    auto it = table_->table().find(word);
    return it == table_->table().end() ? 0 : parse_count(it->second);
}

bool LearnedWords::record(std::string_view word, const std::string& path) {
    if (word.empty()) return true;
    load(path);
    const std::string key(word);
    // Counted under the table's lock, after what others counted is taken in.
    // A failed write (missing or read-only directory) keeps the count in
    // memory; typing goes on.
    const bool saved = table_->update(key, counted_once_more);
    if (table_->table().size() > MAX_WORDS)
        table_->compact([&](StringMap& table) { prune(table, key); });
    return saved;
}

}  // namespace zorel
