// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/word_forms.h"

#include "app/base/utf8.h"
#include "app/spell/letter_names.h"
#include "app/spell/slip_distance.h"
#include "app/spell/unicode_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace kolmira {

namespace {

constexpr char32_t hasanta = 0x09CD;
constexpr char32_t zwnj = 0x200C;
constexpr char32_t zwj = 0x200D;
constexpr char32_t khandaTa = 0x09CE;
constexpr std::string_view aa = "\u09be";
// য় in NFC: য and a nukta.
constexpr std::string_view ya = "\u09af\u09bc";

// Postpositions are written apart from their noun (বাড়ি থেকে), so an ending
// that holds one would pass a missing space; পুর্ণ is a slip for পূর্ণ.
constexpr std::array<std::string_view, 6> refusedEndingParts = {"থেকে", "দিয়ে", "নিয়ে",
                                                                "ছাড়া", "দিকে", "পুর্ণ"};

// What follows a number besides a classifier or a case ending: the date and
// ordinal endings (১লা, ২রা, ৪ঠা, ৫ই, ২১শে, ১০ম, ৩য়).
constexpr std::array<std::string_view, 11> numberEndings = {"ই",  "লা", "রা", "ঠা", "শে", "এ",
                                                            "এর", "তম", "ম",  "য়",  "র"};

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point that starts at `at` (well-formed UTF-8).
char32_t codePointAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return lead;
    if (lead < 0xE0) return ((lead & 0x1Fu) << 6) | (byte(at + 1) & 0x3Fu);
    if (lead < 0xF0)
        return ((lead & 0x0Fu) << 12) | ((byte(at + 1) & 0x3Fu) << 6) | (byte(at + 2) & 0x3Fu);
    return ((lead & 0x07u) << 18) | ((byte(at + 1) & 0x3Fu) << 12) | ((byte(at + 2) & 0x3Fu) << 6) |
           (byte(at + 3) & 0x3Fu);
}

std::size_t previousBoundary(std::string_view text, std::size_t at) {
    do --at;
    while (at > 0 && isContinuationByte(text[at]));
    return at;
}

char32_t lastCodePoint(std::string_view text) {
    return codePointAt(text, previousBoundary(text, text.size()));
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += isContinuationByte(c) ? 0 : 1;
    return count;
}

bool isVowelSign(char32_t c) { return (c >= 0x09BE && c <= 0x09CC) || c == 0x09D7; }
bool isIndependentVowel(char32_t c) { return c >= 0x0985 && c <= 0x0994; }
// A consonant an ending such as ের may follow; ৎ, ং and ঃ change before one.
bool isConsonant(char32_t c) { return (c >= 0x0995 && c <= 0x09B9) || c == 0x09BC; }
bool isDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0x09E6 && c <= 0x09EF); }
bool isLatinLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What one pass over a word tells of the rules that may apply to it.
struct WordShape {
    std::size_t characters = 0;
    bool joiner = false;      // ZWNJ or ZWJ
    bool apostrophe = false;  // ' or ’
    bool nasal = false;       // ং or ঙ, which may be spelled the other way
};

WordShape shapeOf(std::string_view word) {
    WordShape shape;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(word[at]); };
    for (std::size_t at = 0; at < word.size(); ++shape.characters) {
        const unsigned char lead = byte(at);
        if (lead < 0x80) {
            shape.apostrophe = shape.apostrophe || lead == '\'';
            ++at;
        } else if (lead >= 0xE0 && lead < 0xF0 && at + 3 <= word.size()) {
            const unsigned char second = byte(at + 1);
            const unsigned char third = byte(at + 2);
            if (lead == 0xE0 && second == 0xA6)  // ং E0 A6 82, ঙ E0 A6 99
                shape.nasal = shape.nasal || third == 0x82 || third == 0x99;
            else if (lead == 0xE2 && second == 0x80) {  // ZWNJ, ZWJ, ’: E2 80 8C, 8D, 99
                shape.joiner = shape.joiner || third == 0x8C || third == 0x8D;
                shape.apostrophe = shape.apostrophe || third == 0x99;
            }
            at += 3;
        } else {
            ++at;
            while (at < word.size() && isContinuationByte(word[at])) ++at;
        }
    }
    return shape;
}

