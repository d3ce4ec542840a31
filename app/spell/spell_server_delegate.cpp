// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/spell_server_delegate.h"

#include "app/spell/log.h"
#include "app/spell/slip_distance.h"
#include "app/spell/spell_index_file.h"
#include "app/spell/unicode_text.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace kolmira {

namespace {

// The Likely order's key is how unusual the slip from the meant word to the
// typed one is, less a bonus for a word in common use (a word used 10,000
// times outranks an unseen one by about one slip).
constexpr double frequencyWeight = 0.25;
// Leaving a character out is the commonest slip of the fingers: a word one
// character longer than the typed one, which no Bengali slip explains, costs
// this much less than another single edit.
constexpr double characterLeftOutBonus = 0.4;

// Lower is likelier, and the result may be negative. With a slip of 1 and a count of 9,999 the
// bonus is 0.25 * 4 = 1, so the cost is 0; a left-out character takes it to -0.4. The 1 added to
// the count keeps the logarithm defined, and the bonus at zero, for a word with no count.
double likelyCost(std::string_view typed, std::string_view meant, std::uint32_t frequency,
                  bool oneCharacterLeftOut) {
    const double slip = slipDistance(typed, meant);
    double cost = slip - frequencyWeight * std::log10(1.0 + frequency);
    if (oneCharacterLeftOut && slip >= 1) cost -= characterLeftOutBonus;
    return cost;
}

// Each thread makes its own iterator on first use and keeps it. The iterator holds the text and
// position of the walk in progress, so a visitor must not start another walk on the same thread.
icu::BreakIterator& wordIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createWordInstance(icu::Locale("bn"), status));
        if (U_FAILURE(status)) throw std::runtime_error("ICU: no word break iterator");
        return it;
    }();
    return *iterator;
}

}  // namespace

KolmiraSpellServerDelegate::KolmiraSpellServerDelegate(const std::string& path,
                                                       std::string_view displayName)
    : KolmiraSpellServerDelegate(readWordListFile(path), displayName) {}

// suffixTable_ stays empty here, so forms() reads no files and returns what was passed in.
KolmiraSpellServerDelegate::KolmiraSpellServerDelegate(const WordListFile& list,
                                                       std::string_view displayName,
                                                       const WordFrequencies& frequencies,
                                                       WordForms forms)
    : forms_(std::move(forms)) {
    buildFrom(list, displayName, frequencies);
}

// Adds up sizes: 5,000 bytes of words, 300 of loanwords and 20 of borrowed spellings give 5,320.
// Zero means that the word list could not be measured or that all the files are empty; an extra
// file that cannot be measured adds nothing. The frequency file is not counted.
std::uint64_t spellSourceBytes(const SpellFiles& files) {
    std::error_code error;
    std::uint64_t bytes = std::filesystem::file_size(files.wordList, error);
    if (error) return 0;
    for (const std::string* source : {&files.loanwords, &files.borrowedSpellings}) {
        if (source->empty()) continue;
        const auto sourceBytes = std::filesystem::file_size(*source, error);
        if (!error) bytes += sourceBytes;
    }
    return bytes;
}

const WordForms& KolmiraSpellServerDelegate::forms() const {
    // Threads that arrive together wait for one read. A failure is caught inside the call, so the
    // read still counts as done: it is logged once and later words do not try the files again.
    std::call_once(formsRead_, [this] {
        if (!suffixTable_.empty()) {
            try {
                const auto heads = [](const std::string& path) {
                    return path.empty() ? std::vector<std::string>{} : readWordLines(path);
                };
                // The files are read before the assignment, so a failure in one leaves forms_ as
                // it was.
                forms_ = WordForms(readSuffixTable(suffixTable_), heads(compoundHeads_),
                                   heads(sandhiHeads_));
            } catch (const std::exception& e) {
                logError(std::string("Kolmira SpellServer: ") + e.what() + "; listed words only");
            }
        }
    });
    return forms_;
}

