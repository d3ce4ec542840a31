// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/data/records.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/search/tests/word_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zorel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::Contains;

// The rows cover the three outcomes at the junction: a letter put between, the last character
// replaced, and plain concatenation. A failing row does not stop the loop, so the message names
// the pair.
TEST(SuffixJoin, JoinsByTheLastAndFirstCharacters) {
    struct Case {
        std::string text, suffix, joined;
    };
    for (const auto& c : std::vector<Case>{
             {"কথা", "গুলো", "কথাগুলো"},
             {"কথা", "ে", "কথায়ে"},      // vowel then kar: য় between
             {"আমি", "ের", "আমিয়ের"},
             {"রং", "ের", "রঙের"},          // ং becomes ঙ
             {"ভবিষ্যৎ", "ের", "ভবিষ্যতের"},  // ৎ becomes ত
             {"বই", "ই", "বইই"},            // ই is not a kar
             {"ক", "ে", "কে"},
             {"", "ের", "ের"},              // nothing to join to: the suffix alone
         })
        EXPECT_EQ(suffix_join(c.text, c.suffix), c.joined) << c.text << " + " << c.suffix;
}

// Packs the rows, in the order given, into one blob of the record format that Data is built from
// here.
std::string table(const std::vector<std::pair<std::string, std::vector<std::string>>>& rows) {
    std::string blob;
    for (const auto& [key, values] : rows) records::append_record(blob, key, 0, values);
    return blob;
}

// A small dictionary and small tables, so that every step of the builder
// shows on its own.
class Builder : public ::testing::Test {
protected:
    // The longest suffix key is "gulo", 4 bytes, which sets how far back the suffix step looks.
    // The built-in correction of "apni" differs from the one a test later gives the user's table,
    // so the two can be told apart.
    Builder()
        : words_({"আমি", "অমি", "কথা", "কোথা", "কোঠা", "কোঁথা", "কথাগুলো", "আপনি"}),
          blocks_(words_.automaton,
                  {{"a", {"অ", "আ", "া"}, false},
                   {"m", {"ম"}, false},
                   {"i", {"ই", "ি"}, false},
                   {"k", {"ক"}, false},
                   {"o", {"অ", "ও", "ো"}, true},
                   {"O", {"অ", "ও", "ো"}, false},
                   {"th", {"থ", "ঠ"}, false},
                   {"g", {"গ"}, false},
                   {"u", {"উ", "ু"}, false},
                   {"l", {"ল"}, false},
                   {"p", {"প"}, false},
                   {"n", {"ন"}, false},
                   {"y", {"য়"}, false}},
                  {"ঁ", "্"}),
          suffixes_(table({{"gulo", {"গুলো"}}, {"y", {"য়"}}, {"e", {"ে"}}, {"lo", {"লো"}}})),
          autocorrect_(table({{"apni", {"apnii"}}, {"dhaka", {"Dhaka"}}})),
          emoticons_(table({{":)", {"😃"}}, {"<3", {"❤️"}}, {"=(", {"😞"}}})),
          names_(table({{"smile", {"😀", "😄"}}})),
          bengali_(table({{"আমি", {"🙋"}}, {"কথা", {"💬"}}})),
          data_(DataSource{suffixes_, autocorrect_, emoticons_, names_, bengali_}) {
        // On by default here, which is why the typed text closes many of the expected lists.
        config_.set_suggestion_include_english(true);
    }

    // Keeps the order of the ranks, so ElementsAre on the outcome checks the sorting as well as
    // the contents.
    std::vector<std::string> texts(const CandidateBuilder::Result& result) {
        std::vector<std::string> out;
        for (const auto& r : result.ranks) out.push_back(r.text());
        return out;
    }
    // Passes the same selections_ each time, so a choice derived in one call is there for the next
    // one in the same test.
    CandidateBuilder::Result suggest(std::string_view input) {
        return builder_.suggest(input, data_, selections_, config_);
    }
    // Types `word` key by key, as the phonetic method does.
    CandidateBuilder::Result type(std::string_view word) {
        // Only the last result is returned; the earlier calls matter for the cache, since typing
        // "kotha" looks up "k", "ko", "kot" and "koth" on the way.
        CandidateBuilder::Result last;
        for (std::size_t n = 1; n <= word.size(); ++n) last = suggest(word.substr(0, n));
        return last;
    }

    // Members are initialised in this order: blocks_ reads words_, data_ reads the five blobs and
    // builder_ reads blocks_, so each must stay below what it uses.
    test::WordList words_;
    BlockTable blocks_;
    std::string suffixes_, autocorrect_, emoticons_, names_, bengali_;
    Data data_;
    Config config_;
    StringMap selections_;
    CandidateBuilder builder_{StringMap{}, blocks_};
};