// The vowel sign an independent vowel is written as after a consonant, or 0.
char32_t signOf(char32_t vowel) {
    switch (vowel) {
        case 0x0986: return 0x09BE;  // আ া
        case 0x0987: return 0x09BF;  // ই ি
        case 0x0988: return 0x09C0;  // ঈ ী
        case 0x0989: return 0x09C1;  // উ ু
        case 0x098F: return 0x09C7;  // এ ে
        case 0x0993: return 0x09CB;  // ও ো
        default: return 0;
    }
}

// The sign a sandhi head's first vowel becomes when it joins its modifier
// (অ আ া, ই ঈ ে, উ ঊ ো), or 0.
char32_t sandhiSignOf(char32_t vowel) {
    switch (vowel) {
        case 0x0985:
        case 0x0986: return 0x09BE;
        case 0x0987:
        case 0x0988: return 0x09C7;
        case 0x0989:
        case 0x098A: return 0x09CB;
        default: return 0;
    }
}

// A vowel sign and the text after the vowel it stands for (া and ংশ: াংশ).
std::string signThen(char32_t sign, std::string_view rest) {
    std::string out;
    appendUtf8(out, sign);
    out += rest;
    return out;
}

// The word with ং before ক খ গ ঘ written ঙ্ and ঙ্ there written ং, which
// the spelling rules allow either way; empty when it has neither. ং is
// E0 A6 82 and ঙ E0 A6 99, so their last bytes are looked for first.
std::string otherNasalSpelling(std::string_view word) {
    constexpr std::string_view anusvara = "\u0982";
    constexpr std::string_view ngaHasanta = "\u0999\u09cd";
    const auto velarAt = [&](std::size_t at) {  // ক খ গ ঘ: E0 A6 95 to 98
        return at + 3 <= word.size() && word.substr(at, 2) == "\xe0\xa6" &&
               word[at + 2] >= '\x95' && word[at + 2] <= '\x98';
    };
    const auto nasalAt = [&](std::size_t at) {  // at the last byte of a character
        if (at < 2 || word.substr(at - 2, 2) != "\xe0\xa6") return std::string_view();
        if (word[at] == '\x82' && velarAt(at + 1)) return anusvara;
        if (word[at] == '\x99' && word.substr(at + 1).starts_with("\u09cd") && velarAt(at + 4))
            return ngaHasanta;
        return std::string_view();
    };
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = 2; at < word.size(); ++at) {
        const char byte = word[at];
        if (byte != '\x82' && byte != '\x99') continue;
        const std::string_view nasal = nasalAt(at);
        if (nasal.empty()) continue;
        const std::size_t start = at - 2;
        out.append(word.substr(copied, start - copied));
        out.append(nasal == anusvara ? ngaHasanta : anusvara);
        copied = start + nasal.size();
        at = copied - 1;
    }
    if (out.empty()) return {};
    out.append(word.substr(copied));
    return out;
}

// Whether an ending fits how its stem ends: a vowel sign starts an ending
// of a consonant-final stem (কলমের); র and য় start those of a vowel-final
// one (মার, মায়ের), the bare locative য় after া and ো only (বাংলায়, গুলোয়);
// রা (the plural) and every other ending follow either.
bool fits(std::string_view stem, std::string_view ending) {
    const char32_t last = lastCodePoint(stem);
    if (last == hasanta || last == zwnj || last == zwj) return false;
    const char32_t first = codePointAt(ending, 0);
    const bool vowelFinal = isVowelSign(last) || isIndependentVowel(last);
    if (isVowelSign(first) || first == hasanta) return isConsonant(last);
    if (ending.starts_with(ya)) {
        if (!vowelFinal) return false;
        return ending.starts_with("\u09af\u09bc\u09c7") || last == 0x09BE || last == 0x09CB;
    }
    if (ending.starts_with("র") && !ending.starts_with("রা")) return vowelFinal;
    return true;
}

