// SPDX-License-Identifier: GPL-3.0-or-later
// The spelling model as typing meets it: the trained model of the build
// tree, damaged copies of it, and the lists through the C interface.
#include "engine/include/zorel.h"
#include "engine/model/spelling_decoder.h"
#include "engine/model/well_formed.h"
#include "engine/tests/core_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zorel {
namespace {

using testing::TempDir;

// Runs the trained model and damaged copies of it through three layers: opening the file,
// searching with the decoder, and listing candidates through the C interface. The model's path
// comes from a build macro, and the tests write only to temporary directories. Lists come from a
// helper that builds and frees a whole context per call, so each one can be compared with a list
// made under other settings. The last test needs no model and checks the Bengali text rules alone.
const std::string kModel = KOLMIRA_SPELLING_MODEL_FILE;

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces become a default iterator, which marks the end of the stream. A path that
    // cannot be opened gives an empty string, not an error.
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The candidates after typing `roman` key by key through the C interface.
std::vector<std::string> typed(const std::string& roman, bool casual, const std::string& model) {
    // A new directory per call keeps files stored by one run out of the next. It is declared first
    // and so outlives the context and config freed below.
    TempDir user;
    ZorelConfig* config = zorel_config_new();
    zorel_config_set_layout_file(config, "tenvo_phonetic");
    zorel_config_set_user_dir(config, user.path().c_str());
    zorel_config_set_phonetic_suggestion(config, true);
    zorel_config_set_suggestion_include_english(config, true);
    zorel_config_set_casual_typing(config, casual);
    // An empty path leaves both model settings untouched, which gives the list that the other
    // tests use as their baseline.
    if (!model.empty()) {
        zorel_config_set_spelling_model(config, true);
        zorel_config_set_spelling_model_file(config, model.c_str());
    }
    ZorelContext* context = zorel_context_new_with_config(config);
    ZorelSuggestion* s = nullptr;
    for (char c : roman) {
        // Only the suggestion for the last key is kept, and each earlier one is freed before it is
        // replaced. Empty `roman` leaves `s` null and the list empty.
        if (s) zorel_suggestion_free(s);
        s = zorel_get_suggestion_for_key(
            context, tenvo_keycode_for_char(static_cast<unsigned char>(c)), 0, 0);
    }
    std::vector<std::string> list;
    for (std::size_t i = 0; s && i < zorel_suggestion_get_length(s); ++i) {
        char* text = zorel_suggestion_get_suggestion(s, i);
        // The list takes its own copy, so the C string can be freed on the next line.
        list.emplace_back(text);
        zorel_string_free(text);
    }
    if (s) zorel_suggestion_free(s);
    zorel_context_free(context);
    zorel_config_free(config);
    return list;
}

TEST(SpellingModel, OpensTheTrainedModelAndRejectsDamagedCopies) {
    std::string error;
    ASSERT_NE(SpellingModel::open(kModel, error), nullptr) << error;

    TempDir dir;
    const std::string good = file_text(kModel);
    std::string flipped = good;
    // One flipped bit changes one 64-bit word by a power of two, so the format's checksum, a plain
    // sum of such words, cannot come out the same. Size and magic stay right.
    flipped[flipped.size() / 2] ^= 0x40;
    std::string foreign = good;
    foreign[0] = 'X';
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } damaged[] = {
        {"truncated", good.substr(0, good.size() - 4096), "truncated"},
        {"short", good.substr(0, 10), "too short"},
        {"corrupt", flipped, "corrupt"},
        {"foreign", foreign, "not a spelling model of this version"},
    };
    // The reason is compared as exact text, so rewording a message in `open` fails here.
    for (const auto& d : damaged) {
        write_bytes(dir.file(d.name), d.bytes);
        EXPECT_EQ(SpellingModel::open(dir.file(d.name), error), nullptr) << d.name;
        EXPECT_EQ(error, d.reason) << d.name;
    }
    EXPECT_EQ(SpellingModel::open(dir.file("missing"), error), nullptr);
    std::filesystem::create_directory(dir.file("directory"));
    EXPECT_EQ(SpellingModel::open(dir.file("directory"), error), nullptr);
    // The link leads to the good model, so a refusal can only come from its being a link.
    std::filesystem::create_symlink(kModel, dir.file("link"));
    EXPECT_EQ(SpellingModel::open(dir.file("link"), error), nullptr) << "links are not followed";
}

TEST(SpellingModel, ABadFileLeavesTheCasualListAsItWas) {
    TempDir dir;
    // The first 5000 bytes still begin with the right magic, so this copy has to be refused for
    // its missing remainder.
    write_bytes(dir.file("corrupt"), file_text(kModel).substr(0, 5000));
    for (const std::string roman : {"ami", "alokchitrer", "kothay"}) {
        const auto without = typed(roman, true, {});
        EXPECT_EQ(typed(roman, true, dir.file("missing")), without) << roman;
        EXPECT_EQ(typed(roman, true, dir.file("corrupt")), without) << roman;
        // With casual typing off the model has no say.
        EXPECT_EQ(typed(roman, false, kModel), typed(roman, false, {})) << roman;
    }
}

