// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/levenshtein.h"
#include "engine/casual/casual_search.h"
#include "engine/casual/chat_words.h"
#include "engine/casual/word_frequency.h"
#include "engine/casual/word_pairs.h"
#include "engine/parser/parser.h"
#include "engine/phonetic/candidate_builder.h"
#include "engine/phonetic/method.h"
#include "engine/tests/core_test_support.h"
#include "engine/userdata/learned_words.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zorel {
namespace {

using testing::key;
using testing::TempDir;
using testing::write_file;

namespace fs = std::filesystem;

std::vector<std::string> texts(const std::vector<Rank>& ranks) {
    std::vector<std::string> out;
    for (const Rank& r : ranks) out.push_back(r.text());
    return out;
}

std::size_t position(const std::vector<std::string>& list, const std::string& text) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), text) - list.begin());
}

// The builder typed key by key, as the phonetic method asks.
class CasualBuilder : public ::testing::Test {
protected:
    CasualBuilder() {
        config.set_phonetic_suggestion(true);
        config.set_suggestion_include_english(true);
        config.set_casual_typing(true);
    }

    CandidateBuilder::Result type(CandidateBuilder& builder, std::string_view word,
                                  const Config& with, const LearnedWords* learned = nullptr) {
        CandidateBuilder::Result result;
        for (std::size_t end = 1; end <= word.size(); ++end)
            result = builder.suggest(word.substr(0, end), data, selections, with, learned);
        return result;
    }
    std::vector<std::string> list(std::string_view word) {
        CandidateBuilder builder;
        return texts(type(builder, word, config).ranks);
    }

    Data data;
    StringMap selections;
    Config config;
};

TEST_F(CasualBuilder, PutsTheWordPeopleMeanFirst) {
    struct Case {
        std::string typed, wanted;
        std::size_t at_most;  // 0: first
    };
    for (const auto& c : std::vector<Case>{
             {"tomake", "তোমাকে", 0},  // the common word over a rare spelling
             {"Ami", "আমি", 0},        // a capital at the start of a sentence
             {"tumi", "তুমি", 0},
             {"boite", "বইতে", 0},
             {"dekhi", "দেখি", 0},
             {"kmn", "কেমন", 0},  // vowels left out
             {"tmr", "তোমার", 0},
             {"onno", "অন্য", 0},      // a doubled letter for a ya-phala
             {"kothai", "কোথায়", 8},  // i for য় at the end (কথাই is a word too)
             {"ase", "আছে", 8},       // s for ছ (আসে is a word too)
         }) {
        const auto found = list(c.typed);
        EXPECT_LE(position(found, c.wanted), c.at_most)
            << c.typed << ": " << (found.empty() ? "" : found.front());
    }
}

TEST_F(CasualBuilder, KeepsTheTypedLettersAndJoinsSuffixesBeforeThePlainConversion) {
    for (const auto& [typed, wanted] : std::vector<std::pair<std::string, std::string>>{
             // A listed word with a suffix joined, over the plain conversion
             // (আলকছিত্রের, বিস্মরনের, বিপরজয়কে), which is no word.
             {"alokchitrer", "আলোকচিত্রের"},
             {"bismoroner", "বিস্মরণের"},
             {"biporjoyke", "বিপর্যয়কে"},
             // A final "o" the user typed is kept, over the commoner word
             // without it.
             {"amio", "আমিও"},
             {"takeo", "তাকেও"},
             {"korleo", "করলেও"},
             {"tarao", "তারাও"},
             {"ekhono", "এখনো"},
             // Nor is any other last letter dropped for a commoner word
             // (কথা, বাংলা, তো, পরীক্ষা).
             {"kothay", "কোথায়"},
             {"banglay", "বাংলায়"},
             {"tor", "তোর"},
             {"porikkhay", "পরীক্ষায়"},
             // Nor a typed vowel inside the word (দেখবেন, নিয়েছিলাম).
             {"dekhaben", "দেখাবেন"},
             {"aniyechhilam", "আনিয়েছিলাম"},
         }) {
        const auto found = list(typed);
        ASSERT_FALSE(found.empty()) << typed;
        EXPECT_EQ(found.front(), wanted) << typed;
    }
    // After a consonant a final "o" is often the inherent vowel said aloud:
    // the common word without it stays first. A doubled letter or the "h"
    // of a digraph is no letter of its own.
    EXPECT_EQ(list("choto").front(), "ছোট");
    EXPECT_EQ(list("miss").front(), "মিস");
    EXPECT_EQ(list("jinish").front(), "জিনিস");
    // A final "ey" of a longer word is mostly ে; a short one keeps its য়.
    EXPECT_EQ(list("kemoney").front(), "কেমনে");
    EXPECT_EQ(list("dey").front(), "দেয়");
}

