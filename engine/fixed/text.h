// Characters and small text operations of fixed-layout typing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorel::fixed_text {

inline constexpr char32_t HASANTA = 0x09CD;
inline constexpr char32_t CANDRABINDU = 0x0981;
inline constexpr char32_t RA = 0x09B0;
inline constexpr char32_t AU_LENGTH_MARK = 0x09D7;
inline constexpr char32_t AA_KAR = 0x09BE;
inline constexpr char32_t I_KAR = 0x09BF;
inline constexpr char32_t E_KAR = 0x09C7;
inline constexpr char32_t OI_KAR = 0x09C8;
inline constexpr char32_t O_KAR = 0x09CB;
inline constexpr char32_t OU_KAR = 0x09CC;
inline constexpr char32_t ZWNJ = 0x200C;
inline constexpr char32_t ZWJ = 0x200D;

inline constexpr std::string_view YA_PHALA = "্য";
inline constexpr std::string_view REPH = "র্";

// The last character of `text`, or 0 when it is empty.
char32_t last_char(std::string_view text);
// The character before the last one, or 0 when there is none.
char32_t char_before_last(std::string_view text);
// Removes the last character, if any.
void pop_char(std::string& text);
// Byte offsets where each character of `text` starts.
std::vector<std::size_t> char_starts(std::string_view text);

// ি, ে and ৈ: drawn before their consonant, typed ahead of it in the old order.
bool is_pre_base_kar(char32_t c);
// ু, ূ and ৃ: the signs drawn below the consonant.
bool is_lower_kar(char32_t c);
// The ASCII punctuation after which a vowel sign starts a new vowel.
bool is_ascii_punctuation(char32_t c);
// Whether a vowel sign typed after `prev` cannot attach and becomes the full
// vowel (with auto vowel forming on): after a vowel or punctuation.
bool vowel_sign_stands_alone_after(char32_t prev);
// The independent vowel of a vowel sign, or 0 (ৄ and anything else).
char32_t independent_vowel(char32_t sign);

// `text` with a ZWNJ before every ু, ূ and ৃ, which keeps them apart from
// the consonant as in traditional print.
std::string with_traditional_kar(std::string_view text);

}  // namespace zorel::fixed_text
