// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/unicode_text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace kolmira {

namespace {

// The lambda runs once, on first use, and C++ makes that safe between threads. ICU owns the
// instance, so it is never deleted here. If the lookup throws, the static stays unset and the next
// call tries again.
const icu::Normalizer2& nfc() {
    static const icu::Normalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status)) throw std::runtime_error("ICU: no NFC normaliser");
        return n;
    }();
    return *instance;
}

// U8_NEXT moves i past each sequence and gives a negative c for one that is cut short, overlong or
// a surrogate. ASCII bytes skip the macro for speed.
bool isWellFormedUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// A character break iterator per thread: ICU iterators are not shareable.
icu::BreakIterator& graphemeIterator() {
    // Made on a thread's first call and then reused. It keeps the text of the last caller, so set
    // a new text before moving it.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) throw std::runtime_error("ICU: no character break iterator");
        return it;
    }();
    return *iterator;
}

// The NFC scan below as a state machine over the characters of the Bengali
// block (U+0980 to U+09FF, by their offset), its state what the character
// before was: ড় ঢ় য় as one code point are never NFC (it writes them with a
// nukta), া and ৗ compose with a ে before them, and the nukta, hasanta and
// sandhi mark (combining classes 7, 9, 230) must stand in that order.
enum NfcState : std::uint8_t { plainBefore, nuktaBefore, hasantaBefore, sandhiMarkBefore, eBefore };
// Outside the range of the states, 0 to 4, so it cannot be mistaken for one. It must never be used
// as a row index; the scan returns as soon as it meets it.
constexpr std::uint8_t notNfc = 0xFF;
constexpr std::size_t nfcStates = 5;

// Computed at compile time, indexed first by the state before and then by the character's offset
// from U+0980.
constexpr std::array<std::array<std::uint8_t, 128>, nfcStates> nfcMachine = [] {
    // Follows the order of the combining classes. Rank 0 means no such mark, and takes no part in
    // the order check.
    const auto rank = [](std::uint8_t state) {
        return state == nuktaBefore        ? 1
               : state == hasantaBefore    ? 2
               : state == sandhiMarkBefore ? 3
                                           : 0;
    };
    std::array<std::array<std::uint8_t, 128>, nfcStates> machine{};
    for (std::uint8_t before = 0; before < nfcStates; ++before) {
        for (char32_t offset = 0; offset < 128; ++offset) {
            const char32_t c = 0x0980 + offset;
            const std::uint8_t state = c == 0x09BC   ? nuktaBefore
                                       : c == 0x09CD ? hasantaBefore
                                       : c == 0x09FE ? sandhiMarkBefore
                                       : c == 0x09C7 ? eBefore
                                                     : plainBefore;
            const bool composed = c == 0x09DC || c == 0x09DD || c == 0x09DF ||
                                  ((c == 0x09BE || c == 0x09D7) && before == eBefore);
            // Nukta after hasanta gives 2 > 1 and is refused; hasanta after nukta gives 1 > 2,
            // false, and passes. The same mark twice passes too, as equal classes need no
            // reordering.
            const bool outOfOrder = rank(state) != 0 && rank(before) > rank(state);
            machine[before][offset] = composed || outOfOrder ? notNfc : state;
        }
    }
    return machine;
}();

// True when `utf8` is ASCII, Bengali letters and signs, ZWNJ and ZWJ in an
// order normalisation leaves alone; false when unsure (ICU then decides).
bool plainBengaliNfc(std::string_view utf8) {
    std::uint8_t state = plainBefore;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            // An ASCII character ends any run of marks, so what follows is judged afresh.
            state = plainBefore;
            ++i;
            continue;
        }
        // Every character accepted below takes three bytes, so a shorter rest cannot be one of
        // them; this also keeps the two reads below in bounds.
        if (i + 3 > utf8.size()) return false;
        const std::uint32_t bytes = (std::uint32_t{lead} << 16) |
                                    (std::uint32_t{static_cast<unsigned char>(utf8[i + 1])} << 8) |
                                    static_cast<unsigned char>(utf8[i + 2]);
        // The mask ignores the lowest bit of the second byte, which tells A6 from A7, and the six
        // payload bits of the third.
        if ((bytes & 0xFFFEC0) == 0xE0A680) {  // E0 A6 80 to E0 A7 BF: U+0980 to U+09FF
            // Bit 8 tells A6 from A7 and becomes bit 6 of the offset. For ে, E0 A7 87, that is
            // 0x40 | 0x07 = 0x47, and 0x0980 + 0x47 is U+09C7.
            state = nfcMachine[state][((bytes >> 2) & 0x40) | (bytes & 0x3F)];
            if (state == notNfc) return false;
        } else if (bytes == 0xE2808C || bytes == 0xE2808D) {
            // A joiner between ে and া keeps them from composing, so the state must not stay
            // eBefore.
            state = plainBefore;  // ZWNJ, ZWJ
        } else {
            return false;
        }
        i += 3;
    }
    return true;
}

}  // namespace

