// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/casual/chat_words.h"

#include "engine/base/utf8.h"
#include "engine/casual/word_frequency.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zorel {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Written by the Kolmira developers from how people type in chat; sorted by
// the Roman key.
constexpr std::array kChatWords = {
    Row{"accha", "আচ্ছা"},
    Row{"acha", "আচ্ছা"},
    Row{"achha", "আচ্ছা"},
    Row{"fb", "ফেসবুক"},
    Row{"hm", "হুম"},
    Row{"hmm", "হুম"},
    Row{"hmmm", "হুম"},
    Row{"id", "আইডি"},
    Row{"inbox", "ইনবক্স"},
    Row{"jnno", "জন্য"},
    Row{"kno", "কেন"},
    Row{"login", "লগইন"},
    Row{"logout", "লগআউট"},
    Row{"mne", "মানে"},
    Row{"msg", "মেসেজ"},
    Row{"nah", "না"},
    Row{"offline", "অফলাইন"},
    Row{"onk", "অনেক"},
    Row{"password", "পাসওয়ার্ড"},
    Row{"pic", "পিক"},
    Row{"pls", "প্লিজ"},
    Row{"plz", "প্লিজ"},
    Row{"r", "আর"},
    Row{"reels", "রিলস"},
    Row{"site", "সাইট"},
    Row{"sry", "সরি"},
    Row{"thx", "থ্যাংকস"},
    Row{"tiktok", "টিকটক"},
    Row{"tmi", "তুমি"},
    Row{"tmr", "তোমার"},
    Row{"upload", "আপলোড"},
    Row{"use", "ইউজ"},
    Row{"vai", "ভাই"},
    Row{"vdo", "ভিডিও"},
    Row{"vi", "ভাই"},
    Row{"youtube", "ইউটিউব"},
};

// Vulgar and abusive words, kept by the Kolmira developers.
constexpr std::array<std::string_view, 14> kOffensive = {
    "কুত্তার", "খানকি", "খানকির", "চুদ",   "চুদি",  "চুদে",       "চোদ",
    "চোদা",  "বাল",   "বালের",  "মাগি", "মাগী", "হারামজাদা", "হারামি",
};

// English verbs and nouns in Bengali script: chat's spelling (ইউজ), else
// the English table's (ইউস).
std::optional<std::string_view> english_stem(std::string_view english) {
    if (english.size() < 2) return std::nullopt;
    if (auto found = chat_word(english)) return found;
    return EnglishWords::builtin().find(english);
}

bool ends_in_vowel(std::string_view bengali) {
    const char32_t last = utf8::last_char(bengali);
    return (last >= U'\u09BE' && last <= U'\u09CC' && last != U'\u09BC') ||
           (last >= U'\u0985' && last <= U'\u0994');
}

}  // namespace

std::optional<std::string_view> chat_word(std::string_view typed) {
    auto it =
        std::lower_bound(kChatWords.begin(), kChatWords.end(), typed,
                         [](const Row& row, std::string_view key) { return row.first < key; });
    if (it == kChatWords.end() || it->first != typed) return std::nullopt;
    return it->second;
}

std::optional<std::string> inflected_english(std::string_view typed) {
    struct Ending {
        std::string_view english;
        std::string_view bengali;      // after a consonant
        std::string_view after_vowel;  // after a vowel
        bool silent_e;                 // the stem may have lost a final e (using, used)
    };
    static constexpr Ending kEndings[] = {
        {"ing", "িং", "য়িং", true},
        {"ed", "ড", "ড", true},
        {"s", "স", "স", false},
    };
    for (const Ending& ending : kEndings) {
        if (!typed.ends_with(ending.english)) continue;
        const std::string_view stem = typed.substr(0, typed.size() - ending.english.size());
        std::optional<std::string_view> bengali = english_stem(stem);
        if (!bengali && ending.silent_e) bengali = english_stem(std::string(stem) + "e");
        if (!bengali) continue;
        std::string out(*bengali);
        // -ed after t or d is said as a syllable of its own (deleted).
        if (ending.english == "ed" && (stem.ends_with('t') || stem.ends_with('d')))
            out += "েড";
        else
            out += ends_in_vowel(out) ? ending.after_vowel : ending.bengali;
        return out;
    }
    return std::nullopt;
}

bool is_offensive(std::string_view word) {
    return std::find(kOffensive.begin(), kOffensive.end(), word) != kOffensive.end();
}

}  // namespace zorel
