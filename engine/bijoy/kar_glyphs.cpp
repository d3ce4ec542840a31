// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/bijoy/kar_glyphs.h"

#include "engine/base/utf8.h"

#include <algorithm>
#include <array>

namespace zorel::bijoy {

namespace {

// Picks the Bijoy glyph of a vowel sign from the cluster it hangs on and from its place in the
// word. replace_kar is the entry: u and uu go through u_form, vocalic r looks at the last letter
// alone, and e-kar and oi-kar depend on the flag that the caller gets from is_front_facing. The
// tail tests cut the cluster with last(), which counts three bytes to a character, the UTF-8
// length of Bengali letters. Nothing is kept between calls.
constexpr std::size_t CHAR_BYTES = 3;

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view text) {
    return std::find(set.begin(), set.end(), text) != set.end();
}

}  // namespace

// For the nine bytes of ক্ষ and n = 1 the cut is at byte 6, where ষ starts. A cluster of n
// characters or fewer comes back whole, so an empty one gives an empty view, not nullopt.
std::optional<std::string_view> last(std::string_view cluster, std::size_t n) {
    const std::size_t bytes = n * CHAR_BYTES;
    if (cluster.size() <= bytes) return cluster;
    const std::size_t start = cluster.size() - bytes;
    if (is_continuation(cluster[start])) return std::nullopt;
    return cluster.substr(start);
}

bool is_base_line_right_char(std::string_view character) {
    static constexpr std::array<std::string_view, 19> LETTERS{"খ", "গ", "ঘ", "ণ", "থ",     "দ", "ধ",
                                                              "ন", "প", "ব", "ম", "য",     "র", "ল",
                                                              "শ", "ষ", "স", "হ", "\u09DF"};
    return contains(LETTERS, character);
}

bool is_special_combination_with_l(std::string_view tail) {
    static constexpr std::array<std::string_view, 5> COMBINATIONS{"গ্ল", "প্ল", "ব্ল", "শ্ল", "স্ল"};
    return contains(COMBINATIONS, tail);
}

bool is_special_combination_with_r_fola(std::string_view tail) {
    static constexpr std::array<std::string_view, 16> COMBINATIONS{
        "শ্র", "দ্র", "গ্র", "ত্র", "জ্র",  "থ্র",  "ধ্র",  "প্র",
        "ব্র", "ভ্র", "ম্র", "স্র", "ন্দ্র", "ম্প্র", "ষ্প্র", "স্প্র"};
    return contains(COMBINATIONS, tail);
}

// Walks back from the sign and counts base consonants. In ক্ষে it meets ষ, the hasanta and ক,
// which the hasanta ties to ষ, then the start of the text: true. In কখে the ক has no hasanta
// behind it, so it is a cluster of its own: false.
bool is_front_facing(std::string_view text, std::size_t pos) {
    bool joined = false;
    bool consonant_seen = false;
    pos = std::min(pos, text.size());
    while (pos > 0) {
        pos = utf8::last_char_start(text.substr(0, pos));
        const char32_t c = utf8::first_char(text.substr(pos));
        if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r' || c == U' ') return true;
        // An independent vowel or another vowel sign belongs to an earlier syllable of the same
        // word, as the first ে does for the second in দেখে.
        if ((c >= 0x0985 && c <= 0x0994) || (c >= 0x09BE && c <= 0x09CC)) return false;
        if (c == 0x09CD) {
            joined = true;
        } else if (c >= 0x0995 && c <= 0x09B9) {
            // The hasanta excuses one consonant only, so the flag is used up here and the next
            // consonant back needs a hasanta of its own.
            if (joined) {
                joined = false;
            } else if (consonant_seen) {
                return false;
            }
            consonant_seen = true;
        }
    }
    return true;
}

}  // namespace zorel::bijoy

namespace zorel::bijoy {

namespace {

// Which of the tail-dependent rules of u, uu and vocalic r applies.
enum class TailForm { Ra, Low, Ordinary, Nukta, High };

// The tests run from the special to the general: a combination has to be tried before its last
// letter, since র, ল, ণ and ষ are base-line letters too and would end as Low.
TailForm u_form(std::string_view cluster, bool is_uu) {
    if (cluster == "র") return TailForm::Ra;
    const auto tail = last(cluster, 1);
    // Without a usable last letter the high form is the fallback. The empty test is needed because
    // last() succeeds on an empty cluster.
    if (cluster.empty() || !tail) return TailForm::High;
    const auto ends_with = [&](std::size_t n, std::string_view combination) {
        const auto t = last(cluster, n);
        return t && *t == combination;
    };
    const auto ends_with_r_fola = [&] {
        const auto three = last(cluster, 3);
        const auto five = last(cluster, 5);
        return (three && is_special_combination_with_r_fola(*three)) ||
               (five && is_special_combination_with_r_fola(*five));
    };
    // প্র is in the list and takes the ra-form, while ক্র is not and takes the low form.
    if (*tail == "র") return ends_with_r_fola() ? TailForm::Ra : TailForm::Low;
    if (*tail == "ল") {
        const auto three = last(cluster, 3);
        const bool combination =
            (three && is_special_combination_with_l(*three)) || ends_with(5, "স্প্ল");
        return combination ? TailForm::Ra : TailForm::Low;
    }
    // The plain u keeps its high form under the ṣṇa ligature; uu does not
    // look at it and takes the low form like any base-line letter.
    if (*tail == "ণ" && !is_uu) return ends_with(3, "ষ্ণ") ? TailForm::High : TailForm::Low;
    // ষ alone is a base-line letter, but the ligature ক্ষ takes the high form.
    if (*tail == "ষ") return ends_with(3, "ক্ষ") ? TailForm::High : TailForm::Low;
    if (is_base_line_right_char(*tail)) return TailForm::Low;
    // Only plain u has a glyph for these two letters; uu falls through to the high form.
    if (!is_uu && (*tail == "\u09DC" || *tail == "\u09DD")) return TailForm::Nukta;
    return TailForm::High;
}

}  // namespace

std::string replace_kar(char32_t kar, bool front_facing, std::string_view cluster) {
    switch (kar) {
        case 0x09BE: return "v";
        case 0x09BF: return "w";
        case 0x09C0: return "x";
        case 0x09C1:
            switch (u_form(cluster, false)) {
                case TailForm::Ra: return "\u201C";
                case TailForm::Low: return "y";
                case TailForm::Nukta: return "\u2013";
                default: return "z";
            }
        case 0x09C2:
            switch (u_form(cluster, true)) {
                case TailForm::Ra: return "\u0192";
                case TailForm::Low: return "~";
                default: return "\u201A";
            }
        case 0x09C3: {
            const auto tail = last(cluster, 1);
            // An empty or badly cut cluster gets the ordinary glyph, so a sign standing alone
            // still gives output.
            const bool low = !cluster.empty() && tail && is_base_line_right_char(*tail);
            return low ? "\u201E" : "\u2026";
        }
        case 0x09C7: return front_facing ? "\u2020" : "\u2021";
        case 0x09C8: return front_facing ? "\u02C6" : "\u2030";
        default: {
            std::string glyph;
            utf8::append(glyph, kar);
            return glyph;
        }
    }
}

}  // namespace zorel::bijoy