// Uses the mapped index if it passes both its own validation and the size comparison with the
// source files; otherwise reads the files and lets buildFrom() make the index. The suffix and head
// paths are only stored, for forms() to read later.
KolmiraSpellServerDelegate::KolmiraSpellServerDelegate(const SpellFiles& files,
                                                       std::string_view displayName)
    : suffixTable_(files.suffixes),
      compoundHeads_(files.compoundHeads),
      sandhiHeads_(files.sandhiHeads) {
    if (!files.index.empty()) {
        MappedSpellIndex mapped = mapSpellIndexFile(files.index);
        const std::uint64_t sourceBytes = spellSourceBytes(files);
        // If the index records 5,320 source bytes and the files now add up to 5,350, it was made
        // from other data and is dropped. A total of zero drops it as well, as there is nothing to
        // compare with.
        if (mapped.index && (sourceBytes == 0 || mapped.wordListBytes != sourceBytes)) {
            mapped.index.reset();
            mapped.error = sourceBytes == 0 ? "the word list " + files.wordList + " cannot be read"
                                            : "made from another word list than " + files.wordList;
        }
        if (mapped.index) {
            index_ = std::move(*mapped.index);
            logInfo("Kolmira SpellServer: loaded " + std::to_string(index_.wordCount()) + " words");
            return;
        }
        logError("Kolmira SpellServer: " + files.index + ": " + mapped.error +
                 "; building from the word list");
    }
    WordListFile list = readWordListFile(files.wordList);
    // Loanwords join the list before indexing, so they are looked up like listed words. After a
    // failed load they are left out, and buildFrom() reports the failure.
    if (list.loaded && !files.loanwords.empty()) {
        std::vector<std::string> loanwords = readLoanwords(files.loanwords);
        list.words.insert(list.words.end(), std::make_move_iterator(loanwords.begin()),
                          std::make_move_iterator(loanwords.end()));
    }
    std::vector<std::string> borrowed;
    if (list.loaded && !files.borrowedSpellings.empty()) {
        // A failure here costs only the borrowed spellings: it is logged and the build goes on
        // with none.
        try {
            borrowed = readWordLines(files.borrowedSpellings);
        } catch (const std::exception& e) {
            logError(std::string("Kolmira SpellServer: ") + e.what());
        }
    }
    buildFrom(
        list, displayName,
        files.frequencies.empty() ? WordFrequencies{} : readWordFrequencies(files.frequencies),
        borrowed);
}

// On failure the index is emptied and the reason kept in loadError_; on success loadError_ is
// empty. loaded() looks only at that string, so the two must change together.
void KolmiraSpellServerDelegate::buildFrom(const WordListFile& list, std::string_view displayName,
                                           const WordFrequencies& frequencies,
                                           const std::vector<std::string>& borrowed) {
    loadError_.clear();
    if (list.loaded) {
        try {
            index_ = SpellIndex(list.words, frequencies, borrowed);
        } catch (const std::exception& e) {
            loadError_ = e.what();
        }
    } else {
        // A failed load that gives no reason still needs some text, since an empty loadError_
        // means success.
        loadError_ = list.error.empty() ? "cannot be read" : list.error;
    }
    if (!loadError_.empty()) {
        if (!list.path.empty()) loadError_ = list.path + ": " + loadError_;
        logError("Kolmira SpellServer: " + loadError_);
        logError("Kolmira SpellServer: failed to load " + std::string(displayName));
        index_ = SpellIndex();
    }
    logInfo("Kolmira SpellServer: loaded " + std::to_string(index_.wordCount()) + " words");
}

// Text with no Bengali letter passes at once; then the list is searched with the bytes as given.
// Normalising and the endings are left for words that miss.
bool KolmiraSpellServerDelegate::isCorrect(std::string_view word) const {
    if (!containsBengaliLetter(word)) return true;
    // Hashed once for every look-up of the word. The list is in NFC, so a
    // word found as it is needs no normalising.
    const HashedWord hashed(word);
    if (index_.find(hashed) != SpellIndex::noWord) return true;
    if (isNfc(word)) return forms().accepts(hashed, index_);  // no copy
    const std::string nfcWord = toNfc(word);
    const HashedWord hashedNfc(nfcWord);
    return index_.find(hashedNfc) != SpellIndex::noWord || forms().accepts(hashedNfc, index_);
}