// A joiner Bengali writes stands beside a hasanta: ZWNJ after one keeps it
// visible (ক্‌), ZWJ before or after one picks a conjunct's form (র‍্যাব).
// Others are taken out of the word; nothing is left out when one stands
// anywhere else, so such a word keeps its joiner and is looked up as it is.
// ত, hasanta and ZWJ is how ৎ was written before it had a code of its own
// (and a ZWJ after ৎ changes nothing): both are read as ৎ.
std::string withoutBengaliJoiners(std::string_view word) {
    constexpr std::string_view taHasanta = "\u09a4\u09cd";
    std::string out;
    char32_t previous = 0;
    for (std::size_t at = 0; at < word.size();) {
        std::size_t next = at + 1;
        while (next < word.size() && isContinuationByte(word[next])) ++next;
        const char32_t c = codePointAt(word, at);
        if (c == zwj && previous == hasanta && out.ends_with(taHasanta)) {
            out.resize(out.size() - taHasanta.size());
            appendUtf8(out, khandaTa);
        } else if (c == zwj && previous == khandaTa) {
            // nothing to keep
        } else if (c == zwj || c == zwnj) {
            const bool hasantaNext = next < word.size() && codePointAt(word, next) == hasanta;
            if (previous != hasanta && !(c == zwj && hasantaNext)) return std::string(word);
        } else {
            out.append(word.substr(at, next - at));
        }
        previous = c;
        at = next;
    }
    return out;
}

}  // namespace

namespace {

TailTrie trieOf(const std::vector<std::string>& texts) {
    return TailTrie(std::vector<std::string_view>(texts.begin(), texts.end()));
}

}  // namespace

WordForms::WordForms(const std::vector<std::string>& endings,
                     const std::vector<std::string>& compoundHeads,
                     const std::vector<std::string>& sandhiHeads) {
    std::vector<std::string> kept;
    for (const std::string& raw : endings) {
        std::string ending = toNfc(raw);
        bool refused = false;
        for (const std::string_view part : refusedEndingParts)
            refused = refused || ending.find(toNfc(part)) != std::string::npos;
        if (!refused) kept.push_back(std::move(ending));
    }
    endings_ = trieOf(kept);
    kept.clear();
    for (const std::string_view ending : numberEndings) kept.push_back(toNfc(ending));
    numberEndings_ = trieOf(kept);
    kept.clear();
    for (const std::string& raw : compoundHeads) {
        std::string head = toNfc(raw);
        if (codePointCount(head) >= minimumCompoundPart) kept.push_back(std::move(head));
    }
    heads_ = trieOf(kept);
    kept.clear();
    for (const std::string& raw : sandhiHeads) {
        const std::string head = toNfc(raw);
        if (codePointCount(head) < minimumCompoundPart) continue;
        const char32_t sign = sandhiSignOf(codePointAt(head, 0));
        if (sign != 0) kept.push_back(signThen(sign, std::string_view(head).substr(3)));
    }
    sandhiHeads_ = trieOf(kept);
}

bool WordForms::accepts(std::string_view nfcWord, const SpellIndex& index) const {
    return !empty() && !nfcWord.empty() && accepts(HashedWord(nfcWord), index);
}

bool WordForms::accepts(const HashedWord& word, const SpellIndex& index) const {
    const std::string_view nfcWord = word.text;
    if (empty() || nfcWord.empty()) return false;  // no endings: listed words only
    const WordShape shape = shapeOf(nfcWord);
    if (shape.joiner) return acceptsJoined(nfcWord, index);
    return index.isBorrowed(word) || acceptsNumber(nfcWord) ||
           acceptsParts(nfcWord, shape.characters, index) ||
           (shape.nasal && acceptsSpelledEither(nfcWord, index)) ||
           ((shape.apostrophe || isLatinLetterOrDigit(nfcWord.front())) &&
            acceptsForeignWithEnding(nfcWord, index)) ||
           isSpelledAbbreviation(nfcWord);
}

bool WordForms::acceptsSpelledEither(std::string_view nfcWord, const SpellIndex& index) const {
    const std::string other = otherNasalSpelling(nfcWord);
    return !other.empty() &&
           (index.contains(other) || acceptsParts(other, codePointCount(other), index));
}