TEST_F(CasualBuilder, ReachesChatShorteningsAndEnglishForms) {
    for (const auto& [typed, wanted] : std::vector<std::pair<std::string, std::string>>{
             {"vi", "ভাই"},
             {"r", "আর"},
             {"onk", "অনেক"},
             {"nah", "না"},
             {"hmm", "হুম"},
             {"pls", "প্লিজ"},
             {"accha", "আচ্ছা"},
             {"youtube", "ইউটিউব"},  // the first and the last of the table
             {"id", "আইডি"},
             {"tiktok", "টিকটক"},
             {"site", "সাইট"},
             {"deleted", "ডিলিটেড"},
             {"using", "ইউজিং"},
             {"likes", "লাইকস"},  // English endings
         }) {
        const auto found = list(typed);
        EXPECT_LT(position(found, wanted), 3u)
            << typed << ": " << (found.empty() ? "" : found.front());
    }
    EXPECT_EQ(inflected_english("ing"), std::nullopt);
    EXPECT_EQ(inflected_english("kothas"), std::nullopt);
}

TEST_F(CasualBuilder, OffensiveWordsOnlyWhenTypedExactly) {
    const auto valo = list("valo");
    EXPECT_GE(position(valo, "বাল"), 9u);
    EXPECT_LT(position(list("bal"), "বাল"), 9u);
}

TEST_F(CasualBuilder, SuffixJoinsStandBelowRealWordsThatFitAsWell) {
    // A root joined with a suffix that neither the word list nor the
    // frequency table knows (তুমই, দেখই) never stands before a real word
    // the scheme's own spellings reach that is as close to the typed letters.
    Config plain = config;
    plain.set_casual_typing(false);
    for (const std::string typed : {"tumi", "bhalo", "dekhi", "boite", "kothagulo"}) {
        CandidateBuilder builder, scheme;
        const auto ranks = type(builder, typed, config).ranks;
        const auto reached = texts(type(scheme, typed, plain).ranks);
        const std::string conversion = fit_reference(typed, Parser::phonetic().convert(typed));
        std::size_t closest_joined = std::numeric_limits<std::size_t>::max();
        for (const Rank& r : ranks) {
            if (r.kind() != RankKind::Scored) continue;  // autocorrect (Leading) is vouched for
            const bool real =
                builtin_words().contains(r.text()) || WordFrequency::builtin().level(r.text()) > 0;
            const std::size_t distance = levenshtein_distance(r.text(), conversion);
            if (!real) {
                closest_joined = std::min(closest_joined, distance);
            } else if (closest_joined != std::numeric_limits<std::size_t>::max() &&
                       position(reached, r.text()) < reached.size()) {
                EXPECT_GT(distance, closest_joined)
                    << typed << ": " << r.text() << " below a made-up form as close";
            }
        }
    }
}