// Walks the boundaries ICU reports, where each neighbouring pair encloses one segment. For "ab,
// cd" the segments are ab, the comma, the space and cd, and visit gets the ranges (0, 2) and (4,
// 2), as start and length in UTF-16 units.
void KolmiraSpellServerDelegate::forEachWord(
    std::u16string_view text, const std::function<bool(TextRange, bool)>& visit) const {
    if (text.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUChars(&utext, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int64_t>(text.size()), &status);
    icu::BreakIterator& it = wordIterator();
    it.setText(&utext, status);
    // ICU calls do nothing when handed a failed status, so this one test covers both opening the
    // text and setting it.
    if (U_FAILURE(status)) {
        utext_close(&utext);
        return;
    }
    int32_t start = it.first();
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next()) {
        // Spaces, punctuation, symbols and emoji are not words.
        if (it.getRuleStatus() < UBRK_WORD_NONE_LIMIT) continue;
        const TextRange range{static_cast<std::size_t>(start),
                              static_cast<std::size_t>(end - start)};
        const bool misspelled = !isCorrect(toUtf8(text.substr(range.location, range.length)));
        // Leaves by break, not return, so that utext_close() below still runs.
        if (!visit(range, misspelled)) break;
    }
    utext_close(&utext);
}

// The visitor ends the walk by returning false at the first misspelled word: if that is the second
// of five words, wordCount ends at 2 and the range is that word's. If nothing is misspelled,
// wordCount is the total and the range is the default one.
TextRange KolmiraSpellServerDelegate::findMisspelledWord(std::u16string_view text,
                                                         std::size_t& wordCount,
                                                         bool countOnly) const {
    wordCount = 0;
    TextRange result;
    forEachWord(text, [&](TextRange range, bool misspelled) {
        ++wordCount;
        if (countOnly || range.length == 0 || !misspelled) return true;
        result = range;
        return false;
    });
    return countOnly ? TextRange{} : result;
}

std::vector<std::string> KolmiraSpellServerDelegate::suggestGuesses(std::string_view word,
                                                                    GuessOrder order) const {
    return suggestions(word, guessLimit, order);
}

// Deletes whole characters as splitGraphemes() divides them, not bytes: aab gives aab, ab, ab, aa.
std::vector<std::string> KolmiraSpellServerDelegate::deletes1(std::string_view word) {
    const std::string nfc = toNfc(word);
    std::vector<std::string_view> characters;
    splitGraphemes(nfc, characters);
    std::vector<std::string> variants{nfc};
    if (characters.size() < 2) return variants;
    for (std::size_t skip = 0; skip < characters.size(); ++skip) {
        std::string variant;
        for (std::size_t i = 0; i < characters.size(); ++i)
            if (i != skip) variant += characters[i];
        variants.push_back(std::move(variant));
    }
    return variants;
}

// Fills the edit distance table keeping only two rows of n + 1 cells; row i holds the cost of
// turning the first i ids of q into each prefix of c.
int boundedCharacterDistance(std::span<const CharacterId> q, std::span<const CharacterId> c) {
    const std::size_t m = q.size();
    const std::size_t n = c.size();
    // One edit changes the length by at most one, so lengths more than 2 apart rule out a distance
    // of 2. The sizes are unsigned, hence the larger comes first in the subtraction.
    if ((m > n ? m - n : n - m) > 2) return 3;
    if (n == 0) return static_cast<int>(m);  // m is at most 2 here
    // Words are short; longer ones take the heap.
    std::array<int, 64> rowsOnStack;
    std::vector<int> rowsOnHeap;
    int* previous = rowsOnStack.data();
    // Both rows fit in the 64 cells up to n = 31, as 2 * 32 = 64.
    if (2 * (n + 1) > rowsOnStack.size()) {
        rowsOnHeap.resize(2 * (n + 1));
        previous = rowsOnHeap.data();
    }
    int* current = previous + n + 1;
    for (std::size_t j = 0; j <= n; ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= m; ++i) {
        current[0] = static_cast<int>(i);
        int smallest = current[0];
        for (std::size_t j = 1; j <= n; ++j) {
            const int substitute = previous[j - 1] + (q[i - 1] == c[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitute});
            smallest = std::min(smallest, current[j]);
        }
        // The smallest value of a row never falls in later rows, so once it passes 2 the final
        // distance will too.
        if (smallest > 2) return 3;
        std::swap(previous, current);
    }
    return previous[n];
}