TEST_F(Builder, DictionaryWordsEmojiAndEnglishInRankOrder) {
    auto result = type("ami");
    // আমি equals the conversion: score 0, before the emoji; the conversion is
    // not offered twice; the typed text comes last.
    EXPECT_THAT(texts(result), ElementsAre("আমি", "🙋", "অমি", "ami"));
    EXPECT_EQ(result.ranks[0].kind(), RankKind::Scored);
    EXPECT_EQ(result.ranks[0].score(), 0);
    // অমি differs from the conversion আমি in its first letter, and its 10 puts it behind the
    // emoji.
    EXPECT_EQ(result.ranks[2].score(), 10);
    EXPECT_EQ(result.ranks[3].kind(), RankKind::Trailing);
    // Last in spite of a score of 3 against 10: the kind is compared ahead of the score.
    EXPECT_EQ(result.ranks[3].score(), 3);
    EXPECT_EQ(result.previous_selection, 0u);
}

TEST_F(Builder, SuffixedFormsComeFromTheCachedRoot) {
    type("kotha");
    // Joins "gulo" onto each of the words cached for "kotha", among them কোথা, which gives
    // কোথাগুলো.
    auto result = type("kothagulo");
    auto all = texts(result);
    EXPECT_THAT(all, IsSupersetOf({"কথাগুলো", "কোথাগুলো", "কোঠাগুলো", "কোঁথাগুলো"}));
    // The dictionary's own word and the joined one are one candidate.
    EXPECT_EQ(std::count(all.begin(), all.end(), "কথাগুলো"), 1);
    // A root that was never typed contributes nothing.
    CandidateBuilder fresh(StringMap{}, blocks_);
    // The whole word arrives in one call, so this builder has no entry for "kotha" to extend.
    auto cold = fresh.suggest("kothagulo", data_, selections_, config_);
    EXPECT_THAT(texts(cold), Not(Contains("কোথাগুলো")));
}

TEST_F(Builder, UserAutocorrectWinsAndLeads) {
    // The replacement is Roman text too and goes through the parser: "apnar" becomes আপ্নার.
    builder_.set_user_autocorrect({{"apni", "apnar"}});
    auto result = suggest("apni");
    EXPECT_EQ(result.ranks[0].kind(), RankKind::Leading);
    EXPECT_EQ(result.ranks[0].text(), "আপ্নার");
    EXPECT_THAT(texts(result), Not(Contains(Parser::phonetic().convert("apnii"))));  // built-in
    // Both tables have an entry for "apni", but a single correction may lead the list.
    EXPECT_EQ(std::count_if(result.ranks.begin(), result.ranks.end(),
                            [](const Rank& r) { return r.kind() == RankKind::Leading; }),
              1);
    // Only the user's table changed: a word it lacks still finds the built-in one.
    EXPECT_EQ(suggest("dhaka").ranks[0].text(), "ঢাকা");
}

TEST_F(Builder, EmptyCorrectionIsLeftOutAndTheListStillBuilt) {
    // Covers both ways to end up with nothing: a replacement whose conversion is empty and one
    // that is empty itself. Typing "amie" passes through "ami", so both entries are met.
    builder_.set_user_autocorrect({{"ami", "`"}, {"amie", ""}});
    EXPECT_THAT(texts(type("amie")), Not(Contains("")));
    EXPECT_THAT(texts(suggest("ami")), Contains("আমি"));
}

TEST_F(Builder, AnsiOutputHasNoEmojiAndNoEnglish) {
    config_.set_ansi_encoding(true);
    // The same two dictionary words as without ANSI, less the 🙋 and the typed "ami".
    EXPECT_THAT(texts(type("ami")), ElementsAre("আমি", "অমি"));
    EXPECT_THAT(texts(suggest(":)")), Not(Contains("😃")));
}

TEST_F(Builder, EmoticonGivesItsEmojiThenItselfThenTheConversion) {
    auto result = suggest(":)");
    ASSERT_GE(result.ranks.size(), 3u);
    EXPECT_EQ(result.ranks[0].text(), "😃");
    EXPECT_EQ(result.ranks[1].text(), ":)");
    EXPECT_EQ(result.ranks[1].kind(), RankKind::Trailing);
    EXPECT_EQ(result.ranks[1].score(), 1);
    EXPECT_EQ(result.ranks.back().text(), "ঃ)");  // the conversion keeps its punctuation
    EXPECT_THAT(texts(result), Not(Contains(":)3")));
    // English is switched on, yet "<3" is listed once: the emoticon has already brought in the
    // typed text.
    EXPECT_THAT(texts(suggest("<3")), ElementsAre("❤️", "<3", "<৩"));
}

TEST_F(Builder, AnEmoticonHighlightsItsEmojiWhateverItIsMadeOf) {
    for (const char* emoticon : {":)", "<3", "=("}) {  // "=(" is punctuation only
        auto result = suggest(emoticon);
        EXPECT_EQ(result.ranks[result.previous_selection].kind(), RankKind::Emoji) << emoticon;
        EXPECT_EQ(result.previous_selection, 0u) << emoticon;
    }
}