bool WordForms::isDetachedEnding(std::string_view text) const {
    if (isEnding(text)) return true;
    const char32_t sign = signOf(codePointAt(text, 0));
    if (sign == 0) return false;
    return isEnding(signThen(sign, text.substr(3)));
}

// Asked only of words with an apostrophe or a Latin letter or digit first.
bool WordForms::acceptsForeignWithEnding(std::string_view nfcWord, const SpellIndex& index) const {
    std::size_t apostrophe = nfcWord.rfind('\'');
    std::size_t mark = 1;
    if (const std::size_t curly = nfcWord.rfind("\u2019");
        curly != std::string_view::npos &&
        (apostrophe == std::string_view::npos || curly > apostrophe)) {
        apostrophe = curly;
        mark = 3;
    }
    if (apostrophe != std::string_view::npos) {
        const std::string_view word = nfcWord.substr(0, apostrophe);
        const std::string_view ending = nfcWord.substr(apostrophe + mark);
        // One apostrophe to a word: a chain of them is no word, and each
        // would cost another look at the rest.
        if (word.empty() || ending.empty() || word.find('\'') != std::string_view::npos ||
            word.find("\u2019") != std::string_view::npos || !isDetachedEnding(ending))
            return false;
        if (!containsBengaliLetter(word))
            return std::all_of(word.begin(), word.end(), isLatinLetterOrDigit);
        return index.contains(word) || accepts(word, index);
    }
    // Latin letters and a Bengali ending, with no sign to join (URLটি, FTPএর).
    std::size_t latin = 0;
    while (latin < nfcWord.size() && isLatinLetterOrDigit(nfcWord[latin])) ++latin;
    if (latin == 0 || latin == nfcWord.size()) return false;
    const std::string_view ending = nfcWord.substr(latin);
    const char32_t first = codePointAt(ending, 0);
    return !isVowelSign(first) && first != hasanta && isDetachedEnding(ending);
}

bool WordForms::acceptsParts(std::string_view nfcWord, std::size_t characters,
                             const SpellIndex& index) const {
    return acceptsInflected(nfcWord, characters, index) ||
           isCompound(nfcWord, characters, nfcWord, index);
}

bool WordForms::acceptsJoined(std::string_view nfcWord, const SpellIndex& index) const {
    const std::string plain = withoutBengaliJoiners(nfcWord);
    if (plain == nfcWord) return false;
    const HashedWord hashed(plain);
    return index.find(hashed) != SpellIndex::noWord || index.isBorrowed(hashed) ||
           acceptsParts(plain, codePointCount(plain), index) || acceptsSpelledEither(plain, index);
}

bool WordForms::isEnding(std::string_view text) const { return endings_.contains(text); }

bool WordForms::acceptsNumber(std::string_view nfcWord) const {
    std::size_t at = 0;
    while (at < nfcWord.size() && isDigit(codePointAt(nfcWord, at)))
        at += codePointAt(nfcWord, at) < 0x80 ? 1 : 3;
    if (at == 0 || at == nfcWord.size()) return false;
    const std::string_view ending = nfcWord.substr(at);
    if (numberEndings_.contains(ending)) return true;
    // A classifier, perhaps with a case ending (২টা, ১০টির, ৫জনের).
    const char32_t first = codePointAt(ending, 0);
    return !isVowelSign(first) && first != hasanta && !ending.starts_with(ya) &&
           !ending.starts_with("র") && isEnding(ending);
}

bool WordForms::acceptsInflected(std::string_view nfcWord, std::size_t characters,
                                 const SpellIndex& index) const {
    bool accepted = false;
    constexpr std::size_t shortestStem = 2;  // characters
    endings_.forEachTail(
        nfcWord, characters, shortestStem, [&](std::size_t cut, std::size_t stemCharacters) {
            const std::string_view stem = nfcWord.substr(0, cut);
            const std::string_view ending = nfcWord.substr(cut);
            if (!fits(stem, ending)) return true;
            const HashedWord hashedStem(stem);
            const WordId id = index.find(hashedStem);
            if (id != SpellIndex::noWord) {
                accepted = !slipOfACommonerWord(nfcWord, index, index.frequency(id));
                return false;
            }
            if (index.isBorrowed(hashedStem)) {
                accepted = !slipOfACommonerWord(nfcWord, index, 0);
                return false;
            }
            accepted = isCompound(stem, stemCharacters, nfcWord, index);
            return !accepted;
        });
    return accepted;
}

