// SPDX-License-Identifier: GPL-3.0-or-later
// The spell checker's word store: every correct word (canonically composed,
// once each), how often each is used, and the single-deletion index over
// user-perceived characters; and, apart from them, the spellings borrowed
// English words may take (made by rule, never seen in text: correct, but
// never guessed), as the sorted hashes of their text, a tenth of its size;
// and the words' slip skeletons, which tell at once that most misspellings
// are no common slip of a listed word.
//
// A map from strings to vectors of strings would take about fifteen times
// the memory of the list itself, so both are kept compactly: words as one
// UTF-8 pool and one pool of character ids (each distinct character of the
// list gets an id, in the text order of the characters), an open-addressing
// set of word ids, and the deletion index as hash buckets of word ids. A
// bucket may hold words that merely share a hash; every look-up verifies, so
// answers are exactly those of the plain map.
//
// The arrays are views: over vectors the index owns when it is built from a
// word list, or over a prebuilt index file mapped read-only, which every
// process that maps it shares through the page cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kolmira {

using CharacterId = std::uint32_t;
using WordId = std::uint32_t;

// The arrays of an index, as plain views. Offsets arrays hold count + 1
// entries, the last being the size of their pool.
struct SpellIndexArrays {
    std::span<const char> textPool;
    std::span<const std::uint32_t> textOffsets;
    std::span<const CharacterId> characterPool;
    std::span<const std::uint32_t> characterOffsets;
    std::span<const char> characterTextPool;  // the distinct characters, in text order
    std::span<const std::uint32_t> characterTextOffsets;
    std::span<const WordId> wordSlots;  // word id + 1; 0 is an empty slot; power-of-two size
    std::span<const std::uint32_t> bucketStarts;  // bucket b holds postings [b], [b + 1])
    std::span<const WordId> postings;
    std::span<const std::uint16_t> postingTags;  // hash bits that skip most mismatches
    std::span<const std::uint32_t> frequencies;  // uses per word; empty when unknown
    std::span<const std::uint64_t> borrowedHashes;  // hashWordText, ascending, no repeats
    // Where each run of borrowed hashes sharing their top bits starts: a
    // power of two of runs, then the end; empty with no borrowed hashes.
    std::span<const std::uint32_t> borrowedStarts;
    // The slip skeletons (slipSkeleton) of every word, and of the words in
    // everyday use (SpellIndex::everydayUses); ascending, no repeats.
    std::span<const std::uint64_t> skeletons;
    std::span<const std::uint64_t> everydaySkeletons;
    // A filter of the hashes of the words and the borrowed spellings
    // (SpellIndex::mayHold), 2^15 blocks of 64 bits; empty with neither.
    std::span<const std::uint64_t> heldFilter;
    unsigned bucketShift = 64;
};

// The hash the word set is keyed by.
std::uint64_t hashWordText(std::string_view text);

// An NFC word and its hashWordText, for a word looked up in more than one
// place (the word set, the borrowed spellings), hashed once.
struct HashedWord {
    explicit HashedWord(std::string_view nfcText) : text(nfcText), hash(hashWordText(nfcText)) {}
    std::string_view text;
    std::uint64_t hash;
};

class SpellIndex {
public:
    SpellIndex() = default;

    // Normalises every word to NFC and drops repeats. `frequencies` gives how
    // often words are used (keys in NFC); words it lacks count 0. `borrowed`
    // are the borrowed spellings, in any normal form.
    explicit SpellIndex(const std::vector<std::string>& words,
                        const std::unordered_map<std::string, std::uint32_t>& frequencies = {},
                        const std::vector<std::string>& borrowed = {});

    // Over arrays that stay alive as long as `keeper` does (a mapped file).
    // The arrays must have been validated.
    SpellIndex(const SpellIndexArrays& arrays, std::shared_ptr<const void> keeper);

    std::size_t wordCount() const { return a_.textOffsets.empty() ? 0 : a_.textOffsets.size() - 1; }

    // `nfcWord` must already be in NFC.
    bool contains(std::string_view nfcWord) const;
    // The word's id, or `noWord`.
    static constexpr WordId noWord = static_cast<WordId>(-1);
    WordId find(std::string_view nfcWord) const;
    WordId find(const HashedWord& word) const;

