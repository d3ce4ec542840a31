// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in phonetic pattern table. Outputs are exact code points: the
// letters U+09DC U+09DD U+09DF are precomposed, never a letter plus nukta, and
// the joiners are written as escapes so that they stay visible here.
#include "engine/parser/parser.h"

namespace zorel {
namespace {

// Holds the Roman to Bengali rows that the parser searches, together with the context rules that
// change a row's output. Small helpers build conditions, named arrays group conditions that must
// all hold, and rules pair such a group with an output. The links are non-owning spans, so the
// arrays need static storage and must be defined before they are used. The parser takes the
// longest matching find text, so row order matters only between equal texts, but rule order
// matters because the first rule that holds wins. Input is case-folded first, so find texts and
// conditions can use only capitals that folding keeps.
constexpr char GRAVE = '`';

// `exact` is read only for the Exact scope, so the class scopes leave it at zero.
constexpr Match prefix(Scope scope, char exact = 0) { return {MatchKind::Prefix, scope, exact}; }
constexpr Match not_prefix(Scope scope, char exact = 0) {
    return {MatchKind::NotPrefix, scope, exact};
}
// Looks at the character after the whole find text: for "ng" in "ngl" that is "l", not "g".
constexpr Match suffix(Scope scope, char exact = 0) { return {MatchKind::Suffix, scope, exact}; }
// Also holds at the end of the text, where the next character is taken to be a space.
constexpr Match not_suffix(Scope scope, char exact = 0) {
    return {MatchKind::NotSuffix, scope, exact};
}

// Conditions shared by several rules.
constexpr Match AFTER_NON_CONSONANT[] = {not_prefix(Scope::Consonant)};
// Holds at the start of the text and after a space, digit, punctuation mark or Bengali letter.
constexpr Match AFTER_NON_LETTER[] = {prefix(Scope::NonLetter)};
constexpr Match AFTER_NON_CONSONANT_NO_GRAVE[] = {not_prefix(Scope::Consonant),
                                                  not_suffix(Scope::Exact, GRAVE)};
constexpr Match AFTER_NON_LETTER_NO_GRAVE[] = {prefix(Scope::NonLetter),
                                               not_suffix(Scope::Exact, GRAVE)};
// Any ASCII letter other than a, e, i, o and u counts here, including y, w and Z in either case.
constexpr Match AFTER_CONSONANT[] = {prefix(Scope::Consonant)};
// A consonant that takes ra-phala (r, y, w and x form their own clusters).
constexpr Match AFTER_PHALA_CONSONANT[] = {
    prefix(Scope::Consonant),         not_prefix(Scope::Exact, 'r'),
    not_prefix(Scope::Exact, 'y'),    not_prefix(Scope::Exact, 'w'),
    not_prefix(Scope::Exact, 'x')};
// Also excludes Z, which has already written a ya-phala. In "kZr" the r therefore stays a full
// letter and gives ক্যর.
constexpr Match AFTER_R_PHALA_CONSONANT[] = {
    prefix(Scope::Consonant),      not_prefix(Scope::Exact, 'r'), not_prefix(Scope::Exact, 'y'),
    not_prefix(Scope::Exact, 'w'), not_prefix(Scope::Exact, 'x'), not_prefix(Scope::Exact, 'Z')};
// Only the character after the stop is examined. "3.5" gives ৩.৫ and ".5" keeps its point too,
// while "3." ends in a danda.
constexpr Match BEFORE_DIGIT[] = {suffix(Scope::Digit)};
// Ruling out vowels, r and non-letters leaves a following consonant other than r. In "korrta" the
// rr stands before t and becomes reph, giving কর্তা.
constexpr Match RR_BEFORE_CONSONANT[] = {not_prefix(Scope::Consonant), not_suffix(Scope::Vowel),
                                         not_suffix(Scope::Exact, 'r'),
                                         not_suffix(Scope::NonLetter)};
// Gives the first r as ra-phala and the second as a full letter, so "krr" becomes ক্রর.
constexpr Match RR_AFTER_CONSONANT[] = {prefix(Scope::Consonant), not_prefix(Scope::Exact, 'r')};
// The capital O is a vowel too and differs from the exact "o", so an "o" after it also takes this
// branch.
constexpr Match O_AFTER_VOWEL[] = {prefix(Scope::Vowel), not_prefix(Scope::Exact, 'o')};
// Two o's in a row normally match the "oo" row. This is reached when a row already ended in "o",
// as in "ooo", which gives উঅ, or "ngoo", where "ngo" is taken first.
constexpr Match O_AFTER_O[] = {prefix(Scope::Vowel), prefix(Scope::Exact, 'o')};
// Does not exclude non-letters by itself, so it depends on an earlier rule having dealt with them.
constexpr Match A_AFTER_VOWEL[] = {not_prefix(Scope::Consonant), not_prefix(Scope::Exact, 'a'),
                                   not_suffix(Scope::Exact, GRAVE)};
constexpr Match A_AFTER_A[] = {prefix(Scope::Exact, 'a'), not_suffix(Scope::Exact, GRAVE)};
// Neither a consonant nor a non-letter leaves only a Roman vowel, so the y in "koy" gives য়.
constexpr Match AFTER_VOWEL_LIKE[] = {not_prefix(Scope::Consonant), not_prefix(Scope::NonLetter)};
// Writes ও and য় together, and the vowel then adds its sign because w counts as a consonant: "wa"
// gives ওয়া.
constexpr Match W_BEFORE_VOWEL[] = {prefix(Scope::NonLetter), suffix(Scope::Vowel)};

// Vowels: the full letter at the start of a word or after another vowel,
// the sign after a consonant.
constexpr Rule RULES_OI[] = {{AFTER_NON_CONSONANT, "ঐ"}, {AFTER_NON_LETTER, "ঐ"}};
constexpr Rule RULES_OU[] = {{AFTER_NON_CONSONANT, "ঔ"}, {AFTER_NON_LETTER, "ঔ"}};
constexpr Rule RULES_O[] = {{AFTER_NON_CONSONANT, "ও"}, {AFTER_NON_LETTER, "ও"}};
// "rri" is longer than "rr", so it is matched whole: "krri" gives কৃ, and "rri" at the start of a
// word gives ঋ.
constexpr Rule RULES_rri[] = {{AFTER_NON_CONSONANT, "ঋ"}, {AFTER_NON_LETTER, "ঋ"}};
constexpr Rule RULES_oo[] = {{AFTER_NON_CONSONANT_NO_GRAVE, "উ"}, {AFTER_NON_LETTER_NO_GRAVE, "উ"}};
constexpr Rule RULES_i[] = {{AFTER_NON_CONSONANT_NO_GRAVE, "ই"}, {AFTER_NON_LETTER_NO_GRAVE, "ই"}};
constexpr Rule RULES_I[] = {{AFTER_NON_CONSONANT_NO_GRAVE, "ঈ"}, {AFTER_NON_LETTER_NO_GRAVE, "ঈ"}};
constexpr Rule RULES_u[] = {{AFTER_NON_CONSONANT_NO_GRAVE, "উ"}, {AFTER_NON_LETTER_NO_GRAVE, "উ"}};
constexpr Rule RULES_U[] = {{AFTER_NON_CONSONANT_NO_GRAVE, "ঊ"}, {AFTER_NON_LETTER_NO_GRAVE, "ঊ"}};
constexpr Rule RULES_ee[] = {{AFTER_NON_CONSONANT_NO_GRAVE, "ঈ"}, {AFTER_NON_LETTER_NO_GRAVE, "ঈ"}};
constexpr Rule RULES_e[] = {{AFTER_NON_CONSONANT_NO_GRAVE, "এ"}, {AFTER_NON_LETTER_NO_GRAVE, "এ"}};
// After a consonant no rule holds and the row's empty default is used, since the letter already
// carries its inherent vowel: "kor" gives কর. At the start of a word the last rule writes অ.
constexpr Rule RULES_o[] = {{O_AFTER_VOWEL, "ও"}, {O_AFTER_O, "অ"}, {AFTER_NON_LETTER, "অ"}};
// The order matters: the second rule's conditions also hold at the start of a word, so if it came
// first "ami" would begin with য়া. As it stands "mia" gives মিয়া, and "aa" gives আআ.
constexpr Rule RULES_a[] = {
    {AFTER_NON_LETTER_NO_GRAVE, "আ"}, {A_AFTER_VOWEL, "\u09DF\u09BE"}, {A_AFTER_A, "আ"}};

// A full stop between digits is a decimal point.
constexpr Rule RULES_dot[] = {{BEFORE_DIGIT, "."}};

// r after a consonant is ra-phala; rr before a consonant is reph.
constexpr Rule RULES_rZ[] = {{AFTER_PHALA_CONSONANT, "্র্য"}};
constexpr Rule RULES_ry[] = {{AFTER_PHALA_CONSONANT, "্র্য"}};
constexpr Rule RULES_rr[] = {{RR_BEFORE_CONSONANT, "র্"}, {RR_AFTER_CONSONANT, "্রর"}};
// "prokash" gives প্রকাশ because the r follows p. A grave between them prevents this: it writes
// nothing but becomes the left neighbour, so "k`r" gives কর and "kr" gives ক্র.
constexpr Rule RULES_r[] = {{AFTER_R_PHALA_CONSONANT, "্র"}};

// y and w are ya-phala and ba-phala after a consonant.
constexpr Rule RULES_y[] = {{AFTER_VOWEL_LIKE, "\u09DF"}, {AFTER_NON_LETTER, "ই\u09DF"}};
// A w after a vowel, or at the start with no vowel next, meets neither rule and falls back to the
// row's ও.
constexpr Rule RULES_w[] = {{W_BEFORE_VOWEL, "ও\u09DF"}, {AFTER_CONSONANT, "্ব"}};
// At the start of a word a vowel is put in front, while "box" uses the row's default and gives
// বক্স.
constexpr Rule RULES_x[] = {{AFTER_NON_LETTER, "এক্স"}};

// Consonants join only where a row or rule says so: "kt" has a row and gives ক্ত, while "kp" has
// none and gives কপ. Rows such as "nga" include their vowel because "ng" alone is ং: "bangla"
// gives বাংলা, but "banga" gives বাঙ্গা. A new find text with a folded capital, such as K, would
// never match.
constexpr Pattern PHONETIC[] = {
    {"psh", "পশ"},
    {"bhl", "ভ্ল"},
    {"bdh", "ব্ধ"},
    {"bj", "ব্জ"},
    {"bd", "ব্দ"},
    {"bb", "ব্ব"},
    {"bl", "ব্ল"},
    {"bh", "ভ"},
    {"vl", "ভ্ল"},
    {"b", "ব"},
    {"v", "ভ"},
    {"cNG", "চ্ঞ"},
    {"cch", "চ্ছ"},
    {"cc", "চ্চ"},
    {"ch", "ছ"},
    {"c", "চ"},
    {"dhn", "ধ্ন"},
    {"dhm", "ধ্ম"},
    {"dgh", "দ্ঘ"},
    {"ddh", "দ্ধ"},
    {"dbh", "দ্ভ"},
    {"dv", "দ্ভ"},
    {"dm", "দ্ম"},
    {"DD", "ড্ড"},
    {"Dh", "ঢ"},
    {"dh", "ধ"},
    {"dg", "দ্গ"},
    {"dd", "দ্দ"},
    {"D", "ড"},
    {"d", "দ"},
    {"...", "..."},
    {"..", "।।"},
    {".", "।", RULES_dot},
    {"ghn", "ঘ্ন"},
    {"Ghn", "ঘ্ন"},
    {"gdh", "গ্ধ"},
    {"Gdh", "গ্ধ"},
    {"gN", "গ্ণ"},
    {"GN", "গ্ণ"},
    {"gn", "গ্ন"},
    {"Gn", "গ্ন"},
    {"gm", "গ্ম"},
    {"Gm", "গ্ম"},
    {"gl", "গ্ল"},
    {"Gl", "গ্ল"},
    {"gg", "জ্ঞ"},
    {"GG", "জ্ঞ"},
    {"Gg", "জ্ঞ"},
    {"gG", "জ্ঞ"},
    {"gh", "ঘ"},
    {"Gh", "ঘ"},
    {"g", "গ"},
    {"G", "গ"},
    {"hN", "হ্ণ"},
    {"hn", "হ্ন"},
    {"hm", "হ্ম"},
    {"hl", "হ্ল"},
    {"h", "হ"},
    {"jjh", "জ্ঝ"},
    {"jNG", "জ্ঞ"},
    {"jh", "ঝ"},
    {"jj", "জ্জ"},
    {"j", "জ"},
    {"J", "জ"},
    {"kkhN", "ক্ষ্ণ"},
    {"kShN", "ক্ষ্ণ"},
    {"kkhm", "ক্ষ্ম"},
    {"kShm", "ক্ষ্ম"},
    {"kxN", "ক্ষ্ণ"},
    {"kxm", "ক্ষ্ম"},
    {"kkh", "ক্ষ"},
    {"kSh", "ক্ষ"},
    {"ksh", "কশ"},
    {"kx", "ক্ষ"},
    {"kk", "ক্ক"},
    {"kT", "ক্ট"},
    {"kt", "ক্ত"},
    {"kl", "ক্ল"},
    {"ks", "ক্স"},
    {"kh", "খ"},
    {"k", "ক"},
    {"lbh", "ল্ভ"},
    {"ldh", "ল্ধ"},
    {"lkh", "লখ"},
    {"lgh", "লঘ"},
    {"lph", "লফ"},
    {"lk", "ল্ক"},
    {"lg", "ল্গ"},
    {"lT", "ল্ট"},
    {"lD", "ল্ড"},
    {"lp", "ল্প"},
    {"lv", "ল্ভ"},
    {"lm", "ল্ম"},
    {"ll", "ল্ল"},
    {"lb", "ল্ব"},
    {"l", "ল"},
    {"mth", "ম্থ"},
    {"mph", "ম্ফ"},
    {"mbh", "ম্ভ"},
    {"mpl", "মপ্ল"},
    {"mn", "ম্ন"},
    {"mp", "ম্প"},
    {"mv", "ম্ভ"},
    {"mm", "ম্ম"},
    {"ml", "ম্ল"},
    {"mb", "ম্ব"},
    {"mf", "ম্ফ"},
    {"m", "ম"},
    {"0", "০"},
    {"1", "১"},
    {"2", "২"},
    {"3", "৩"},
    {"4", "৪"},
    {"5", "৫"},
    {"6", "৬"},
    {"7", "৭"},
    {"8", "৮"},
    {"9", "৯"},
    {"NgkSh", "ঙ্ক্ষ"},
    {"Ngkkh", "ঙ্ক্ষ"},
    {"NGch", "ঞ্ছ"},
    {"Nggh", "ঙ্ঘ"},
    {"Ngkh", "ঙ্খ"},
    {"NGjh", "ঞ্ঝ"},
    {"ngOU", "ঙ্গৌ"},
    {"ngOI", "ঙ্গৈ"},
    {"Ngkx", "ঙ্ক্ষ"},
    {"NGc", "ঞ্চ"},
    {"nch", "ঞ্ছ"},
    {"njh", "ঞ্ঝ"},
    {"ngh", "ঙ্ঘ"},
    {"Ngk", "ঙ্ক"},
    {"Ngx", "ঙ্ষ"},
    {"Ngg", "ঙ্গ"},
    {"Ngm", "ঙ্ম"},
    {"NGj", "ঞ্জ"},
    {"ndh", "ন্ধ"},
    {"nTh", "ন্ঠ"},
    {"NTh", "ণ্ঠ"},
    {"nth", "ন্থ"},
    {"nkh", "ঙ্খ"},
    {"ngo", "ঙ্গ"},
    {"nga", "ঙ্গা"},
    {"ngi", "ঙ্গি"},
    {"ngI", "ঙ্গী"},
    {"ngu", "ঙ্গু"},
    {"ngU", "ঙ্গূ"},
    {"nge", "ঙ্গে"},
    {"ngO", "ঙ্গো"},
    {"NDh", "ণ্ঢ"},
    {"nsh", "নশ"},
    {"Ngr", "ঙর"},
    {"NGr", "ঞর"},
    {"ngr", "ংর"},
    {"nj", "ঞ্জ"},
    {"Ng", "ঙ"},
    {"NG", "ঞ"},
    {"nk", "ঙ্ক"},
    {"ng", "ং"},
    {"nn", "ন্ন"},
    {"NN", "ণ্ণ"},
    {"Nn", "ণ্ন"},
    {"nm", "ন্ম"},
    {"Nm", "ণ্ম"},
    {"nd", "ন্দ"},
    {"nT", "ন্ট"},
    {"NT", "ণ্ট"},
    {"nD", "ন্ড"},
    {"ND", "ণ্ড"},
    {"nt", "ন্ত"},
    {"ns", "ন্স"},
    {"nc", "ঞ্চ"},
    {"n", "ন"},
    {"N", "ণ"},
    {"OI", "ৈ", RULES_OI},
    {"OU", "ৌ", RULES_OU},
    {"O", "ো", RULES_O},
    {"phl", "ফ্ল"},
    {"pT", "প্ট"},
    {"pt", "প্ত"},
    {"pn", "প্ন"},
    {"pp", "প্প"},
    {"pl", "প্ল"},
    {"ps", "প্স"},
    {"ph", "ফ"},
    {"fl", "ফ্ল"},
    {"f", "ফ"},
    {"p", "প"},
    {"rri", "ৃ", RULES_rri},
    {"rrZ", "রর\u200D্য"},
    {"rry", "রর\u200D্য"},
    {"rZ", "র\u200D্য", RULES_rZ},
    {"ry", "র\u200D্য", RULES_ry},
    {"rr", "রর", RULES_rr},
    {"Rg", "ড়্গ"},
    {"Rh", "ঢ়"},
    {"R", "ড়"},
    {"r", "র", RULES_r},
    {"shch", "শ্ছ"},
    {"ShTh", "ষ্ঠ"},
    {"Shph", "ষ্ফ"},
    {"Sch", "শ্ছ"},
    {"skl", "স্ক্ল"},
    {"skh", "স্খ"},
    {"sth", "স্থ"},
    {"sph", "স্ফ"},
    {"shc", "শ্চ"},
    {"sht", "শ্ত"},
    {"shn", "শ্ন"},
    {"shm", "শ্ম"},
    {"shl", "শ্ল"},
    {"Shk", "ষ্ক"},
    {"ShT", "ষ্ট"},
    {"ShN", "ষ্ণ"},
    {"Shp", "ষ্প"},
    {"Shf", "ষ্ফ"},
    {"Shm", "ষ্ম"},
    {"spl", "স্প্ল"},
    {"sk", "স্ক"},
    {"Sc", "শ্চ"},
    {"sT", "স্ট"},
    {"st", "স্ত"},
    {"sn", "স্ন"},
    {"sp", "স্প"},
    {"sf", "স্ফ"},
    {"sm", "স্ম"},
    {"sl", "স্ল"},
    {"sh", "শ"},
    {"St", "শ্ত"},
    {"Sn", "শ্ন"},
    {"Sm", "শ্ম"},
    {"Sl", "শ্ল"},
    {"Sh", "ষ"},
    {"s", "স"},
    {"S", "শ"},
    {"oo", "ু", RULES_oo},
    {"oZ", "অ্য"},
    {"o", "", RULES_o},
    {"tth", "ত্থ"},
    {"TT", "ট্ট"},
    {"Tm", "ট্ম"},
    {"Th", "ঠ"},
    {"tn", "ত্ন"},
    {"tm", "ত্ম"},
    {"th", "থ"},
    {"tt", "ত্ত"},
    {"T", "ট"},
    {"t", "ত"},
    {"aZ", "অ্যা"},
    {"a", "া", RULES_a},
    {"i", "ি", RULES_i},
    {"I", "ী", RULES_I},
    {"u", "ু", RULES_u},
    {"U", "ূ", RULES_U},
    {"ee", "ী", RULES_ee},
    {"e", "ে", RULES_e},
    {"z", "য"},
    {"Z", "্য"},
    {"y", "্য", RULES_y},
    {"Y", "য়"},
    {"q", "ক"},
    {"w", "ও", RULES_w},
    {"x", "ক্স", RULES_x},
    {":", "ঃ"},
    {"^", "ঁ"},
    {",,", "্\u200C"},
    {",", ","},
    {"$", "৳"},
    // The grave accent ends a vowel in its sign form; alone it produces nothing.
    {".`", "."},
    {"OI`", "ৈ"},
    {"OU`", "ৌ"},
    {"O`", "ো"},
    {"rri`", "ৃ"},
    {"oo`", "ু"},
    {"o`", ""},
    {"t``", "ৎ"},
    {"a`", "া"},
    {"i`", "ি"},
    {"I`", "ী"},
    {"u`", "ু"},
    {"U`", "ূ"},
    {"ee`", "ী"},
    {"e`", "ে"},
    {":`", ":"},
    {"^`", "^"},
    {"`", ""},
};

}  // namespace

// The array lives as long as the program, so an index may keep pointers to its rows.
std::span<const Pattern> phonetic_table() { return PHONETIC; }

}  // namespace zorel
