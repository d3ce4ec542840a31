// SPDX-License-Identifier: GPL-3.0-or-later
// Whole texts converted word by word, as typing each word gives it: the
// `kolmira convert` command and the WebAssembly package share this, so that
// both print the same text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zorel {

struct TextConversionOptions {
    // Each word becomes casual typing's first candidate; otherwise the
    // scheme's plain conversion.
    bool casual = true;
    // Straight quotes around a word become typographic.
    bool smart_quotes = true;
    // The whole text goes through the parser at once, as built-in tables
    // convert their values: no word splitting, quotes kept.
    bool raw = false;
};

class CasualWords;

// Converts texts word by word; the white space between words is kept as is.
// No user file is read, so that a text converts the same for everyone. One
// converter remembers each distinct word it converted, so the lines of one
// run share the work.
class TextConverter {
public:
    explicit TextConverter(const TextConversionOptions& options);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    std::string convert(std::string_view text);

private:
    TextConversionOptions options_;
    std::unique_ptr<CasualWords> casual_;
};

// One text with a converter of its own.
std::string convert_text(std::string_view text, const TextConversionOptions& options);

}  // namespace zorel