TEST_F(CasualBuilder, EmojiComeAfterTheWordsExceptForAnEmoticon) {
    for (const std::string typed : {"ekta", "shesh", "taka", "bari"}) {
        CandidateBuilder builder;
        const auto ranks = type(builder, typed, config).ranks;
        ASSERT_FALSE(ranks.empty());
        EXPECT_EQ(ranks.front().kind() == RankKind::Emoji, false) << typed;
        std::size_t emoji_on_first_page = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(ranks.size(), 9); ++i)
            emoji_on_first_page += ranks[i].kind() == RankKind::Emoji;
        EXPECT_LE(emoji_on_first_page, 2u) << typed;
    }
    const auto smiley = list(":)");
    ASSERT_FALSE(smiley.empty());
    EXPECT_EQ(smiley.front(), "😃");
}

TEST_F(CasualBuilder, TheRememberedChoiceStandsFirst) {
    selections.emplace("kotha", "কোঠা");
    CandidateBuilder builder;
    const auto result = type(builder, "kotha", config);
    EXPECT_EQ(result.ranks.front().text(), "কোঠা");
    EXPECT_EQ(result.previous_selection, 0u);
}

TEST_F(CasualBuilder, TurnedOffGivesTheSchemeListsUnchanged) {
    // One builder switches casual typing on and off word by word; its lists
    // with it off must be those of a builder that never had it on.
    Config plain = config;
    plain.set_casual_typing(false);
    LearnedWords learned;
    CandidateBuilder never, toggled;
    std::ifstream corpus(std::string(KOLMIRA_SOURCE_DIR) + "/bench/engine/corpus/real.txt");
    std::string word;
    std::vector<std::string> words{"Ami", "tmr",  "kothai", "ami,", "\"bhalo\"",
                                   ":)",  "taka", "phone",  "123"};
    for (int i = 0; i < 400 && corpus >> word; ++i) words.push_back(word);
    for (const std::string& w : words) {
        type(toggled, w, config, &learned);
        const auto expected = type(never, w, plain);
        const auto got = type(toggled, w, plain, &learned);
        ASSERT_EQ(texts(got.ranks), texts(expected.ranks)) << w;
        ASSERT_EQ(got.previous_selection, expected.previous_selection) << w;
    }
}

TEST_F(CasualBuilder, DigitsSignsAndOverlongWordsKeepTheSchemeList) {
    Config plain = config;
    plain.set_casual_typing(false);
    for (const std::string& typed :
         std::vector<std::string>{"123", "a1b", "k`a", std::string(40, 'k') + "ami", "-", "..."}) {
        CandidateBuilder casual_builder, plain_builder;
        EXPECT_EQ(texts(type(casual_builder, typed, config).ranks),
                  texts(type(plain_builder, typed, plain).ranks))
            << typed;
    }
}

TEST(CasualSearch, CountsTheChatStepsUsed) {
    const auto matches = CasualSearch::builtin().search("tmr", 3);
    auto cost_of = [&](const std::string& text) {
        for (const auto& m : matches)
            if (m.text == text) return static_cast<int>(m.cost);
        return -1;
    };
    EXPECT_EQ(cost_of("তোমার"), 2);  // two vowel signs left out
    const auto plain = CasualSearch::builtin().search("ami", 3);
    EXPECT_TRUE(std::any_of(plain.begin(), plain.end(),
                            [](const CasualMatch& m) { return m.text == "আমি" && m.cost == 0; }));
    // A cheaper limit reaches less.
    const auto narrow = CasualSearch::builtin().search("tmr", 1);
    EXPECT_TRUE(std::none_of(narrow.begin(), narrow.end(),
                             [](const CasualMatch& m) { return m.text == "তোমার"; }));
}

TEST(WordFrequency, KnowsCommonWordsAndNothingElse) {
    const WordFrequency& table = WordFrequency::builtin();
    EXPECT_GT(table.level("আমি"), table.level("তমাকে"));
    EXPECT_GT(table.level("তোমাকে"), 0);
    EXPECT_EQ(table.level("hello"), 0);
    EXPECT_EQ(table.level(""), 0);
}