TEST_F(Builder, EnglishNameFindsEmoji) {
    auto result = suggest("smile");
    EXPECT_THAT(texts(result), IsSupersetOf({"😀", "😄", "smile"}));
    // The name is looked up as typed, so a capital letter makes it a different key.
    EXPECT_THAT(texts(suggest("Smile")), Not(Contains("😀")));
}

TEST_F(Builder, PunctuationWrapsEveryCandidateAndKeepsTheEarlierChoice) {
    // Picks the word that does not come first, so a match cannot be mistaken for the default index
    // 0.
    selections_["ami"] = "অমি";
    auto plain = type("ami");
    EXPECT_EQ(plain.ranks[plain.previous_selection].text(), "অমি");
    auto result = suggest("ami,");
    // This includes the typed text, which has its comma from the input itself.
    for (const auto& r : result.ranks) EXPECT_TRUE(r.text().ends_with(",")) << r.text();
    EXPECT_EQ(result.ranks[result.previous_selection].text(), "অমি,");

    config_.set_smart_quote(true);
    auto quoted = suggest("\"ami\"");
    // The remembered word is stored bare; it is found because it gets the same curly quotes as the
    // candidates.
    EXPECT_EQ(quoted.ranks[quoted.previous_selection].text(), "\u201Cঅমি\u201D");
    config_.set_smart_quote(false);
    EXPECT_EQ(suggest("\"ami\"").ranks[0].text(), "\"আমি\"");
}

TEST_F(Builder, EarlierChoiceDerivedFromARememberedRootAndSuffix) {
    selections_["kotha"] = "কোথা";
    // Fills the cache for the root, so that the joined কোথায় is among the candidates and the
    // derived choice has something to match.
    type("kotha");
    auto result = suggest("kothay");
    // The derived pair is written back into the caller's map, not just returned.
    EXPECT_EQ(selections_.at("kothay"), "কোথায়");
    EXPECT_EQ(result.ranks[result.previous_selection].text(), "কোথায়");
    // No earlier choice at all: index 0.
    EXPECT_EQ(suggest("ap").previous_selection, 0u);
}

TEST_F(Builder, OddInputsBuildAList) {
    for (std::string input : {std::string(200, 'k'), std::string(200, 'o'), std::string("..."),
                              std::string("```"), std::string("123"), std::string("O"),
                              std::string("o"), std::string("AMI"), std::string("")}) {
        auto result = suggest(input);
        EXPECT_FALSE(result.ranks.empty()) << input;
        // EXPECT does not stop the test, so max() keeps the bound at 1 if the list is empty; index
        // 0 then still passes.
        EXPECT_LT(result.previous_selection, std::max<std::size_t>(result.ranks.size(), 1)) << input;
    }
    auto dots = suggest("...");
    EXPECT_THAT(texts(dots), Contains("..."));
}

TEST_F(Builder, CacheStaysBoundedAndKeepsTheBeginningsOfTheWord) {
    // Distinct words, typed key by key: many more beginnings than the bound.
    const std::string letters = "amikothgulpny";
    // Each n is written in base 13 with the letters as digits, lowest first. Starting from 13
    // gives at least two letters: n = 0 is "am" and n = 1 is "mm". Different n give different
    // words.
    for (std::size_t n = 0; n < CandidateBuilder::MAX_CACHED_WORDS; ++n) {
        std::string word;
        for (std::size_t rest = n + letters.size(); rest > 0; rest /= letters.size()) word += letters[rest % letters.size()];
        type(word);
        // Checked after each word, so going over the bound shows at once and not just at the end.
        ASSERT_LE(builder_.cached_words(), CandidateBuilder::MAX_CACHED_WORDS);
    }
    // The suffix step still finds the root among the word's beginnings.
    EXPECT_THAT(texts(type("kothagulo")), IsSupersetOf({"কোথাগুলো", "কোঠাগুলো"}));
}

TEST_F(Builder, WordsPastTheSearchedLengthStillConvert) {
    // Ends 41 to 45 bytes over the limit. That is more than the longest suffix of 4 bytes, so no
    // cut can leave a root short enough to be cached.
    std::string word;
    while (word.size() <= CandidateBuilder::MAX_SEARCHED_WORD + 40) word += "kotha";
    const std::string converted = Parser::phonetic().convert(word);
    // Exactly two entries: neither dictionary words nor joined forms are added.
    EXPECT_THAT(texts(type(word)), ElementsAre(converted, word));
    // A remembered choice for such a word is still found.
    selections_[word] = converted;
    const auto result = suggest(word);
    EXPECT_EQ(result.ranks[result.previous_selection].text(), converted);
    // Typing on with a known suffix: the conversion, whole.
    EXPECT_EQ(type(word + "gulo").ranks.front().text(), Parser::phonetic().convert(word + "gulo"));
}

TEST_F(Builder, OnlyPhoneticConvertsEachPart) {
    // The brackets and the comma come through unchanged around the converted word.
    EXPECT_EQ(builder_.suggest_only_phonetic("(ami),"), "(আমি),");
    EXPECT_EQ(builder_.suggest_only_phonetic(""), "");
}

}  // namespace
}  // namespace zorel
