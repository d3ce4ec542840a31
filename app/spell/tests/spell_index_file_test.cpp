// SPDX-License-Identifier: GPL-3.0-or-later
// The prebuilt index file: mapped, it answers exactly as the index built from
// the list; any file that is not a sound index of this list is refused with a
// log line and the checker builds from the list instead, never reading
// outside the file.
#include "app/spell/spell_index_file.h"
#include "app/spell/slip_distance.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace kolmira {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;
using ::testing::HasSubstr;

const std::vector<std::string> words{"আমি", "আমার", "আমরা", "তোমাকে", "বলল", "কথা", "গান", "গাই"};
const WordFrequencies frequencies{{"আমি", 62498}, {"আমার", 33644}, {"বলল", 306}};
const std::vector<std::string> borrowed{"কার্সার", "প্যাডিং", "স্টেপার"};

class SpellIndexFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kolmira-index-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        list_ = (dir_ / "words.json").string();
        std::ofstream out(list_);
        out << R"({"w": [)";
        for (std::size_t i = 0; i < words.size(); ++i)
            out << (i ? "," : "") << '"' << words[i] << '"';
        out << "]}";
        out.close();
        borrowed_ = (dir_ / "borrowed.txt").string();
        std::ofstream spellings(borrowed_);
        for (const std::string& word : borrowed) spellings << word << '\n';
        spellings.close();
        index_ = (dir_ / "words.index").string();
        fs::remove_all(index_);
        writeSpellIndexFile(SpellIndex(words, frequencies, borrowed), spellSourceBytes(filesOf()),
                            index_);
        std::ifstream in(index_, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }

    // The list and the borrowed spellings, with an index to map or without.
    SpellFiles filesOf(std::string index = {}) const {
        SpellFiles files;
        files.wordList = list_;
        files.borrowedSpellings = borrowed_;
        files.index = std::move(index);
        return files;
    }

    void writeIndex(const std::string& content) {
        fs::remove_all(index_);
        std::ofstream(index_, std::ios::binary) << content;
    }

    // Section (offset, size) pairs from the file's table.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sections() const {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> table;
        std::uint32_t count = 0;  // the header's last field
        std::memcpy(&count, bytes_.data() + 52, sizeof count);
        for (std::size_t s = 0; s < count; ++s) {
            std::uint64_t entry[2];
            std::memcpy(entry, bytes_.data() + 56 + 16 * s, sizeof entry);
            table.emplace_back(entry[0], entry[1]);
        }
        return table;
    }

    fs::path dir_;
    std::string list_;
    std::string borrowed_;
    std::string index_;
    std::string bytes_;
};

TEST_F(SpellIndexFileTest, MappedIndexAnswersAsTheBuiltOne) {
    CapturedLog log;
    KolmiraSpellServerDelegate mapped(filesOf(index_));
    KolmiraSpellServerDelegate built(filesOf());
    EXPECT_THAT(log.lines, ::testing::ElementsAre("Kolmira SpellServer: loaded 8 words",
                                                  "Kolmira SpellServer: loaded 8 words"));
    ASSERT_TRUE(mapped.loaded());
    EXPECT_TRUE(mapped.index().mapped());
    EXPECT_FALSE(built.index().mapped());
    for (const char* word : {"আমি", "আমার", "তোমাকে", "আমর", "গাণ", "কথ", "hello", ""}) {
        EXPECT_EQ(mapped.isCorrect(word), built.isCorrect(word)) << word;
        EXPECT_EQ(mapped.suggestions(word, 8), built.suggestions(word, 8)) << word;
    }
    // The frequencies travel with the index: আমার before আমরা.
    EXPECT_THAT(mapped.suggestGuesses("আমর"), ::testing::ElementsAre("আমার", "আমরা"));
    // So do the slip skeletons: আমর is a slip of আমার, in everyday use; কথ one
    // of কথা, listed but not counted.
    const SpellIndex withFrequencies(words, frequencies, borrowed);
    for (const SpellIndex* each : {&mapped.index(), &withFrequencies}) {
        const SpellIndex& index = *each;
        EXPECT_TRUE(index.isEverydaySkeleton(slipSkeleton("আমর")));
        EXPECT_TRUE(index.isListedSkeleton(slipSkeleton("কথ")));
        EXPECT_FALSE(index.isEverydaySkeleton(slipSkeleton("কথ")));
        EXPECT_FALSE(index.isListedSkeleton(slipSkeleton("পানি")));
    }
    // So do the borrowed spellings, which are never guessed.
    for (const auto* checker : {&mapped, &built}) {
        EXPECT_TRUE(checker->index().isBorrowed("প্যাডিং"));
        EXPECT_FALSE(checker->index().isBorrowed("প্যাডিংং"));
        EXPECT_FALSE(checker->index().isBorrowed("আমি"));
        EXPECT_THAT(checker->suggestGuesses("প্যাডিংং"), ::testing::IsEmpty());
    }
}