// Learning through the phonetic method, over a private user directory.
class Learning : public ::testing::Test {
protected:
    Learning() {
        EXPECT_TRUE(config.set_layout_file_path("tenvo_phonetic"));
        EXPECT_TRUE(config.set_user_dir(dir.path().string()));
        config.set_phonetic_suggestion(true);
        config.set_casual_typing(true);
    }
    Suggestion type(PhoneticMethod& method, std::string_view text) {
        Suggestion last;
        for (char c : text) last = method.get_suggestion(key(c), 0, 0, data, config);
        return last;
    }
    std::string path() const { return config.get_user_word_frequency(); }

    TempDir dir;
    Config config;
    Data data;
};

TEST_F(Learning, AWordCommittedTwiceComesFirst) {
    PhoneticMethod method(config);
    const auto before = type(method, "kotha").get_suggestions();
    const std::size_t at = position(before, "কোঠা");
    ASSERT_LT(at, before.size());
    ASSERT_GT(at, 0u);
    method.candidate_committed(at, config);
    // A similar spelling offers it too; commit it there.
    auto again = type(method, "kothaa").get_suggestions();
    std::size_t second = position(again, "কোঠা");
    if (second == again.size()) {
        again = type(method, "kotha").get_suggestions();
        second = position(again, "কোঠা");
    }
    ASSERT_LT(second, again.size());
    method.candidate_committed(second, config);

    PhoneticMethod fresh(config);  // a new session reads the file
    fresh.candidate_committed(0, config);
    EXPECT_EQ(type(fresh, "kotha").get_suggestions().front(), "কোঠা");
    EXPECT_TRUE(fs::exists(path()));
}

TEST_F(Learning, BadFilesAreKeptAsideAndTypingGoesOn) {
    for (const std::string& content :
         {std::string("{\"আমি\":"), std::string("[1,2]"), std::string()}) {
        TempDir other;
        ASSERT_TRUE(config.set_user_dir(other.path().string()));
        write_file(path(), content);
        PhoneticMethod method(config);
        const auto list = type(method, "ami").get_suggestions();
        EXPECT_EQ(list.front(), "আমি");
        method.candidate_committed(0, config);
        std::size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(other.path()))
            aside += entry.path().filename().string().find("word-frequency.json.corrupt") == 0;
        EXPECT_EQ(aside, 1u) << content;
        LearnedWords reread;
        reread.load(path());
        EXPECT_EQ(reread.count("আমি"), 1u);
    }
}

std::size_t lines_in(const std::string& path) {
    const auto text = testing::read_file(path);
    return text ? static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n')) : 0;
}

// The table file as any reader of the plain format sees it.
StringMap plain(const std::string& path) {
    const auto text = testing::read_file(path);
    return text ? parse_table(*text).value_or(StringMap{}) : StringMap{};
}

TEST_F(Learning, AFileOfTheFormerFormatLoadsAndEachCommitIsOneJournalLine) {
    const std::string former = R"({"আমি":"3","তুমি":"x","সে":"-1","ও":"0","বড়":"4000000000"})";
    write_file(path(), former);
    {
        LearnedWords words;
        words.load(path());
        EXPECT_EQ(words.count("আমি"), 3u);
        for (const char* bad : {"তুমি", "সে", "ও"}) EXPECT_EQ(words.count(bad), 0u) << bad;
        EXPECT_EQ(words.count("বড়"), LearnedWords::MAX_COUNT);

        std::size_t commits = 0;
        for (const char* word : {"আমি", "আমি", "আমি", "বড়", "নতুন"}) {
            words.record(word, path());
            EXPECT_EQ(lines_in(path() + ".journal"), ++commits) << word;
            EXPECT_EQ(testing::read_file(path()), former);  // not rewritten per commit
        }
        EXPECT_EQ(words.count("আমি"), 6u);
        EXPECT_EQ(words.count("বড়"), LearnedWords::MAX_COUNT);
        EXPECT_EQ(words.count("নতুন"), 1u);
    }
    // Closing compacts into the plain format.
    EXPECT_EQ(lines_in(path() + ".journal"), 0u);
    const StringMap file = plain(path());
    EXPECT_EQ(file.at("আমি"), "6");
    EXPECT_EQ(file.at("বড়"), "1000000");
    EXPECT_EQ(file.at("নতুন"), "1");
}

