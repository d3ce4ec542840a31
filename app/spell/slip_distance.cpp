// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/slip_distance.h"

#include "app/base/utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kolmira {

namespace {

// A ya-phala (hasanta + য) is one slip, so it is read as one symbol.
constexpr char32_t yaPhala = 0xE000;
constexpr char32_t hasanta = 0x09CD;
constexpr char32_t chandrabindu = 0x0981;

// Each weight is below 1, the price of an edit no slip explains. Changing one vowel sign for
// another at 0.7 stays cheaper than taking it out and putting the other in, which would be 0.6 +
// 0.6 = 1.2.
constexpr double confusedLetter = 0.3;
constexpr double otherVowelSign = 0.7;
constexpr double smallMark = 0.35;  // hasanta, ya-phala, chandrabindu
constexpr double vowelSignLeftOut = 0.6;

// Groups of letters typed for one another.
constexpr std::array<std::u32string_view, 12> confused{
    U"িী", U"ুূ", U"শষস", U"নণ", U"জয", U"র\u09dc\u09dd", U"ড\u09dc", U"ঢ\u09dd", U"ইঈ", U"উঊ", U"ংঙ", U"তৎ"};

// The range ends just before hasanta (U+09CD), which has to stay out so that typing it for a vowel
// sign costs 1 and not 0.7.
constexpr bool isVowelSign(char32_t c) { return (c >= 0x09BE && c <= 0x09CC) || c == 0x09D7; }

// The first group that lists the letter gives the answer; -1 means no group does.
int groupOf(char32_t c) {
    for (std::size_t g = 0; g < confused.size(); ++g)
        if (confused[g].find(c) != std::u32string_view::npos) return static_cast<int>(g);
    return -1;
}

double substitution(char32_t a, char32_t b) {
    if (a == b) return 0;
    // -1 has to be ruled out before the groups are compared, or two ungrouped letters such as ক
    // and গ would pass as confused. The groups are also asked before the vowel-sign test: ি for ী
    // costs 0.3, ি for া costs 0.7.
    const int g = groupOf(a);
    if (g >= 0 && g == groupOf(b)) return confusedLetter;
    if (isVowelSign(a) && isVowelSign(b)) return otherVowelSign;
    return 1;
}

// One price serves both directions, so a mark left out costs as much as the same mark put in.
double insertionOrDeletion(char32_t c) {
    if (c == hasanta || c == yaPhala || c == chandrabindu) return smallMark;
    if (isVowelSign(c)) return vowelSignLeftOut;
    return 1;
}

constexpr char32_t nukta = 0x09BC;

// UTF-8 to code points, with every ya-phala as one symbol and ড়, ঢ়, য় as
// one letter each (NFC writes them with a nukta). Input is NFC and
// well-formed (it comes from the index or through normalisation).
void decode(std::string_view utf8, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length and, masked by 0x7F >> n, its own payload bits. ক is E0
        // A6 95: n is 3, the lead gives 0, and the next two bytes give 0x26 and 0x15, which makes
        // 0x0995.
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        // The size test keeps a sequence cut short from reading past the end of the text.
        for (int k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        i += n;
        // Joining rewrites the symbol already stored, so no look-ahead is needed: hasanta then য
        // leaves one yaPhala, ড then nukta leaves one 0x09DC.
        if (c == 0x09AF && !out.empty() && out.back() == hasanta) out.back() = yaPhala;
        else if (c == nukta && !out.empty() && out.back() == 0x09A1) out.back() = 0x09DC;
        else if (c == nukta && !out.empty() && out.back() == 0x09A2) out.back() = 0x09DD;
        else if (c == nukta && !out.empty() && out.back() == 0x09AF) out.back() = 0x09DF;
        else out.push_back(c);
    }
}

void appendUtf8(char32_t c, std::string& out) {
    // The macro checks no bounds, so the buffer must hold the longest sequence, U8_MAX_LENGTH
    // bytes.
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
    out.append(bytes, length);
}

// Back to NFC UTF-8, into `out`.
void encode(const std::vector<char32_t>& symbols, std::string& out) {
    out.clear();
    for (const char32_t c : symbols) {
        switch (c) {
            case yaPhala: appendUtf8(hasanta, out); appendUtf8(0x09AF, out); break;
            case 0x09DC: appendUtf8(0x09A1, out); appendUtf8(nukta, out); break;
            case 0x09DD: appendUtf8(0x09A2, out); appendUtf8(nukta, out); break;
            case 0x09DF: appendUtf8(0x09AF, out); appendUtf8(nukta, out); break;
            default: appendUtf8(c, out);
        }
    }
}

bool isConsonant(char32_t c) {
    return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF || c == 0x09CE;
}

constexpr std::u32string_view vowelSigns = U"ািীুূৃেৈোৌ";

}  // namespace