// The borrowed spellings are found by where their hash should lie: each of
// many is found, through a mapped index too, and words beside them are not.
TEST_F(SpellIndexFileTest, EveryBorrowedSpellingIsFoundAndNoOther) {
    std::vector<std::string> many;
    for (int i = 0; i < 20000; ++i) many.push_back("ক" + std::to_string(i) + "া");
    const SpellIndex built(words, frequencies, many);
    writeSpellIndexFile(built, 0, index_);
    const MappedSpellIndex mapped = mapSpellIndexFile(index_);
    ASSERT_TRUE(mapped.index) << mapped.error;
    for (const SpellIndex* index : {&built, &*mapped.index}) {
        for (const std::string& word : many) ASSERT_TRUE(index->isBorrowed(word)) << word;
        // The filter in front of them lets few others through.
        int passed = 0;
        for (int i = 20000; i < 22000; ++i) {
            const std::string other = "ক" + std::to_string(i) + "া";
            ASSERT_FALSE(index->isBorrowed(other)) << i;
            passed += index->mayHold(hashWordText(other)) ? 1 : 0;
        }
        EXPECT_LT(passed, 20);
        EXPECT_FALSE(index->isBorrowed(""));
        EXPECT_FALSE(index->isBorrowed("আমি"));  // listed, not borrowed
    }
    EXPECT_FALSE(SpellIndex(words, frequencies).isBorrowed(many.front()));
}

// Every way a file can be wrong; each is refused, the log says which file and
// why, and the checker still works from the list.
TEST_F(SpellIndexFileTest, BadFilesAreRefusedAndTheListIsUsed) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    };
    auto patch = [this](std::size_t at, std::uint32_t value) {
        std::string copy = bytes_;
        std::memcpy(copy.data() + at, &value, sizeof value);
        writeIndex(copy);
    };
    // Changed with a fresh checksum, so that the check behind it is reached.
    auto sealed = [this](const std::function<void(std::string&)>& change) {
        std::string copy = bytes_;
        change(copy);
        sealSpellIndex(std::as_writable_bytes(std::span(copy.data(), copy.size())));
        writeIndex(copy);
    };
    auto sealedPatch = [&](std::size_t at, auto value) {
        sealed([&](std::string& copy) { std::memcpy(copy.data() + at, &value, sizeof value); });
    };
    auto swapFirstTwo = [&](std::size_t section) {  // of a section of 64-bit entries
        sealed([&](std::string& copy) {
            const auto at = static_cast<std::ptrdiff_t>(sections()[section].first);
            std::swap_ranges(copy.begin() + at, copy.begin() + at + 8, copy.begin() + at + 8);
        });
    };
    const std::vector<Case> cases{
        {"missing", [&] { fs::remove(index_); }, "cannot open: No such file"},
        {"empty", [&] { writeIndex(""); }, "too short"},
        {"a directory",
         [&] {
             fs::remove(index_);
             fs::create_directory(index_);
         },
         "it is a directory"},
        {"not an index", [&] { writeIndex(std::string(bytes_.size(), 'x')); }, "not a spell index"},
        {"other version", [&] { patch(8, 1); }, "format version 1"},
        {"other byte order", [&] { patch(12, 0x04030201); }, "other byte order"},
        {"one byte more", [&] { writeIndex(bytes_ + '\0'); }, "truncated or extended"},
        {"another word list", [&] { std::ofstream(list_, std::ios::app) << ' '; },
         "another word list"},
        {"other borrowed spellings", [&] { std::ofstream(borrowed_, std::ios::app) << "x\n"; },
         "another word list"},
        {"borrowed spellings out of order", [&] { swapFirstTwo(11); },
         "borrowed spellings out of order"},
        {"runs of borrowed spellings that miss some",
         [&] {
             // The last run ends before the last hash.
             sealedPatch(sections()[12].first + sections()[12].second - 4,
                         static_cast<std::uint32_t>(borrowed.size() - 1));
         },
         "bad runs of borrowed spellings"},
        {"slip skeletons out of order", [&] { swapFirstTwo(13); }, "slip skeletons out of order"},
        {"a word filter of the wrong size",  // its size in the table, a block short
         [&] { sealedPatch(56 + 16 * 15 + 8, sections()[15].second - 8); },
         "a word filter of the wrong size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.spoil();
        CapturedLog log;
        KolmiraSpellServerDelegate checker(filesOf(index_));
        ASSERT_FALSE(log.lines.empty());
        EXPECT_THAT(log.lines.front(), HasSubstr(index_ + ": "));
        EXPECT_THAT(log.lines.front(), HasSubstr(c.reason));
        EXPECT_THAT(log.lines.front(), HasSubstr("building from the word list"));
        EXPECT_EQ(log.lines.back(), "Kolmira SpellServer: loaded 8 words");
        EXPECT_TRUE(checker.loaded());
        EXPECT_FALSE(checker.index().mapped());
        EXPECT_TRUE(checker.isCorrect("তোমাকে"));
        EXPECT_FALSE(checker.isCorrect("তমাকে"));
    }
}

