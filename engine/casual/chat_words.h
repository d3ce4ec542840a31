// SPDX-License-Identifier: GPL-3.0-or-later
// What casual typing knows of chat beyond the word list: shortenings people
// type (vi for ভাই, onk for অনেক), English words written in Bengali script
// that the English table lacks, English -s, -ed and -ing forms of the words
// it has, and the offensive words that must not turn up unasked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorel {

// The Bengali word a chat shortening or chat English word stands for, or
// nothing. `typed` is lower case.
std::optional<std::string_view> chat_word(std::string_view typed);

// An English word with -s, -ed or -ing whose stem the English or the chat
// table has, spelled in Bengali script (deleted → ডিলিটেড); nothing else.
std::optional<std::string> inflected_english(std::string_view typed);

// A vulgar or abusive word: offered only where typed exactly.
bool is_offensive(std::string_view word);

}  // namespace zorel