TEST(SpellingModel, RanksAndSpellsWordsPeopleMean) {
    const struct {
        const char* roman;
        const char* first;
    } cases[] = {
        {"alokchitrer", "আলোকচিত্রের"},  // listed word plus a suffix, spelled carefully
        {"ami", "আমি"},
        {"bangladesh", "বাংলাদেশ"},
        // Typed letters are kept over a likelier shorter reading.
        {"amio", "আমিও"},
        {"kothay", "কোথায়"},
        {"banglay", "বাংলায়"},
        {"tor", "তোর"},
    };
    for (const auto& c : cases) {
        // The list must be known to be non-empty before `front()`, which is undefined on an empty
        // vector.
        const auto list = typed(c.roman, true, kModel);
        ASSERT_FALSE(list.empty()) << c.roman;
        EXPECT_EQ(list.front(), c.first) << c.roman;
        // A candidate may also start with byte 0xF0, the first byte of many four-byte UTF-8
        // characters, emoji among them.
        for (const std::string& candidate : list)
            EXPECT_TRUE(candidate == c.roman || is_bengali_text(candidate) ||
                        candidate.find_first_of("\xf0") == 0)
                << c.roman << " offers " << candidate;
    }
}

TEST(SpellingDecoder, KeyByKeyGivesWhatAFreshSearchGives) {
    std::string error;
    std::shared_ptr<const SpellingModel> model = SpellingModel::open(kModel, error);
    ASSERT_NE(model, nullptr) << error;
    SpellingDecoder typed_on(model), fresh(model);
    for (const std::string word : {"prokolpoke", "prokash"}) {
        // Feeds "p", "pr", "pro" and so on, as typing does, while `fresh` is given whole words
        // only.
        for (std::size_t end = 1; end <= word.size(); ++end) typed_on.guesses(word.substr(0, end));
        typed_on.guesses("xyz");  // a different word in between reuses nothing wrongly
        const auto& again = typed_on.guesses(word);
        const auto& expected = fresh.guesses(word);
        // Equal sizes are asserted first because the loop below indexes both lists by the same
        // `i`.
        ASSERT_EQ(again.size(), expected.size()) << word;
        for (std::size_t i = 0; i < again.size(); ++i)
            EXPECT_EQ(again[i].text, expected[i].text) << word;
        for (const SpellingGuess& g : expected)
            EXPECT_TRUE(is_well_formed_bengali(g.text)) << g.text;
    }
    EXPECT_TRUE(typed_on.fit("ami", "আমি").has_value());
    EXPECT_FALSE(typed_on.fit("ami", "কলকাতা").has_value());
    // A fit typed key by key, with a different word in between, is the
    // fit of a fresh search.
    const std::string roman = "prokolpoke", word = "প্রকল্পকে";
    for (std::size_t end = 1; end <= roman.size(); ++end) typed_on.fit(roman.substr(0, end), word);
    // "prokash" shares "prok" with the word before and then parts from it, so work kept for the
    // later letters no longer applies.
    typed_on.fit("prokash", word);
    // Two empty results would also compare equal, which is why the next line demands a value.
    EXPECT_EQ(typed_on.fit(roman, word), fresh.fit(roman, word));
    EXPECT_TRUE(fresh.fit(roman, word).has_value());
}

TEST(WellFormedBengali, SignsFollowWhatTheyCanFollow) {
    const struct {
        const char* text;
        bool well_formed;
    } cases[] = {
        {"আমি", true},      {"র‍্যাব", true},
        {"বাংলা", true},    {"ক্ষমা", true},
        {"িক", false},      {"আি", false},
        {"ক্", false},       {"ং", false},
        {"অ্", false},       {"কা়", false},
        {"ab", false},      {"", false},
        {"ক\u200D", false}, {"৩", false},
        {"কাঁদা", true},     {"ক্অ", false},
    };
    // The failures reach different checks: "িক" has no letter before its sign, "ক্" passes each
    // character but ends in a hasanta, and "৩" is in the Bengali block but is no letter.
    for (const auto& c : cases) EXPECT_EQ(is_well_formed_bengali(c.text), c.well_formed) << c.text;
    EXPECT_TRUE(is_bengali_text("ক\u200Cষ"));
    // Byte 0xFF never occurs in valid UTF-8, while the "a" in the next case is valid but outside
    // the block.
    EXPECT_FALSE(is_bengali_text("ক\xff"));
    EXPECT_FALSE(is_bengali_text("কa"));
}

}  // namespace
}  // namespace zorel
