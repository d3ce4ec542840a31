// SPDX-License-Identifier: GPL-3.0-or-later
// Punctuation around typed words, shared by the typing methods: cutting a
// word from the punctuation around it, typographic quotes, punctuation
// cleaning.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace zorel {

// A text cut into leading punctuation, the word, and trailing punctuation.
// Right after split, the three parts are views into the input (whose owner
// must outlive this value) and preceding + word + trailing == input. After
// map or smart_quoter, preceding and trailing own their new text; word
// always stays a view into the input. Copies are safe.
class SplittedString {
public:
    SplittedString() = default;
    SplittedString(std::string_view preceding, std::string_view word, std::string_view trailing)
        : preceding_view_(preceding), word_(word), trailing_view_(trailing) {}

    // `bengali` is true for Bengali output text, false for Roman input: a
    // bare trailing colon is punctuation only in Bengali text.
    static SplittedString split(std::string_view text, bool bengali);

    // Replaces preceding and trailing by conversion(part); word is kept.
    // `conversion` maps a std::string_view to a std::string.
    template <typename Conversion>
    void map(Conversion&& conversion) {
        std::string preceding = conversion(preceding_view());
        std::string trailing = conversion(trailing_view());
        set_ends(std::move(preceding), std::move(trailing));
    }

    std::string_view preceding() const { return preceding_view(); }
    std::string_view word() const { return word_; }
    std::string_view trailing() const { return trailing_view(); }

    // preceding + word + trailing.
    std::string joined() const;

    // Replaces both punctuation parts with owned text.
    void set_ends(std::string preceding, std::string trailing);

private:
    std::string_view preceding_view() const {
        return owns_ends_ ? std::string_view(preceding_owned_) : preceding_view_;
    }
    std::string_view trailing_view() const {
        return owns_ends_ ? std::string_view(trailing_owned_) : trailing_view_;
    }

    std::string_view preceding_view_;
    std::string_view word_;
    std::string_view trailing_view_;
    std::string preceding_owned_;
    std::string trailing_owned_;
    bool owns_ends_ = false;
};

// Straight quotes in the punctuation around a non-empty word become
// typographic: opening ones before the word, closing ones after it.
SplittedString smart_quoter(SplittedString splitted);

// `text` without punctuation, for dictionary searches.
std::string clean_string(std::string_view text);

}  // namespace zorel