// Ill-formed text is never NFC, and neither is text ICU fails to check; empty text is.
bool isNfc(std::string_view utf8) {
    if (plainBengaliNfc(utf8)) return true;
    if (!isWellFormedUtf8(utf8)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool normal = nfc().isNormalizedUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), status);
    return U_SUCCESS(status) && normal;
}

// Tries the cheapest way first: the table scan, then ICU's check, then normalising in UTF-8, and
// last a detour through UTF-16 that copes with any input.
std::string toNfc(std::string_view utf8) {
    if (plainBengaliNfc(utf8)) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    if (isWellFormedUtf8(utf8)) {
        if (nfc().isNormalizedUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                                   status) &&
            U_SUCCESS(status)) {
            return std::string(utf8);
        }
        // ICU functions do nothing when handed a failed status, so an error from the check must
        // not reach the next call.
        status = U_ZERO_ERROR;
        std::string out;
        icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(utf8.size()));
        nfc().normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                            sink, nullptr, status);
        // On failure the partial output is dropped and the UTF-16 way below is tried.
        if (U_SUCCESS(status)) return out;
    }
    // Ill-formed input: go through UTF-16, which substitutes U+FFFD.
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    status = U_ZERO_ERROR;
    icu::UnicodeString normal = nfc().normalize(text, status);
    // If normalising fails here as well, the text is returned unnormalised, with its
    // substitutions.
    std::string out;
    (U_SUCCESS(status) ? normal : text).toUTF8String(out);
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    if (utf16.empty()) return out;
    // Three bytes per unit is the worst case: a surrogate pair takes four bytes for two units, and
    // U+FFFD, put in for a lone surrogate, takes three. The surplus is cut off below.
    out.resize(utf16.size() * 3);
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written,
                       reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    // A failed conversion gives the same empty result as empty input.
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::u16string toUtf16(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Copies the characters, because the buffer belongs to the local text.
    return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                          static_cast<std::size_t>(text.length()));
}

// Turns ড, ঢ or য followed by a nukta into the single code point, the reverse of what NFC does, so
// a result with such a letter is not NFC. Other nuktas stay as they are.
std::string withNuktaLettersJoined(std::string_view utf8) {
    static constexpr std::string_view nukta = "\u09bc";
    std::string out;
    out.reserve(utf8.size());
    std::size_t from = 0;
    for (std::size_t at = utf8.find(nukta); at != std::string_view::npos;
         at = utf8.find(nukta, at + 1)) {
        // The three letters looked for take three bytes each in UTF-8; a nukta nearer the start
        // has no such letter before it.
        const std::string_view before = at >= 3 ? utf8.substr(at - 3, 3) : std::string_view();
        const char* joined = before == "\u09a1"   ? "\u09dc"
                             : before == "\u09a2" ? "\u09dd"
                             : before == "\u09af" ? "\u09df"
                                                  : nullptr;
        // The null test must come first: it rules out at < 3, where at - 3 would wrap round. Since
        // from does not move, a skipped nukta is copied with the next stretch.
        if (!joined || at - 3 < from) continue;
        // With জায়গা typed with a separate nukta, at is 9: bytes 0 to 5 are copied, the joined
        // letter replaces bytes 6 to 11, and from becomes 12.
        out.append(utf8.substr(from, at - 3 - from));
        out.append(joined);
        from = at + nukta.size();
    }
    out.append(utf8.substr(from));
    return out;
}

bool containsBengaliLetter(std::string_view utf8) {
    // U+0980..U+09FF is E0 A6 80..E0 A7 BF in UTF-8; E0 only ever leads.
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (s[i] != 0xE0 || (s[i + 1] != 0xA6 && s[i + 1] != 0xA7)) continue;
        // Checks the third byte, as the input need not be well formed.
        if ((s[i + 2] & 0xC0) != 0x80) continue;
        // E0 A6 95 gives 0x26 << 6 = 0x980, and with 0x15 that is U+0995, ক.
        const UChar32 c = 0x800 | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        // Letters and combining signs count; digits do not, so ২ alone gives false.
        if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) return true;
    }
    return false;
}

// The pieces are views into utf8, so its bytes must outlive them. Whatever out held before is
// discarded.
void splitGraphemes(std::string_view utf8, std::vector<std::string_view>& out) {
    out.clear();
    if (utf8.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    icu::BreakIterator& it = graphemeIterator();
    it.setText(&text, status);
    // One test covers both calls above, since setText does nothing on a failed status. The whole
    // text then counts as one piece, so no characters are lost.
    if (U_FAILURE(status)) {
        utext_close(&text);
        out.push_back(utf8);
        return;
    }
    int32_t start = it.first();
    // Over a UTF-8 UText the boundaries are byte offsets, so they can cut the view directly. Each
    // end is the next start, leaving no gaps between pieces.
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next()) {
        out.push_back(utf8.substr(static_cast<std::size_t>(start),
                                  static_cast<std::size_t>(end - start)));
    }
    utext_close(&text);
}

}  // namespace kolmira