std::vector<std::string> KolmiraSpellServerDelegate::suggestions(std::string_view word,
                                                                 std::size_t limit) const {
    return suggestions(word, limit, GuessOrder::Plain);
}

std::vector<std::string> KolmiraSpellServerDelegate::suggestions(std::string_view word,
                                                                 std::size_t limit,
                                                                 GuessOrder order) const {
    const std::string query = toNfc(word);
    std::vector<CharacterId> q;
    index_.characterIds(query, q);

    // Candidates: the words filed under the query and under each of its
    // single deletions.
    std::vector<WordId> candidates;
    auto gather = [&](WordId id) { candidates.push_back(id); };
    index_.forEachWordUnder(q, gather);
    if (q.size() >= 2) {
        // One buffer serves every deletion: the part before skip is copied, then the part after
        // it, moved one place left. Ids 1, 2, 3 with skip 1 give 1, 3. A doubled character gives
        // the same variant twice; the repeated ids are removed further down.
        std::vector<CharacterId> variant(q.size() - 1);
        for (std::size_t skip = 0; skip < q.size(); ++skip) {
            std::copy(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(skip), variant.begin());
            std::copy(q.begin() + static_cast<std::ptrdiff_t>(skip) + 1, q.end(),
                      variant.begin() + static_cast<std::ptrdiff_t>(skip));
            index_.forEachWordUnder(variant, gather);
        }
    }
    // The likely order also offers the words one common slip away, which
    // may be farther in whole characters (ল্ল is one character).
    const std::size_t nearby = candidates.size();
    // No word is longer than this; a runaway query would cost its square.
    constexpr std::size_t longestSlipQuery = 200;  // bytes
    if (order == GuessOrder::Likely && query.size() <= longestSlipQuery) {
        forEachSlipSource(query, [&](const std::string& source) {
            if (const WordId id = index_.find(source); id != SpellIndex::noWord)
                candidates.push_back(id);
        });
    }
    std::vector<bool> slipOnly(candidates.size(), false);
    for (std::size_t i = nearby; i < candidates.size(); ++i) slipOnly[i] = true;
    std::vector<std::pair<WordId, bool>> tagged;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        tagged.emplace_back(candidates[i], slipOnly[i]);
    // Sorted by id with the index's own candidates first, so a word found both
    // ways keeps the distance limit off.
    std::sort(tagged.begin(), tagged.end());
    tagged.erase(std::unique(tagged.begin(), tagged.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 tagged.end());

    struct Ranked {
        double cost;  // Likely order only
        int distance;
        std::size_t lengthDifference;
        std::string_view text;
    };
    std::vector<Ranked> kept;
    for (const auto& [id, bySlip] : tagged) {
        const std::string_view text = index_.text(id);
        if (text == query) continue;
        const auto c = index_.characters(id);
        const int d = boundedCharacterDistance(q, c);
        // A candidate tagged false must lie within two edits; one tagged true passes at any
        // distance.
        if (d > 2 && !bySlip) continue;
        // A distance of 1 to a word one character longer can only mean that one character is
        // missing from the typed word.
        const double cost =
            order == GuessOrder::Likely
                ? likelyCost(query, text, index_.frequency(id), d == 1 && c.size() == q.size() + 1)
                : 0;
        kept.push_back(
            {cost, d, c.size() > q.size() ? c.size() - q.size() : q.size() - c.size(), text});
    }
    // NFC text in UTF-8 byte order is Unicode scalar order.
    std::sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        // Under Plain every cost is 0, so this test decides nothing and distance comes first.
        if (a.cost != b.cost) return a.cost < b.cost;
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.lengthDifference != b.lengthDifference)
            return a.lengthDifference < b.lengthDifference;
        return a.text < b.text;
    });
    // The list is kept in NFC, which writes ড় ঢ় য় as two characters; the
    // input method (and most typists) write them as one.
    const bool nuktaApart = word.find("\u09bc") != std::string_view::npos;
    // The test above looks at the word as typed, because NFC has already split those letters in
    // the query.
    std::vector<std::string> guesses;
    for (std::size_t i = 0; i < kept.size() && i < limit; ++i)
        guesses.push_back(nuktaApart ? std::string(kept[i].text)
                                     : withNuktaLettersJoined(kept[i].text));
    return guesses;
}

}  // namespace kolmira