TEST_F(Learning, TwoInstancesAddUpTheirCounts) {
    LearnedWords first, second;
    for (int i = 0; i < 3; ++i) {
        first.record("আমি", path());
        second.record("আমি", path());
    }
    second.record("তুমি", path());
    first.record("তুমি", path());
    EXPECT_EQ(second.count("আমি"), 6u);
    EXPECT_EQ(first.count("তুমি"), 2u);
    LearnedWords third;
    third.load(path());
    EXPECT_EQ(third.count("আমি"), 6u);
}

TEST_F(Learning, PastTheCapTheLeastUsedGoForGood) {
    // 17,990 words used often, 2,000 less, and ten used once by another
    // instance, which still holds them when they are dropped.
    std::string text = "{";
    for (int i = 0; i < 17990; ++i) text += "\"keep" + std::to_string(i) + "\":\"5\",";
    for (int i = 0; i < 2000; ++i) text += "\"mid" + std::to_string(i) + "\":\"3\",";
    text.back() = '}';
    write_file(path(), text);
    auto other = std::make_unique<LearnedWords>();
    for (int i = 0; i < 10; ++i) other->record("low" + std::to_string(i), path());
    ASSERT_EQ(plain(path()).size() + lines_in(path() + ".journal"), LearnedWords::MAX_WORDS);

    auto check = [&](const LearnedWords& words, const std::string& when) {
        for (int i = 0; i < 10; ++i) EXPECT_EQ(words.count("low" + std::to_string(i)), 0u) << when;
        for (int i = 0; i < 17990; i += 997)
            EXPECT_EQ(words.count("keep" + std::to_string(i)), 5u) << when;
        EXPECT_EQ(words.count("নতুন"), 1u)
            << when;  // the word just counted is never the one dropped
    };
    LearnedWords words;
    words.record("নতুন", path());  // one past the cap: down to nine tenths, in a compaction
    check(words, "after the prune");
    EXPECT_EQ(plain(path()).size(), LearnedWords::MAX_WORDS * 9 / 10);
    EXPECT_EQ(lines_in(path() + ".journal"), 0u);

    other->record("আরও", path());  // takes in the rewrite
    check(*other, "in the other instance");
    other.reset();  // and compacts
    LearnedWords reread;
    reread.load(path());
    check(reread, "reread");
    EXPECT_EQ(reread.count("আরও"), 1u);
    EXPECT_EQ(plain(path()).size(), LearnedWords::MAX_WORDS * 9 / 10 + 1);
}

TEST_F(Learning, WhereTheFilesCantBeWrittenCountsAreKeptInMemory) {
    const struct {
        const char* name;
        bool read_only;  // else missing
    } cases[] = {{"missing directory", false}, {"read-only directory", true}};
    for (const auto& c : cases) {
        TempDir other;
        const fs::path file =
            (c.read_only ? other.path() : other.path() / "not-made") / "word-frequency.json";
        if (c.read_only) {
            if (::geteuid() == 0) continue;  // root writes into read-only directories
            write_file(file, R"({"আমি":"3"})");
            fs::permissions(other.path(), fs::perms::owner_read | fs::perms::owner_exec);
        }
        LearnedWords words;
        words.record("আমি", file);
        words.record("আমি", file);
        EXPECT_EQ(words.count("আমি"), c.read_only ? 5u : 2u) << c.name;
        EXPECT_FALSE(fs::exists(file.string() + ".journal")) << c.name;
        fs::permissions(other.path(), fs::perms::owner_all);
    }
}

