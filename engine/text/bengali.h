// SPDX-License-Identifier: GPL-3.0-or-later
// Bengali code points and character classes shared by the typing methods and
// the Bijoy conversion.
#pragma once

#include <string_view>

namespace zorel {

inline constexpr char32_t CANDRABINDU = 0x0981;
inline constexpr char32_t RA = 0x09B0;
inline constexpr char32_t NUKTA = 0x09BC;
inline constexpr char32_t AA_KAR = 0x09BE;
inline constexpr char32_t I_KAR = 0x09BF;
inline constexpr char32_t U_KAR = 0x09C1;
inline constexpr char32_t RI_KAR = 0x09C3;
inline constexpr char32_t E_KAR = 0x09C7;
inline constexpr char32_t OI_KAR = 0x09C8;
inline constexpr char32_t O_KAR = 0x09CB;
inline constexpr char32_t OU_KAR = 0x09CC;
inline constexpr char32_t HASANTA = 0x09CD;
inline constexpr char32_t AU_LENGTH_MARK = 0x09D7;
inline constexpr char32_t DANDA = 0x0964;
inline constexpr char32_t DOUBLE_DANDA = 0x0965;
inline constexpr char32_t ZWNJ = 0x200C;
inline constexpr char32_t ZWJ = 0x200D;

inline constexpr std::string_view YA_PHALA = "্য";
inline constexpr std::string_view REPH = "র্";

bool is_vowel(char32_t c);           // independent vowels and vowel signs
bool is_kar(char32_t c);             // vowel signs
bool is_pure_consonant(char32_t c);  // consonants, khanda ta, precomposed ড় ঢ় য়

}  // namespace zorel
