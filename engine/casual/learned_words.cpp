#include "engine/casual/learned_words.h"

#include "engine/phonetic/user_files.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace zorel {

namespace {

constexpr std::uint32_t kMaxCount = 1000000;

std::optional<std::uint32_t> parse_count(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return std::min(value, kMaxCount);
}

}  // namespace

void LearnedWords::take_in(const StringMap& table) {
    counts_.clear();
    for (const auto& [word, text] : table)
        if (auto value = parse_count(text)) counts_.emplace(word, *value);  // a bad entry is skipped
}

void LearnedWords::read(const std::string& path) {
    LoadedTable loaded = load_string_table(path);
    identity_ = loaded.identity;
    switch (loaded.status) {
        case LoadedTable::Status::Loaded:
            take_in(loaded.table);
            break;
        case LoadedTable::Status::Missing:
            break;
        case LoadedTable::Status::Unreadable:
        case LoadedTable::Status::Corrupt:
            // Kept for the user to look at; counting starts afresh.
            if (move_aside(path)) identity_.reset();
            break;
    }
}

void LearnedWords::load(const std::string& path) {
    if (loaded_path_ == path) return;
    loaded_path_ = path;
    counts_.clear();
    read(path);
}

std::uint32_t LearnedWords::count(std::string_view word) const {
    auto it = counts_.find(word);
    return it == counts_.end() ? 0 : it->second;
}

void LearnedWords::record(std::string_view word, const std::string& path) {
    if (word.empty()) return;
    load(path);
    // Another engine instance (another window) may have counted since.
    if (identity_ && file_identity(path) != identity_) read(path);

    auto [it, added] = counts_.try_emplace(std::string(word), 0);
    it->second = std::min(it->second + 1, kMaxCount);
    if (counts_.size() > MAX_WORDS) {
        // Drop the least used (ties: any) down to nine tenths of the cap.
        std::vector<std::uint32_t> all;
        all.reserve(counts_.size());
        for (const auto& entry : counts_) all.push_back(entry.second);
        const std::size_t keep = MAX_WORDS * 9 / 10;
        std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() - keep), all.end());
        const std::uint32_t floor = all[all.size() - keep];
        std::erase_if(counts_, [&](const auto& entry) { return entry.second < floor && entry.first != word; });
        // Many equal counts at the floor: drop some of those too.
        for (auto at = counts_.begin(); at != counts_.end() && counts_.size() > keep;) {
            if (at->second == floor && at->first != word) at = counts_.erase(at);
            else ++at;
        }
    }

    StringMap table;
    for (const auto& [w, n] : counts_) table.emplace(w, std::to_string(n));
    identity_.reset();
    // A failed write (missing or read-only directory) keeps the counts in
    // memory; typing goes on.
    if (save_string_table(path, table)) identity_ = file_identity(path);
}

}  // namespace zorel
