// The spell checker's word store: every correct word (canonically composed,
// once each) and the single-deletion index over user-perceived characters.
//
// A map from strings to vectors of strings would take about fifteen times
// the memory of the list itself, so both are kept compactly: words as one
// UTF-8 pool and one pool of character ids (each distinct character of the
// list gets an id), an open-addressing set of word ids, and the deletion
// index as hash buckets of word ids. A bucket may hold words that merely
// share a hash; every look-up verifies, so answers are exactly those of the
// plain map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kolmira {

using CharacterId = std::uint32_t;
using WordId = std::uint32_t;

class SpellIndex {
public:
    SpellIndex() = default;

    // Normalises every word to NFC and drops repeats.
    explicit SpellIndex(const std::vector<std::string>& words);

    std::size_t wordCount() const { return textOffsets_.empty() ? 0 : textOffsets_.size() - 1; }

    // `nfcWord` must already be in NFC.
    bool contains(std::string_view nfcWord) const;

    std::string_view text(WordId id) const {
        return std::string_view(textPool_).substr(textOffsets_[id],
                                                  textOffsets_[id + 1] - textOffsets_[id]);
    }
    std::span<const CharacterId> characters(WordId id) const {
        return std::span<const CharacterId>(characterPool_)
            .subspan(characterOffsets_[id], characterOffsets_[id + 1] - characterOffsets_[id]);
    }

    // The characters of an NFC word as ids. A character the list never uses
    // gets an id of its own above all known ones (the same id for the same
    // character within one call), so it equals only itself.
    void characterIds(std::string_view nfcWord, std::vector<CharacterId>& out) const;

    // Calls `visit` with every word that lists `key` among its single
    // deletions (the word itself included), once per bucket entry.
    void forEachWordUnder(std::span<const CharacterId> key,
                          const std::function<void(WordId)>& visit) const;
    template <typename Visit>
    void forEachWordUnderInline(std::span<const CharacterId> key, Visit&& visit) const;

    // Bytes held by the store's arrays (the index's resident size).
    std::size_t memoryBytes() const;

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::size_t findSlot(std::string_view nfcWord, std::size_t hash) const;
    bool isVariantOf(std::span<const CharacterId> key, WordId id) const;
    void buildDeletionIndex();

    std::string textPool_;
    std::vector<std::uint32_t> textOffsets_;
    std::vector<CharacterId> characterPool_;
    std::vector<std::uint32_t> characterOffsets_;
    std::unordered_map<std::string, CharacterId, StringHash, std::equal_to<>> characterIds_;

    std::vector<WordId> wordSlots_;  // word id + 1; 0 is an empty slot
    std::size_t wordSlotMask_ = 0;

    std::vector<std::uint32_t> bucketStarts_;  // bucket b holds postings [b], [b + 1])
    std::vector<WordId> postings_;
    std::vector<std::uint16_t> postingTags_;  // hash bits that skip most mismatches
    unsigned bucketShift_ = 64;
};

// Hash of a character-id sequence with the character at `skip` left out
// (no character left out when `skip` is past the end).
std::uint64_t hashCharacters(std::span<const CharacterId> characters, std::size_t skip);

template <typename Visit>
void SpellIndex::forEachWordUnderInline(std::span<const CharacterId> key, Visit&& visit) const {
    if (postings_.empty()) return;
    const std::uint64_t hash = hashCharacters(key, key.size());
    const std::size_t bucket = static_cast<std::size_t>(hash >> bucketShift_);
    const auto tag = static_cast<std::uint16_t>(hash);
    for (std::uint32_t i = bucketStarts_[bucket]; i < bucketStarts_[bucket + 1]; ++i) {
        if (postingTags_[i] == tag && isVariantOf(key, postings_[i])) visit(postings_[i]);
    }
}

}  // namespace kolmira