bool WordForms::isCompound(std::string_view stem, std::size_t characters, std::string_view nfcWord,
                           const SpellIndex& index) const {
    if (characters < 2 * minimumCompoundPart) return false;
    return (isPlainCompound(stem, characters, index) ||
            isSandhiCompound(stem, characters, index)) &&
           !slipOfAListedWord(nfcWord, index);
}

bool WordForms::isPlainCompound(std::string_view stem, std::size_t characters,
                                const SpellIndex& index) const {
    bool found = false;
    heads_.forEachTail(stem, characters, minimumCompoundPart, [&](std::size_t cut, std::size_t) {
        const std::string_view modifier = stem.substr(0, cut);
        const char32_t last = lastCodePoint(modifier);
        if (last == hasanta || last == zwnj || last == zwj) return true;
        found = index.contains(modifier);
        return !found;
    });
    return found;
}

bool WordForms::isSandhiCompound(std::string_view stem, std::size_t characters,
                                 const SpellIndex& index) const {
    bool found = false;
    // A modifier that lost its final া may be a character shorter.
    sandhiHeads_.forEachTail(
        stem, characters, minimumCompoundPart - 1, [&](std::size_t cut, std::size_t letters) {
            // The modifier's inherent vowel joined the head's, or its final া did.
            const std::string_view modifier = stem.substr(0, cut);
            found = (letters >= minimumCompoundPart && isConsonant(lastCodePoint(modifier)) &&
                     index.contains(modifier)) ||
                    (letters + 1 >= minimumCompoundPart &&
                     index.contains(std::string(modifier) + std::string(aa)));
            return !found;
        });
    return found;
}

// A rare stem with a short ending often is a common word with a slip: মণে
// (মণ + ে) for মনে, তমার for তোমার. Such a reading is refused when one common
// slip away there is a listed word in everyday use and far commoner than
// the stem.
bool WordForms::slipOfACommonerWord(std::string_view nfcWord, const SpellIndex& index,
                                    std::uint32_t stemUses) const {
    constexpr std::uint32_t commonerBy = 20;
    if (!index.hasFrequencies() || !index.isEverydaySkeleton(slipSkeleton(nfcWord))) return false;
    return anySlipSource(nfcWord, [&](const std::string& meant) {
        const WordId id = index.find(meant);
        if (id == SpellIndex::noWord) return false;
        const std::uint32_t uses = index.frequency(id);
        return uses >= SpellIndex::everydayUses && uses / commonerBy > stemUses;
    });
}

// A compound is no licence for a slip: with one common slip undone, the
// word is a listed one (মুদ্রনযন্ত্র would be read as মুদ্রণযন্ত্র's slip had
// that been listed).
bool WordForms::slipOfAListedWord(std::string_view nfcWord, const SpellIndex& index) const {
    if (!index.isListedSkeleton(slipSkeleton(nfcWord))) return false;
    return anySlipSource(nfcWord, [&](const std::string& meant) { return index.contains(meant); });
}

std::vector<std::string> readSuffixTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (!table.is_object()) throw std::runtime_error(path + ": not a JSON object");
    std::vector<std::string> endings;
    endings.reserve(table.size());
    for (const auto& [key, value] : table.items()) {
        if (!value.is_string()) throw std::runtime_error(path + ": " + key + " is not a string");
        endings.push_back(value.get<std::string>());
    }
    return endings;
}

std::vector<std::string> readWordLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) words.push_back(line);
    return words;
}

std::vector<std::string> readLoanwords(const std::string& path) {
    std::vector<std::string> words;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 == line.size()) continue;
        words.push_back(line.substr(tab + 1));
    }
    return words;
}

}  // namespace kolmira
