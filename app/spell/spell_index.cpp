#include "app/spell/spell_index.h"

#include "app/spell/unicode_text.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

namespace kolmira {

namespace {

constexpr std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

std::uint64_t hashCharacters(std::span<const CharacterId> characters, std::size_t skip) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i == skip) continue;
        h = (h ^ characters[i]) * 0x100000001B3ULL;
        h = std::rotl(h, 29);
    }
    return mix(h ^ (characters.size() - (skip < characters.size() ? 1 : 0)));
}

SpellIndex::SpellIndex(const std::vector<std::string>& words) {
    std::size_t capacity = 16;
    while (capacity < words.size() * 2) capacity <<= 1;
    wordSlots_.assign(capacity, 0);
    wordSlotMask_ = capacity - 1;
    textOffsets_.reserve(words.size() + 1);
    characterOffsets_.reserve(words.size() + 1);
    textOffsets_.push_back(0);
    characterOffsets_.push_back(0);

    std::vector<std::string_view> pieces;
    for (const std::string& raw : words) {
        const std::string word = toNfc(raw);
        const std::size_t hash = StringHash{}(word);
        const std::size_t slot = findSlot(word, hash);
        if (wordSlots_[slot] != 0) continue;  // a repeat
        if (textPool_.size() + word.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("word list too large");
        const auto id = static_cast<WordId>(wordCount());
        wordSlots_[slot] = id + 1;
        textPool_ += word;
        textOffsets_.push_back(static_cast<std::uint32_t>(textPool_.size()));

        splitGraphemes(word, pieces);
        for (std::string_view piece : pieces) {
            auto found = characterIds_.find(piece);
            if (found == characterIds_.end()) {
                found = characterIds_
                            .emplace(std::string(piece), static_cast<CharacterId>(characterIds_.size()))
                            .first;
            }
            characterPool_.push_back(found->second);
        }
        characterOffsets_.push_back(static_cast<std::uint32_t>(characterPool_.size()));
    }
    textPool_.shrink_to_fit();
    characterPool_.shrink_to_fit();
    buildDeletionIndex();
}

std::size_t SpellIndex::findSlot(std::string_view nfcWord, std::size_t hash) const {
    std::size_t slot = hash & wordSlotMask_;
    while (wordSlots_[slot] != 0 && text(wordSlots_[slot] - 1) != nfcWord) {
        slot = (slot + 1) & wordSlotMask_;
    }
    return slot;
}

bool SpellIndex::contains(std::string_view nfcWord) const {
    if (wordSlots_.empty()) return false;
    return wordSlots_[findSlot(nfcWord, StringHash{}(nfcWord))] != 0;
}

void SpellIndex::characterIds(std::string_view nfcWord, std::vector<CharacterId>& out) const {
    std::vector<std::string_view> pieces;
    splitGraphemes(nfcWord, pieces);
    out.clear();
    std::vector<std::string_view> unknown;
    for (std::string_view piece : pieces) {
        if (auto found = characterIds_.find(piece); found != characterIds_.end()) {
            out.push_back(found->second);
            continue;
        }
        auto seen = std::find(unknown.begin(), unknown.end(), piece);
        if (seen == unknown.end()) seen = unknown.insert(unknown.end(), piece);
        out.push_back(static_cast<CharacterId>(characterIds_.size() + (seen - unknown.begin())));
    }
}

// Each word is filed under itself and, when it has two characters or more,
// under each of its single deletions. Counting sort by bucket: one pass
// counts, one pass places.
void SpellIndex::buildDeletionIndex() {
    const std::size_t words = wordCount();
    std::size_t total = 0;
    for (WordId id = 0; id < words; ++id) {
        const std::size_t n = characters(id).size();
        total += n >= 2 ? n + 1 : 1;
    }
    if (total == 0) return;
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("word list too large");
    // About two entries per bucket.
    unsigned bits = 1;
    while ((std::size_t{1} << bits) < total / 2) ++bits;
    bucketShift_ = 64 - bits;
    const std::size_t buckets = std::size_t{1} << bits;
    bucketStarts_.assign(buckets + 1, 0);

    auto forEachKey = [&](auto&& emit) {
        for (WordId id = 0; id < words; ++id) {
            const auto chars = characters(id);
            emit(id, hashCharacters(chars, chars.size()));
            if (chars.size() < 2) continue;
            for (std::size_t skip = 0; skip < chars.size(); ++skip)
                emit(id, hashCharacters(chars, skip));
        }
    };
    forEachKey([&](WordId, std::uint64_t hash) { ++bucketStarts_[(hash >> bucketShift_) + 1]; });
    for (std::size_t b = 0; b < buckets; ++b) bucketStarts_[b + 1] += bucketStarts_[b];
    postings_.resize(total);
    postingTags_.resize(total);
    std::vector<std::uint32_t> fill(bucketStarts_.begin(), bucketStarts_.end() - 1);
    forEachKey([&](WordId id, std::uint64_t hash) {
        const std::uint32_t at = fill[hash >> bucketShift_]++;
        postings_[at] = id;
        postingTags_[at] = static_cast<std::uint16_t>(hash);
    });
}

bool SpellIndex::isVariantOf(std::span<const CharacterId> key, WordId id) const {
    const auto word = characters(id);
    if (word.size() == key.size()) return std::equal(word.begin(), word.end(), key.begin());
    if (word.size() != key.size() + 1 || word.size() < 2) return false;
    // key must be word with exactly one character removed.
    std::size_t i = 0;
    while (i < key.size() && key[i] == word[i]) ++i;
    return std::equal(key.begin() + static_cast<std::ptrdiff_t>(i), key.end(),
                      word.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

void SpellIndex::forEachWordUnder(std::span<const CharacterId> key,
                                  const std::function<void(WordId)>& visit) const {
    forEachWordUnderInline(key, visit);
}

std::size_t SpellIndex::memoryBytes() const {
    std::size_t bytes = textPool_.capacity() + textOffsets_.capacity() * sizeof(std::uint32_t) +
                        characterPool_.capacity() * sizeof(CharacterId) +
                        characterOffsets_.capacity() * sizeof(std::uint32_t) +
                        wordSlots_.capacity() * sizeof(WordId) +
                        bucketStarts_.capacity() * sizeof(std::uint32_t) +
                        postings_.capacity() * sizeof(WordId) +
                        postingTags_.capacity() * sizeof(std::uint16_t);
    for (const auto& entry : characterIds_) bytes += entry.first.capacity() + 48;
    return bytes;
}

}  // namespace kolmira