bool anySlipSource(std::string_view nfcTyped,
                   const std::function<bool(const std::string&)>& found) {
    // The buffers are kept per thread to save allocations, which binds `found`: it must not start
    // another walk on this thread, and must copy the string if it needs it later, as the next
    // source overwrites it.
    thread_local std::vector<char32_t> w;
    thread_local std::vector<char32_t> v;
    thread_local std::string source;
    decode(nfcTyped, w);
    bool stop = false;
    // One splice makes all three edits: remove 1 and insert 1 changes a symbol, an empty insert
    // takes it out, remove 0 puts one in before `at`, which may be the end of the word. The stop
    // test is needed because the inner loops below go on calling after a hit.
    auto replaced = [&](std::size_t at, std::size_t remove, std::u32string_view insert) {
        if (stop) return;
        v.assign(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(at));
        v.insert(v.end(), insert.begin(), insert.end());
        v.insert(v.end(), w.begin() + static_cast<std::ptrdiff_t>(at + remove), w.end());
        encode(v, source);
        stop = found(source);
    };
    for (std::size_t i = 0; i < w.size() && !stop; ++i) {
        const char32_t c = w[i];
        const int g = groupOf(c);
        if (g >= 0)
            for (const char32_t other : confused[g])
                if (other != c) replaced(i, 1, std::u32string_view(&other, 1));
        if (isVowelSign(c)) {
            replaced(i, 1, {});  // a sign put in
            for (const char32_t other : vowelSigns)
                if (other != c && groupOf(other) < 0) replaced(i, 1, std::u32string_view(&other, 1));
        }
        // A ya-phala is one symbol here, so hasanta and য go together in a single step.
        if (c == hasanta || c == yaPhala || c == chandrabindu) replaced(i, 1, {});
        if (isConsonant(c)) {
            // A consonant that already carries a vowel sign, hasanta or ya-phala gets no second
            // one put in after it.
            const bool signed_ = i + 1 < w.size() && (isVowelSign(w[i + 1]) || w[i + 1] == hasanta || w[i + 1] == yaPhala);
            if (!signed_) {
                for (const char32_t sign : vowelSigns) replaced(i + 1, 0, std::u32string_view(&sign, 1));
                constexpr char32_t ya = yaPhala;
                replaced(i + 1, 0, std::u32string_view(&ya, 1));
                // Hasanta goes in only between two consonants, where it joins them: কষ gives ক্ষ.
                if (i + 1 < w.size() && isConsonant(w[i + 1])) {
                    constexpr char32_t h = hasanta;
                    replaced(i + 1, 0, std::u32string_view(&h, 1));
                }
            }
        }
        // Chandrabindu stands after the vowel sign, so a consonant with a sign is passed over and
        // the sign's own turn puts it in: চাদ gives nothing at চ, then চাঁদ at া.
        if ((isConsonant(c) || isVowelSign(c)) && (i + 1 >= w.size() || w[i + 1] != chandrabindu) &&
            !(isConsonant(c) && i + 1 < w.size() && isVowelSign(w[i + 1]))) {
            constexpr char32_t cb = chandrabindu;
            replaced(i + 1, 0, std::u32string_view(&cb, 1));
        }
    }
    return stop;
}

void forEachSlipSource(std::string_view nfcTyped,
                       const std::function<void(const std::string&)>& visit) {
    // Returning false each time keeps the walk going through to the last source.
    anySlipSource(nfcTyped, [&](const std::string& source) {
        visit(source);
        return false;
    });
}