    std::string_view text(WordId id) const {
        return std::string_view(a_.textPool.data() + a_.textOffsets[id],
                                a_.textOffsets[id + 1] - a_.textOffsets[id]);
    }
    std::span<const CharacterId> characters(WordId id) const {
        return a_.characterPool.subspan(a_.characterOffsets[id],
                                        a_.characterOffsets[id + 1] - a_.characterOffsets[id]);
    }
    // How often the word is used (0 when unknown).
    std::uint32_t frequency(WordId id) const {
        return a_.frequencies.empty() ? 0 : a_.frequencies[id];
    }
    bool hasFrequencies() const { return !a_.frequencies.empty(); }
    // A word used this often is in everyday use; the index notes their
    // skeletons, so another value needs another file format.
    static constexpr std::uint32_t everydayUses = 50;
    // Whether a listed word, or one in everyday use, has this slip skeleton:
    // a word whose skeleton none has is no slip of one.
    bool isListedSkeleton(std::uint64_t skeleton) const;
    bool isEverydaySkeleton(std::uint64_t skeleton) const;
    // Whether the NFC word is a borrowed spelling (two hundred thousand
    // 64-bit hashes make a false match less likely than one in 10^13).
    bool isBorrowed(std::string_view nfcWord) const;
    bool isBorrowed(const HashedWord& word) const;
    // False when no word and no borrowed spelling has this hashWordText;
    // true for all that have it and a few percent of the rest. A quarter of
    // a megabyte that stays in the cache, read before the word set or the
    // borrowed spellings, which a misspelling's stems would each miss in.
    bool mayHold(std::uint64_t hash) const {
        if (a_.heldFilter.empty()) return true;
        const std::uint64_t bits = heldFilterBits(hash);
        return (a_.heldFilter[hash >> (64 - heldFilterBlockBits)] & bits) == bits;
    }
    static constexpr unsigned heldFilterBlockBits = 15;
    // The three bits of a block a hash sets: its 64-bit block comes from its
    // top bits, its bits from three of its middle ones.
    static std::uint64_t heldFilterBits(std::uint64_t hash) {
        return (std::uint64_t{1} << ((hash >> 20) & 63)) |
               (std::uint64_t{1} << ((hash >> 26) & 63)) |
               (std::uint64_t{1} << ((hash >> 32) & 63));
    }

    std::size_t characterCount() const {
        return a_.characterTextOffsets.empty() ? 0 : a_.characterTextOffsets.size() - 1;
    }
    std::string_view characterText(CharacterId id) const {
        return std::string_view(a_.characterTextPool.data() + a_.characterTextOffsets[id],
                                a_.characterTextOffsets[id + 1] - a_.characterTextOffsets[id]);
    }

    // The characters of an NFC word as ids. A character the list never uses
    // gets an id of its own above all known ones (the same id for the same
    // character within one call), so it equals only itself.
    void characterIds(std::string_view nfcWord, std::vector<CharacterId>& out) const;

    // Calls `visit` with every word that lists `key` among its single
    // deletions (the word itself included), once per bucket entry.
    template <typename Visit>
    void forEachWordUnder(std::span<const CharacterId> key, Visit&& visit) const;

    const SpellIndexArrays& arrays() const { return a_; }
    // True when the arrays live in a mapped file rather than on the heap.
    bool mapped() const { return owned_ == nullptr && keeper_ != nullptr; }
    // Bytes held by the index's arrays (on the heap, or mapped).
    std::size_t memoryBytes() const;

private:
    struct Owned;

    std::size_t findSlot(std::string_view nfcWord, std::size_t hash) const;
    bool isVariantOf(std::span<const CharacterId> key, WordId id) const;
    CharacterId findCharacter(std::string_view text) const;

    SpellIndexArrays a_;
    std::shared_ptr<Owned> owned_;
    std::shared_ptr<const void> keeper_;
};

// Hash of a character-id sequence with the character at `skip` left out
// (no character left out when `skip` is past the end).
std::uint64_t hashCharacters(std::span<const CharacterId> characters, std::size_t skip);

template <typename Visit>
void SpellIndex::forEachWordUnder(std::span<const CharacterId> key, Visit&& visit) const {
    if (a_.postings.empty()) return;
    const std::uint64_t hash = hashCharacters(key, key.size());
    const std::size_t bucket = static_cast<std::size_t>(hash >> a_.bucketShift);
    const auto tag = static_cast<std::uint16_t>(hash);
    for (std::uint32_t i = a_.bucketStarts[bucket]; i < a_.bucketStarts[bucket + 1]; ++i) {
        if (a_.postingTags[i] == tag && isVariantOf(key, a_.postings[i])) visit(a_.postings[i]);
    }
}

}  // namespace kolmira
