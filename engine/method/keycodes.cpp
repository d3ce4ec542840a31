// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/method/keycodes.h"

#include "engine/include/zorel.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace zorel {
namespace {

// Translates key codes into characters and layout labels, and characters back into codes. Code
// lookups go through find_key, which computes letters and digits from contiguous ranges and scans
// two tables for the rest; keycode_to_char and keycode_layout_label abort when it finds nothing.
// The way back is a single read of CHAR_TABLE, built at compile time from the same constants and
// SYMBOL_KEYS, so both directions change together.
constexpr KeyCode SMALL_A = 0xA096;
// The small letters end at 0xA0AF, so 0xA0B0 to 0xA0B3 belong to no key. Each block must stay
// contiguous, because letters are found by offset.
constexpr KeyCode CAPITAL_A = 0xA0B4;

struct KeyEntry {
    KeyCode code;
    char character;
    std::string_view label;
};

// Main-keyboard keys other than letters, then the numeric pad.
constexpr std::array<KeyEntry, 32> SYMBOL_KEYS{{
    {1, '~', "Tilde"},        {12, '-', "Minus"},        {13, '=', "Equals"},
    {26, '[', "BracketLeft"}, {27, ']', "BracketRight"}, {39, ';', "Semicolon"},
    {40, '\'', "Apostrophe"}, {41, '`', "Grave"},        {43, '\\', "BackSlash"},
    {51, ',', "Comma"},       {52, '.', "Period"},       {53, '/', "Slash"},
    {59, '!', "Exclaim"},     {60, '@', "At"},           {61, '#', "Hash"},
    {62, '$', "Dollar"},      {63, '%', "Percent"},      {64, '^', "Circum"},
    {65, '&', "Ampersand"},   {66, '*', "Asterisk"},     {67, '(', "ParenLeft"},
    {68, ')', "ParenRight"},  {87, '_', "UnderScore"},   {88, '+', "Plus"},
    {91, '{', "BraceLeft"},   {92, '}', "BraceRight"},   {93, '|', "Bar"},
    {99, ':', "Colon"},       {100, '"', "Quote"},       {101, '<', "Less"},
    {102, '>', "Greater"},    {103, '?', "Question"},
}};

// These repeat characters of the main keyboard: '*' is 55 here and 66 there. Only the code and the
// label tell the two apart.
constexpr std::array<KeyEntry, 15> NUMPAD_KEYS{{
    {55, '*', "NumMultiply"},
    {71, '7', "Num7"},
    {72, '8', "Num8"},
    {73, '9', "Num9"},
    {74, '-', "NumSubtract"},
    {75, '4', "Num4"},
    {76, '5', "Num5"},
    {77, '6', "Num6"},
    {78, '+', "NumAdd"},
    {79, '1', "Num1"},
    {80, '2', "Num2"},
    {81, '3', "Num3"},
    {82, '0', "Num0"},
    {83, '.', "NumDecimal"},
    {3637, '/', "NumDivide"},
}};

// The labels view string literals, so a returned label stays valid after the KeyEntry it came from
// is gone.
constexpr std::array<std::string_view, 26> LETTER_LABELS_SMALL{
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 26> LETTER_LABELS_CAPITAL{
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
// In key order, with "0" last: code 11 gives index 9.
constexpr std::array<std::string_view, 10> DIGIT_LABELS{"1", "2", "3", "4", "5",
                                                        "6", "7", "8", "9", "0"};

std::optional<KeyEntry> find_key(KeyCode key) {
    if (key >= SMALL_A && key < SMALL_A + 26) {
        const int i = key - SMALL_A;
        return KeyEntry{key, static_cast<char>('a' + i), LETTER_LABELS_SMALL[i]};
    }
    if (key >= CAPITAL_A && key < CAPITAL_A + 26) {
        // For example 0xA0C4 - 0xA0B4 = 16, which is 'Q'.
        const int i = key - CAPITAL_A;
        return KeyEntry{key, static_cast<char>('A' + i), LETTER_LABELS_CAPITAL[i]};
    }
    if (key >= 2 && key <= 11) {
        const int i = key - 2;
        return KeyEntry{key, DIGIT_LABELS[i][0], DIGIT_LABELS[i]};
    }
    for (const auto& entry : SYMBOL_KEYS)
        if (entry.code == key) return entry;
    for (const auto& entry : NUMPAD_KEYS)
        if (entry.code == key) return entry;
    return std::nullopt;
}

[[noreturn]] void unknown_key() {
    std::fputs("Got unknown key!\n", stderr);
    std::abort();
}

// Codes of the printable ASCII characters 33..126, indexed by c - 33.
constexpr std::array<KeyCode, 94> build_char_table() {
    // Letters, digits and symbols fill 26 + 26 + 10 + 32 = 94 slots, so no slot keeps its initial
    // 0.
    std::array<KeyCode, 94> table{};
    for (char c = 'a'; c <= 'z'; ++c) table[c - 33] = SMALL_A + (c - 'a');
    for (char c = 'A'; c <= 'Z'; ++c) table[c - 33] = CAPITAL_A + (c - 'A');
    for (char c = '1'; c <= '9'; ++c) table[c - 33] = 2 + (c - '1');
    // '0' precedes '1' in ASCII but follows '9' in the codes, so the loop above can't cover it.
    table['0' - 33] = 11;
    // NUMPAD_KEYS must stay out of this table, or '/' would yield 3637 instead of 53.
    for (const auto& entry : SYMBOL_KEYS) table[entry.character - 33] = entry.code;
    return table;
}

constexpr auto CHAR_TABLE = build_char_table();

}  // namespace

bool is_defined_keycode(KeyCode key) { return find_key(key).has_value(); }

char keycode_to_char(KeyCode key) {
    const auto entry = find_key(key);
    if (!entry) unknown_key();
    return entry->character;
}

std::string_view keycode_layout_label(KeyCode key) {
    const auto entry = find_key(key);
    if (!entry) unknown_key();
    return entry->label;
}

bool is_numpad_keycode(KeyCode key) {
    for (const auto& entry : NUMPAD_KEYS)
        if (entry.code == key) return true;
    return false;
}

KeyCode keycode_for_char(std::uint32_t c) {
    // Checked before the subtraction, since a smaller unsigned c would wrap around. 0 can mean
    // "none" because no key has that code.
    if (c < 33 || c > 126) return 0;
    return CHAR_TABLE[c - 33];
}

}  // namespace zorel

extern "C" uint16_t tenvo_keycode_for_char(uint32_t c) { return zorel::keycode_for_char(c); }