namespace {

// What a skeleton keeps of each character of the Bengali block, by its
// offset from U+0980: 0 for what one common slip changes (vowel signs,
// hasanta, chandrabindu), else the letter its group of confused letters is
// written as.
constexpr std::array<char32_t, 128> skeletonLetters = [] {
    std::array<char32_t, 128> kept{};
    for (char32_t offset = 0; offset < 128; ++offset) {
        const char32_t c = 0x0980 + offset;
        switch (c) {
            case U'ষ':
            case U'স': kept[offset] = U'শ'; break;
            case U'ণ': kept[offset] = U'ন'; break;
            case U'য': kept[offset] = U'জ'; break;
            // ড় is confused both with র and with ড, and ঢ় likewise with র and ঢ, so all five
            // letters must fold into one. With two letters here, a word and its slip source could
            // get different skeletons.
            case 0x09DC:
            case 0x09DD:
            case U'ড':
            case U'ঢ': kept[offset] = U'র'; break;
            case U'ঈ': kept[offset] = U'ই'; break;
            case U'ঊ': kept[offset] = U'উ'; break;
            case U'ঙ': kept[offset] = U'ং'; break;
            case U'ৎ': kept[offset] = U'ত'; break;
            default: kept[offset] = isVowelSign(c) || c == hasanta || c == chandrabindu ? 0 : c;
        }
    }
    return kept;
}();

}  // namespace

std::uint64_t slipSkeleton(std::string_view nfcWord) {
    // The symbols decode() makes, hashed as they come: the last one waits
    // until the next character shows whether it joins it (a ya-phala, or
    // ড় ঢ় য় with their nukta). Noted for every listed word, so no vector.
    constexpr char32_t none = 0xFFFFFFFF;        // no code point
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    const auto add = [&](char32_t c) {
        // yaPhala lies outside the Bengali block, so the table cannot drop it and it is dropped by
        // name.
        if (c == none || c == yaPhala) return;
        // The subtraction is unsigned: a character below U+0980 wraps to a huge offset, fails the
        // < 128 test and is hashed as it is.
        const char32_t offset = c - 0x0980;
        const char32_t kept = offset < 128 ? skeletonLetters[offset] : c;
        if (kept != 0 || offset >= 128) hash = (hash ^ kept) * 1099511628211u;
    };
    char32_t last = none;
    for (std::size_t i = 0; i < nfcWord.size();) {
        const char32_t c = nextScalar(nfcWord, i);
        // These joins must stay the same as those in decode(), or words and their slip sources
        // would stop sharing skeletons. শাড়ি and সারি both hash শ then র.
        if (c == 0x09AF && last == hasanta) {
            last = yaPhala;
        } else if (c == nukta && (last == 0x09A1 || last == 0x09A2 || last == 0x09AF)) {
            last = last == 0x09A1 ? 0x09DC : last == 0x09A2 ? 0x09DD : 0x09DF;
        } else {
            add(last);
            last = c;
        }
    }
    // The last symbol is still waiting when the text ends; without this it would be missing from
    // the hash.
    add(last);
    return hash;
}

double slipDistance(std::string_view nfcTyped, std::string_view nfcMeant) {
    thread_local std::vector<char32_t> a;
    thread_local std::vector<char32_t> b;
    thread_local std::vector<double> rows;
    decode(nfcTyped, a);
    decode(nfcMeant, b);
    const std::size_t n = b.size();
    // Two rows are enough, as each needs only the one before it. The fill also sets previous[0] to
    // 0, the distance between two empty beginnings, which the reused buffer would not guarantee.
    rows.assign(2 * (n + 1), 0.0);
    double* previous = rows.data();
    double* current = previous + n + 1;
    for (std::size_t j = 1; j <= n; ++j) previous[j] = previous[j - 1] + insertionOrDeletion(b[j - 1]);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = previous[0] + insertionOrDeletion(a[i - 1]);
        for (std::size_t j = 1; j <= n; ++j) {
            // The cheapest of dropping the typed symbol, adding the meant one, or changing one
            // into the other (0 when equal). কর against কার matches ক and র and adds া, so the
            // result is 0.6.
            current[j] = std::min({previous[j] + insertionOrDeletion(a[i - 1]),
                                   current[j - 1] + insertionOrDeletion(b[j - 1]),
                                   previous[j - 1] + substitution(a[i - 1], b[j - 1])});
        }
        // After the swap `previous` is the row just finished, which is why the result is read from
        // it. When nothing was typed it is still the first row, the cost of adding the whole word.
        std::swap(previous, current);
    }
    return previous[n];
}

}  // namespace kolmira