TEST(WordPairs, FavoursWhatFollowsInRunningText) {
    const WordPairs& pairs = WordPairs::builtin();
    EXPECT_GT(pairs.affinity("কাছ", "থেকে"), pairs.affinity("কাছ", "থাকে"));
    EXPECT_GT(pairs.affinity("নিয়ে", "আসে"), 0);
    for (const auto& [first, second] : std::vector<std::pair<std::string, std::string>>{
             {"", "থেকে"}, {"কাছ", ""}, {"hello", "থেকে"}, {"অজানাশব্দ", "থেকে"}})
        EXPECT_EQ(pairs.affinity(first, second), 0) << first << " " << second;
}

// The words before the caret, through the phonetic method.
class Context : public Learning {
protected:
    Context() { config.set_casual_context(true); }
    std::string first(PhoneticMethod& method, std::string_view text) {
        const auto list = type(method, text).get_suggestions();
        method.finish_input_session();
        return list.empty() ? std::string() : list.front();
    }
    void commit(PhoneticMethod& method, std::string_view text, const std::string& wanted) {
        const auto list = type(method, text).get_suggestions();
        const std::size_t at = position(list, wanted);
        ASSERT_LT(at, list.size()) << text;
        method.candidate_committed(at, config);
    }
};

TEST_F(Context, ThePreviousWordDecidesAndIsForgotten) {
    PhoneticMethod method(config);
    EXPECT_EQ(first(method, "thake"), "থেকে");
    method.set_previous_words("এটা হয়ে");
    EXPECT_EQ(first(method, "thake"), "থাকে");
    method.set_previous_words("");
    EXPECT_EQ(first(method, "thake"), "থেকে");
    method.set_previous_words("হয়ে hello");  // not a Bengali word: no context
    EXPECT_EQ(first(method, "thake"), "থেকে");
}

TEST_F(Context, CommittedPairsAreLearnedAndPunctuationStartsAfresh) {
    {
        PhoneticMethod method(config);
        for (int i = 0; i < 3; ++i) {
            commit(method, "ami", "আমি");
            commit(method, "jai", "যাই");
        }
        commit(method, "ami.", "আমি।");  // the sentence ends: no pair with what follows
        commit(method, "jao", "যাও");
    }
    LearnedWords pairs;
    pairs.load(config.get_user_word_pairs());
    EXPECT_EQ(pairs.count("আমি যাই"), 3u);
    EXPECT_EQ(pairs.count("যাই আমি"), 3u);
    EXPECT_EQ(pairs.count("আমি যাও"), 0u);

    config.set_casual_context(false);
    PhoneticMethod off(config);
    commit(off, "tumi", "তুমি");
    commit(off, "jao", "যাও");
    LearnedWords reread;
    reread.load(config.get_user_word_pairs());
    EXPECT_EQ(reread.count("তুমি যাও"), 0u);
    EXPECT_EQ(reread.count("আমি যাই"), 3u);
}

TEST_F(Learning, ACountThatCannotBeSavedIsToldWithTheReasonFirst) {
    // The file size limit stands in for a full disk.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        PhoneticMethod method(config);
        type(method, "ami");
        method.candidate_committed(0, config);  // আমি, the first: no choice to record
        if (method.last_save_error() != "File too large: " + path() + ".journal") ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(testing::read_file(path() + ".journal").value_or(""), "");  // nothing half written
}

TEST_F(Learning, OnlyBengaliWordsAreCounted) {
    PhoneticMethod method(config);
    const auto list = type(method, "ami").get_suggestions();
    method.candidate_committed(position(list, "ami"), config);  // the Roman text itself
    EXPECT_FALSE(fs::exists(path()));
}

}  // namespace
}  // namespace zorel
