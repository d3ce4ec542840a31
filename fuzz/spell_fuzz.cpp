// SPDX-License-Identifier: GPL-3.0-or-later
// The spell checker: a word list of any content (up to the first NUL byte)
// and text of any content checked and given guesses against it.
#include "fuzz_support.h"

#include "app/spell/log.h"
#include "app/spell/spell_server_delegate.h"
#include "app/spell/word_list_file.h"

#include <unicode/unistr.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        kolmira::setLogSink([](kolmira::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const auto [list, text] = kolmira::fuzz::cut(kolmira::fuzz::asText(data, size), '\0');
    const kolmira::WordListFile words = kolmira::parseWordList(std::string(list));
    const kolmira::KolmiraSpellServerDelegate checker(words, "fuzz");

    // The text as UTF-16 code units, unpaired surrogates and all.
    std::u16string utf16(text.size() / 2, u'\0');
    for (std::size_t i = 0; i < utf16.size(); ++i)
        utf16[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) |
                                         static_cast<unsigned char>(text[2 * i + 1]) << 8);
    std::size_t count = 0;
    (void)checker.findMisspelledWord(utf16, count, false);
    checker.forEachWord(utf16, [](kolmira::TextRange, bool) { return true; });

    // And as UTF-8: each word checked and given guesses.
    (void)checker.isCorrect(text);
    if (text.size() < 200) (void)checker.suggestGuesses(text);
    for (std::size_t i = 0; i < words.words.size() && i < 16; ++i) {
        const std::string& word = words.words[i];
        if (word.size() < 200) (void)checker.suggestGuesses(word);
    }
    return 0;
}
