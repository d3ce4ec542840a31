// The read-only built-in tables the candidate builders consult besides the
// dictionary: suffixes, autocorrect and emoji. One store per context, built
// once when the context is made; lookups are exact and case-sensitive.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace zorel {

class Data {
public:
    Data();
    ~Data();
    Data(Data&&) noexcept;
    Data& operator=(Data&&) noexcept;

    // The Bengali text of a Roman suffix.
    std::optional<std::string_view> find_suffix(std::string_view suffix) const;
    // The Roman correction of a Roman word.
    std::optional<std::string_view> search_corrected(std::string_view word) const;
    // Emoji by English name, by Bengali word, by emoticon (the whole input).
    std::optional<std::span<const std::string_view>> get_emoji_by_name(std::string_view name) const;
    std::optional<std::span<const std::string_view>> get_emoji_by_bengali(std::string_view word) const;
    std::optional<std::string_view> get_emoji_by_emoticon(std::string_view text) const;

    // The strings returned above refer into the store and live as long as it.

private:
    struct Tables;
    std::unique_ptr<const Tables> tables_;
};

}  // namespace zorel