TEST_F(SpellIndexFileTest, UnreadableFileIsRefused) {
    fs::permissions(index_, fs::perms::none);
    if (geteuid() == 0) {
        // The superuser reads anything; a path through a file stands in.
        index_ = list_ + "/words.index";
    }
    CapturedLog log;
    KolmiraSpellServerDelegate checker(filesOf(index_));
    EXPECT_THAT(log.lines.front(), HasSubstr("cannot open"));
    EXPECT_TRUE(checker.isCorrect("আমি"));
}

// Cut at every section boundary (and inside the header), or with one bit
// flipped in the header, the table or any section: always refused.
TEST_F(SpellIndexFileTest, TruncatedOrBitFlippedFilesAreRefused) {
    std::vector<std::size_t> cuts{0, 8, 55, 56, 100, bytes_.size() - 1};
    for (const auto& [offset, size] : sections()) {
        cuts.push_back(offset);
        cuts.push_back(offset + size);
    }
    for (const std::size_t cut : cuts) {
        if (cut >= bytes_.size()) continue;
        writeIndex(bytes_.substr(0, cut));
        EXPECT_FALSE(mapSpellIndexFile(index_).index) << "cut at " << cut;
    }
    std::vector<std::size_t> flips{0, 9, 13, 17, 25, 33, 41, 45, 49, 53, 57, 64};
    for (const auto& [offset, size] : sections())
        if (size > 0) flips.push_back(offset + size / 2);
    for (const std::size_t at : flips) {
        std::string copy = bytes_;
        copy[at] = static_cast<char>(copy[at] ^ 0x10);
        writeIndex(copy);
        EXPECT_FALSE(mapSpellIndexFile(index_).index) << "bit flipped at " << at;
    }
}

// Random damage never makes the reader look outside the file (AddressSanitizer
// builds check every access); whatever it accepts must answer queries. Half
// the damaged files get a fresh checksum, so that the damage reaches the
// checks of every offset and id behind it.
TEST_F(SpellIndexFileTest, RandomDamageNeverReadsOutOfBounds) {
    std::mt19937 random(2026);
    int refusedBehindTheChecksum = 0;
    for (int round = 0; round < 600; ++round) {
        std::string copy = bytes_;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < changes; ++k)
            copy[random() % copy.size()] = static_cast<char>(random());
        if (random() % 4 == 0) copy.resize(random() % copy.size());
        // Aligned, as a mapping would be.
        std::vector<std::uint64_t> aligned(copy.size() / 8 + 1);
        std::memcpy(aligned.data(), copy.data(), copy.size());
        const auto bytes =
            std::span<std::byte>(reinterpret_cast<std::byte*>(aligned.data()), copy.size());
        const bool sealed = round % 2 == 1;
        if (sealed) sealSpellIndex(bytes);
        const auto result = readSpellIndex(bytes, nullptr);
        if (result.index) {
            (void)result.index->contains("আমি");
            std::vector<CharacterId> ids;
            result.index->characterIds("আমর", ids);
            result.index->forEachWordUnder(ids, [](WordId) {});
        } else if (sealed && result.error != "checksum mismatch") {
            ++refusedBehindTheChecksum;
        }
    }
    // The checks behind the checksum did refuse damage.
    EXPECT_GT(refusedBehindTheChecksum, 50);
}

}  // namespace
}  // namespace kolmira
