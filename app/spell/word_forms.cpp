// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/word_forms.h"

#include "app/base/utf8.h"
#include "app/spell/letter_names.h"
#include "app/spell/slip_distance.h"
#include "app/spell/unicode_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstring>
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
// the spelling rules allow either way; empty when it has neither. All of
// them are E0 A6 xx but the hasanta (E0 A7 8D), so bytes tell them apart.
std::string otherNasalSpelling(std::string_view word) {
    constexpr std::string_view anusvara = "\u0982";
    constexpr std::string_view ngaHasanta = "\u0999\u09cd";
    const auto velarAt = [&](std::size_t at) {  // ক খ গ ঘ: E0 A6 95 to 98
        return at + 3 <= word.size() && word.substr(at, 2) == "\xe0\xa6" &&
               word[at + 2] >= '\x95' && word[at + 2] <= '\x98';
    };
    std::string out;
    std::size_t copied = 0;
    // A character at a time: ং is E0 A6 82, ঙ E0 A6 99, and most characters
    // fail on their third byte.
    for (std::size_t at = 0; at + 3 <= word.size();) {
        if (word[at] != '\xe0') {
            ++at;
            continue;
        }
        const char third = word[at + 1] == '\xa6' ? word[at + 2] : '\0';
        std::string_view nasal;
        if (third == '\x82' && velarAt(at + anusvara.size()))
            nasal = anusvara;
        else if (third == '\x99' && word.substr(at).starts_with(ngaHasanta) &&
                 velarAt(at + ngaHasanta.size()))
            nasal = ngaHasanta;
        if (nasal.empty()) {
            at += 3;
            continue;
        }
        out.append(word.substr(copied, at - copied));
        out.append(nasal == anusvara ? ngaHasanta : anusvara);
        at = copied = at + nasal.size();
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

// Inserts every ending of `text` that starts at a character, `text` too.
void insertTails(std::string_view text,
                 std::unordered_map<std::string, bool, WordFormsHash, std::equal_to<>>& tails) {
    tails[std::string(text)] = true;
    for (std::size_t cut = previousBoundary(text, text.size()); cut > 0;
         cut = previousBoundary(text, cut))
        tails.emplace(text.substr(cut), false);
}

}  // namespace

WordForms::WordForms(const std::vector<std::string>& endings,
                     const std::vector<std::string>& compoundHeads,
                     const std::vector<std::string>& sandhiHeads) {
    for (const std::string& raw : endings) {
        std::string ending = toNfc(raw);
        if (ending.empty()) continue;
        bool refused = false;
        for (const std::string_view part : refusedEndingParts)
            refused = refused || ending.find(toNfc(part)) != std::string::npos;
        if (refused) continue;
        insertTails(ending, endings_);
    }
    for (const auto& [tail, isEnding] : endings_) endingCount_ += isEnding ? 1 : 0;
    for (const std::string_view ending : numberEndings) numberEndings_.insert(toNfc(ending));
    for (const std::string& raw : compoundHeads) {
        std::string head = toNfc(raw);
        if (codePointCount(head) < minimumCompoundPart) continue;
        insertTails(head, heads_);
    }
    for (const std::string& raw : sandhiHeads) {
        const std::string head = toNfc(raw);
        if (codePointCount(head) < minimumCompoundPart) continue;
        const char32_t sign = sandhiSignOf(codePointAt(head, 0));
        if (sign == 0) continue;
        insertTails(signThen(sign, std::string_view(head).substr(3)), sandhiHeads_);
    }
}

void WordForms::learnSkeletons(const SpellIndex& index) {
    everydaySkeletons_.clear();
    listedSkeletons_.clear();
    if (empty()) return;
    listedSkeletons_.reserve(index.wordCount());
    for (WordId id = 0; id < index.wordCount(); ++id) {
        const std::uint64_t skeleton = slipSkeleton(index.text(id));
        listedSkeletons_.push_back(skeleton);
        if (index.hasFrequencies() && index.frequency(id) >= everydayUses)
            everydaySkeletons_.push_back(skeleton);
    }
    for (auto* skeletons : {&everydaySkeletons_, &listedSkeletons_}) {
        std::sort(skeletons->begin(), skeletons->end());
        skeletons->erase(std::unique(skeletons->begin(), skeletons->end()), skeletons->end());
    }
}

bool WordForms::accepts(std::string_view nfcWord, const SpellIndex& index) const {
    if (empty() || nfcWord.empty()) return false;  // no endings: listed words only
    if (nfcWord.find("\u200c") != std::string_view::npos ||
        nfcWord.find("\u200d") != std::string_view::npos)
        return acceptsJoined(nfcWord, index);
    return index.isBorrowed(nfcWord) || acceptsNumber(nfcWord) || acceptsParts(nfcWord, index) ||
           acceptsSpelledEither(nfcWord, index) || acceptsForeignWithEnding(nfcWord, index) ||
           isSpelledAbbreviation(nfcWord);
}

bool WordForms::acceptsSpelledEither(std::string_view nfcWord, const SpellIndex& index) const {
    const std::string other = otherNasalSpelling(nfcWord);
    return !other.empty() && (index.contains(other) || acceptsParts(other, index));
}

bool WordForms::isDetachedEnding(std::string_view text) const {
    if (isEnding(text)) return true;
    const char32_t sign = signOf(codePointAt(text, 0));
    if (sign == 0) return false;
    return isEnding(signThen(sign, text.substr(3)));
}

bool WordForms::acceptsForeignWithEnding(std::string_view nfcWord, const SpellIndex& index) const {
    // Most words have neither a Latin letter first nor an apostrophe (' or
    // ’, whose UTF-8 starts with E2, a byte no Bengali text has).
    if (!isLatinLetterOrDigit(nfcWord.front()) &&
        std::memchr(nfcWord.data(), '\'', nfcWord.size()) == nullptr &&
        std::memchr(nfcWord.data(), '\xe2', nfcWord.size()) == nullptr)
        return false;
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

bool WordForms::acceptsParts(std::string_view nfcWord, const SpellIndex& index) const {
    return acceptsInflected(nfcWord, index) || isCompound(nfcWord, nfcWord, index);
}

bool WordForms::acceptsJoined(std::string_view nfcWord, const SpellIndex& index) const {
    const std::string plain = withoutBengaliJoiners(nfcWord);
    if (plain == nfcWord) return false;
    return index.contains(plain) || index.isBorrowed(plain) || acceptsParts(plain, index) ||
           acceptsSpelledEither(plain, index);
}

bool WordForms::isEnding(std::string_view text) const {
    const auto tail = endings_.find(text);
    return tail != endings_.end() && tail->second;
}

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

bool WordForms::acceptsInflected(std::string_view nfcWord, const SpellIndex& index) const {
    for (std::size_t cut = previousBoundary(nfcWord, nfcWord.size()); cut > 0;
         cut = previousBoundary(nfcWord, cut)) {
        const std::string_view ending = nfcWord.substr(cut);
        const auto tail = endings_.find(ending);
        if (tail == endings_.end()) break;
        const std::string_view stem = nfcWord.substr(0, cut);
        if (!tail->second || codePointCount(stem) < 2) continue;
        if (!fits(stem, ending)) continue;
        const WordId id = index.find(stem);
        if (id != SpellIndex::noWord)
            return !slipOfACommonerWord(nfcWord, index, index.frequency(id));
        if (index.isBorrowed(stem)) return !slipOfACommonerWord(nfcWord, index, 0);
        if (isCompound(stem, nfcWord, index)) return true;
    }
    return false;
}

bool WordForms::isCompound(std::string_view stem, std::string_view nfcWord,
                           const SpellIndex& index) const {
    if (codePointCount(stem) < 2 * minimumCompoundPart) return false;
    return (isPlainCompound(stem, index) || isSandhiCompound(stem, index)) &&
           !slipOfAListedWord(nfcWord, index);
}

bool WordForms::isPlainCompound(std::string_view stem, const SpellIndex& index) const {
    for (std::size_t cut = previousBoundary(stem, stem.size()); cut > 0;
         cut = previousBoundary(stem, cut)) {
        const std::string_view head = stem.substr(cut);
        const auto tail = heads_.find(head);
        if (tail == heads_.end()) return false;
        if (!tail->second) continue;
        const std::string_view modifier = stem.substr(0, cut);
        // Further cuts only shorten the modifier.
        if (codePointCount(modifier) < minimumCompoundPart) return false;
        const char32_t last = lastCodePoint(modifier);
        if (last == hasanta || last == zwnj || last == zwj) continue;
        if (index.contains(modifier)) return true;
    }
    return false;
}

bool WordForms::isSandhiCompound(std::string_view stem, const SpellIndex& index) const {
    for (std::size_t cut = previousBoundary(stem, stem.size()); cut > 0;
         cut = previousBoundary(stem, cut)) {
        const auto tail = sandhiHeads_.find(stem.substr(cut));
        if (tail == sandhiHeads_.end()) return false;
        if (!tail->second) continue;
        // The modifier's inherent vowel joined the head's, or its final া did.
        const std::string_view modifier = stem.substr(0, cut);
        const std::size_t letters = codePointCount(modifier);
        if (letters >= minimumCompoundPart && isConsonant(lastCodePoint(modifier)) &&
            index.contains(modifier))
            return true;
        if (letters + 1 >= minimumCompoundPart &&
            index.contains(std::string(modifier) + std::string(aa)))
            return true;
    }
    return false;
}

// A rare stem with a short ending often is a common word with a slip: মণে
// (মণ + ে) for মনে, তমার for তোমার. Such a reading is refused when one common
// slip away there is a listed word in everyday use and far commoner than
// the stem.
bool WordForms::slipOfACommonerWord(std::string_view nfcWord, const SpellIndex& index,
                                    std::uint32_t stemUses) const {
    constexpr std::uint32_t commonerBy = 20;
    if (!index.hasFrequencies() ||
        !std::binary_search(everydaySkeletons_.begin(), everydaySkeletons_.end(),
                            slipSkeleton(nfcWord)))
        return false;
    return anySlipSource(nfcWord, [&](const std::string& meant) {
        const WordId id = index.find(meant);
        if (id == SpellIndex::noWord) return false;
        const std::uint32_t uses = index.frequency(id);
        return uses >= everydayUses && uses / commonerBy > stemUses;
    });
}

// A compound is no licence for a slip: with one common slip undone, the
// word is a listed one (মুদ্রনযন্ত্র would be read as মুদ্রণযন্ত্র's slip had
// that been listed).
bool WordForms::slipOfAListedWord(std::string_view nfcWord, const SpellIndex& index) const {
    if (!std::binary_search(listedSkeletons_.begin(), listedSkeletons_.end(),
                            slipSkeleton(nfcWord)))
        return false;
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
