// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/spell_index.h"

#include "app/spell/slip_distance.h"
#include "app/spell/unicode_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>

namespace kolmira {

namespace {

// Builds and searches a spelling index held as flat arrays. One constructor normalises, numbers
// and files the words in storage of its own; the other takes finished arrays with a keeper, and
// look-ups read both through the same views. An exact look-up hashes the word, asks the held
// filter, then probes the slot table and compares text. For near misses, words are filed under
// hashes of their single deletions, and isVariantOf compares the actual characters. Building runs
// in a fixed order, since the deletion index reads words back through views that must already be
// set.
constexpr std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Ids and offsets are stored in 32 bits; a larger size throws here instead of wrapping round to a
// wrong offset.
std::uint32_t checkedSize(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("word list too large");
    return static_cast<std::uint32_t>(size);
}

}  // namespace

// Hashes the characters as if the one at `skip` were not there, without copying them; a `skip` at
// or past the end leaves nothing out. Skipping the second of three characters gives the same value
// as hashing the other two alone, which is what lets a shortened key meet the word it came from.
std::uint64_t hashCharacters(std::span<const CharacterId> characters, std::size_t skip) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i == skip) continue;
        h = (h ^ characters[i]) * 0x100000001B3ULL;
        h = std::rotl(h, 29);
    }
    // The length mixed in is that of the shortened sequence, 2 for three characters with one
    // skipped; the full length would break the match with a real two-character key.
    return mix(h ^ (characters.size() - (skip < characters.size() ? 1 : 0)));
}

// Eight bytes a step (a Bengali letter is three), read little-endian, then
// mixed: the same on every build and machine, since index files keep it.
std::uint64_t hashWordText(std::string_view text) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    // The length goes into the seed because the tail is padded with zeros: without it a text and
    // the same text ending in a zero byte could hash alike.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ (text.size() * multiplier);
    const auto step = [&](std::uint64_t block) { h = std::rotl((h ^ block) * multiplier, 31); };
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t block;
        std::memcpy(&block, text.data() + at, 8);
        if constexpr (std::endian::native == std::endian::big) block = __builtin_bswap64(block);
        step(block);
    }
    // One to seven bytes are left, placed lowest byte first like the full blocks. A word of three
    // Bengali letters has 9 bytes: one full step, then one with a single byte.
    if (at < text.size()) {
        std::uint64_t block = 0;
        for (std::size_t i = at; i < text.size(); ++i)
            block |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - at));
        step(block);
    }
    return mix(h);
}

// Storage for an index built in memory. Each offsets array starts with 0 and gets one end per
// entry, so entry i lies between offsets i and i + 1 of its pool.
struct SpellIndex::Owned {
    std::string textPool;
    std::vector<std::uint32_t> textOffsets{0};
    std::vector<CharacterId> characterPool;
    std::vector<std::uint32_t> characterOffsets{0};
    std::string characterTextPool;
    std::vector<std::uint32_t> characterTextOffsets{0};
    std::vector<WordId> wordSlots;
    std::vector<std::uint32_t> bucketStarts;
    std::vector<WordId> postings;
    std::vector<std::uint16_t> postingTags;
    std::vector<std::uint32_t> frequencies;
    std::vector<std::uint64_t> borrowedHashes;
    std::vector<std::uint32_t> borrowedStarts;
    std::vector<std::uint64_t> skeletons;
    std::vector<std::uint64_t> everydaySkeletons;
    std::vector<std::uint64_t> heldFilter;

    // The views point into these containers, so a container that grows or shrinks afterwards
    // leaves its view stale until this is called again. bucketShift is not set here; the
    // constructor sets it.
    void viewInto(SpellIndexArrays& a) const {
        a.textPool = textPool;
        a.textOffsets = textOffsets;
        a.characterPool = characterPool;
        a.characterOffsets = characterOffsets;
        a.characterTextPool = characterTextPool;
        a.characterTextOffsets = characterTextOffsets;
        a.wordSlots = wordSlots;
        a.bucketStarts = bucketStarts;
        a.postings = postings;
        a.postingTags = postingTags;
        a.frequencies = frequencies;
        a.borrowedHashes = borrowedHashes;
        a.borrowedStarts = borrowedStarts;
        a.skeletons = skeletons;
        a.everydaySkeletons = everydaySkeletons;
        a.heldFilter = heldFilter;
    }
};

// The arrays are viewed and not copied; `keeper` is held beside them so that whatever it owns
// lives as long as the index.
SpellIndex::SpellIndex(const SpellIndexArrays& arrays, std::shared_ptr<const void> keeper)
    : a_(arrays), keeper_(std::move(keeper)) {}

SpellIndex::SpellIndex(const std::vector<std::string>& words,
                       const std::unordered_map<std::string, std::uint32_t>& frequencies,
                       const std::vector<std::string>& borrowed)
    : owned_(std::make_shared<Owned>()) {
    Owned& o = *owned_;
    // A power of two, so that a mask can replace the remainder, and at least twice the words, so
    // that probing always reaches an empty slot. 1000 words give 2048 slots.
    std::size_t capacity = 16;
    while (capacity < words.size() * 2) capacity <<= 1;
    o.wordSlots.assign(capacity, 0);
    a_.wordSlots = o.wordSlots;

    // Words, once each, in list order.
    std::vector<std::string> unique;
    unique.reserve(words.size());
    for (const std::string& raw : words) {
        std::string word = toNfc(raw);
        std::size_t slot = hashWordText(word) & (capacity - 1);
        bool repeat = false;
        // A slot holds the word's id plus one, since 0 marks it empty. Probing goes on to the next
        // slot until it meets the same word, a repeat to be skipped, or an empty slot to take.
        while (o.wordSlots[slot] != 0) {
            if (unique[o.wordSlots[slot] - 1] == word) {
                repeat = true;
                break;
            }
            slot = (slot + 1) & (capacity - 1);
        }
        if (repeat) continue;
        unique.push_back(std::move(word));
        o.wordSlots[slot] = checkedSize(unique.size());
    }

    // Character ids follow the characters' text order, so a character is
    // found by binary search in the mapped form too.
    std::map<std::string, CharacterId, std::less<>> characterIds;
    std::vector<std::string_view> pieces;
    for (const std::string& word : unique) {
        splitGraphemes(word, pieces);
        // The 0 is only a placeholder: ids can be given once all characters are known, as a later
        // one may sort before this one.
        for (std::string_view piece : pieces) characterIds.try_emplace(std::string(piece), 0);
    }
    CharacterId next = 0;
    // The map runs in byte order, the order findCharacter compares in, so id, text position and
    // sort order agree.
    for (auto& [text, id] : characterIds) {
        id = next++;
        o.characterTextPool += text;
        o.characterTextOffsets.push_back(checkedSize(o.characterTextPool.size()));
    }

    o.textOffsets.reserve(unique.size() + 1);
    o.characterOffsets.reserve(unique.size() + 1);
    for (const std::string& word : unique) {
        o.textPool += word;
        o.textOffsets.push_back(checkedSize(o.textPool.size()));
        splitGraphemes(word, pieces);
        for (std::string_view piece : pieces) o.characterPool.push_back(characterIds.find(piece)->second);
        o.characterOffsets.push_back(checkedSize(o.characterPool.size()));
        // The frequencies are either one per word id, with 0 for a word that has no count, or an
        // empty array when none were given.
        if (!frequencies.empty()) {
            const auto found = frequencies.find(word);
            o.frequencies.push_back(found == frequencies.end() ? 0 : found->second);
        }
    }
    // Shrinking may move the memory, so it has to come before the views are taken.
    o.textPool.shrink_to_fit();
    o.characterPool.shrink_to_fit();
    o.skeletons.reserve(unique.size());
    for (std::size_t id = 0; id < unique.size(); ++id) {
        const std::uint64_t skeleton = slipSkeleton(unique[id]);
        o.skeletons.push_back(skeleton);
        // The emptiness test must come first: without frequencies there is no entry to read, and
        // no word counts as everyday.
        if (!o.frequencies.empty() && o.frequencies[id] >= everydayUses)
            o.everydaySkeletons.push_back(skeleton);
    }
    for (auto* skeletons : {&o.skeletons, &o.everydaySkeletons}) {
        // Binary search needs the order; repeats go because words one slip apart share a skeleton.
        std::sort(skeletons->begin(), skeletons->end());
        skeletons->erase(std::unique(skeletons->begin(), skeletons->end()), skeletons->end());
    }
    o.borrowedHashes.reserve(borrowed.size());
    for (const std::string& word : borrowed)
        if (!word.empty())
            o.borrowedHashes.push_back(hashWordText(isNfc(word) ? word : toNfc(word)));
    // Only the hashes of borrowed spellings are kept. isBorrowed relies on their order, both to
    // cut them into runs and to stop early within one.
    std::sort(o.borrowedHashes.begin(), o.borrowedHashes.end());
    o.borrowedHashes.erase(std::unique(o.borrowedHashes.begin(), o.borrowedHashes.end()),
                           o.borrowedHashes.end());
    if (!o.borrowedHashes.empty()) {
        // Called for its throw alone: the run starts below count these hashes in 32 bits.
        checkedSize(o.borrowedHashes.size());
        // About four hashes a run: a look-up reads its run's start and end
        // and a cache line or two of hashes.
        const std::size_t runs =
            std::bit_ceil(std::max<std::size_t>(1, o.borrowedHashes.size() / 4));
        // The top bits of a hash choose its run. 1000 hashes give 250, rounded up to 256 runs, so
        // the shift is 56 and the top eight bits decide.
        const unsigned shift = 64 - static_cast<unsigned>(std::countr_zero(runs));
        o.borrowedStarts.assign(runs + 1, 0);
        // Each hash is counted one place past its run, so the running sum turns the counts into
        // starts. With a single run the shift would be 64, which C++ leaves undefined, hence the
        // test.
        for (const std::uint64_t hash : o.borrowedHashes)
            ++o.borrowedStarts[(shift == 64 ? 0 : hash >> shift) + 1];
        for (std::size_t run = 1; run <= runs; ++run)
            o.borrowedStarts[run] += o.borrowedStarts[run - 1];
    }
    if (!unique.empty() || !o.borrowedHashes.empty()) {
        o.heldFilter.assign(std::size_t{1} << heldFilterBlockBits, 0);
        const auto hold = [&](std::uint64_t hash) {
            o.heldFilter[hash >> (64 - heldFilterBlockBits)] |= heldFilterBits(hash);
        };
        // Listed and borrowed words both go in, because find and isBorrowed each ask this filter
        // first; a word left out would be reported as absent.
        for (const std::string& word : unique) hold(hashWordText(word));
        for (const std::uint64_t hash : o.borrowedHashes) hold(hash);
    }
    // wordCount() and characters() read the views, so these must be set before the deletion index
    // is built from them.
    o.viewInto(a_);

    // The deletion index: each word is filed under itself and, when it has
    // two characters or more, under each of its single deletions. Counting
    // sort by bucket: one pass counts, one pass places.
    const std::size_t count = wordCount();
    // A word of four characters takes five entries, itself and four deletions; a word of one takes
    // one, as its deletion would be an empty key.
    std::size_t total = 0;
    for (WordId id = 0; id < count; ++id) {
        const std::size_t n = characters(id).size();
        total += n >= 2 ? n + 1 : 1;
    }
    if (total == 0) return;
    checkedSize(total);
    // Starting at 1 keeps the shift at 63 or less. 1000 entries need 512 buckets, so bits is 9 and
    // the shift 55.
    unsigned bits = 1;  // about two entries per bucket
    while ((std::size_t{1} << bits) < total / 2) ++bits;
    a_.bucketShift = 64 - bits;
    const std::size_t buckets = std::size_t{1} << bits;
    o.bucketStarts.assign(buckets + 1, 0);
    // Both passes go through this one loop, so the counts and the placements cannot differ. A word
    // with two equal neighbours gives the same key twice and is filed twice in that bucket.
    auto forEachKey = [&](auto&& emit) {
        for (WordId id = 0; id < count; ++id) {
            const auto chars = characters(id);
            emit(id, hashCharacters(chars, chars.size()));
            if (chars.size() < 2) continue;
            for (std::size_t skip = 0; skip < chars.size(); ++skip) emit(id, hashCharacters(chars, skip));
        }
    };
    forEachKey([&](WordId, std::uint64_t hash) { ++o.bucketStarts[(hash >> a_.bucketShift) + 1]; });
    for (std::size_t b = 0; b < buckets; ++b) o.bucketStarts[b + 1] += o.bucketStarts[b];
    o.postings.resize(total);
    o.postingTags.resize(total);
    // A cursor for each bucket, copied from the starts so that placing entries leaves the starts
    // themselves unchanged.
    std::vector<std::uint32_t> fill(o.bucketStarts.begin(), o.bucketStarts.end() - 1);
    forEachKey([&](WordId id, std::uint64_t hash) {
        const std::uint32_t at = fill[hash >> a_.bucketShift]++;
        o.postings[at] = id;
        // The tag is the low 16 bits of the hash while the bucket comes from the high ones, so it
        // tells apart keys that share a bucket.
        o.postingTags[at] = static_cast<std::uint16_t>(hash);
    });
    // The bucket and posting arrays were filled after the first call, so their views have to be
    // taken again.
    o.viewInto(a_);
}

// Returns the slot holding the word, or the empty slot where the search ended. The table must not
// be empty and its size must be a power of two; the search ends because some slot is always free.
std::size_t SpellIndex::findSlot(std::string_view nfcWord, std::size_t hash) const {
    const std::size_t mask = a_.wordSlots.size() - 1;
    std::size_t slot = hash & mask;
    while (a_.wordSlots[slot] != 0 && text(a_.wordSlots[slot] - 1) != nfcWord) slot = (slot + 1) & mask;
    return slot;
}

bool SpellIndex::contains(std::string_view nfcWord) const { return find(nfcWord) != noWord; }

WordId SpellIndex::find(std::string_view nfcWord) const { return find(HashedWord(nfcWord)); }

WordId SpellIndex::find(const HashedWord& word) const {
    // The filter can only rule a word out; one it lets through is still compared by its text. The
    // emptiness test also protects findSlot, whose mask needs a table.
    if (a_.wordSlots.empty() || wordCount() == 0 || !mayHold(word.hash)) return noWord;
    const WordId slot = a_.wordSlots[findSlot(word.text, word.hash)];
    return slot == 0 ? noWord : slot - 1;
}

// Binary search over the character texts; the largest CharacterId stands for not found.
CharacterId SpellIndex::findCharacter(std::string_view piece) const {
    std::size_t low = 0;
    std::size_t high = characterCount();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const std::string_view at = characterText(static_cast<CharacterId>(middle));
        if (at == piece) return static_cast<CharacterId>(middle);
        if (at < piece) low = middle + 1;
        else high = middle;
    }
    return std::numeric_limits<CharacterId>::max();
}

void SpellIndex::characterIds(std::string_view nfcWord, std::vector<CharacterId>& out) const {
    std::vector<std::string_view> pieces;
    splitGraphemes(nfcWord, pieces);
    out.clear();
    std::vector<std::string_view> unknown;
    for (std::string_view piece : pieces) {
        if (const CharacterId id = findCharacter(piece); id != std::numeric_limits<CharacterId>::max()) {
            out.push_back(id);
            continue;
        }
        // A character the index lacks gets an id from characterCount() upwards, the same one each
        // time it recurs. With 500 known characters, unknown x, y, x become 500, 501, 500, so they
        // match no listed character but still equal themselves.
        auto seen = std::find(unknown.begin(), unknown.end(), piece);
        if (seen == unknown.end()) seen = unknown.insert(unknown.end(), piece);
        out.push_back(static_cast<CharacterId>(characterCount() + (seen - unknown.begin())));
    }
}

// True when the key is the word itself or the word less one character. This settles what a bucket
// and tag only suggest, as different keys can share both.
bool SpellIndex::isVariantOf(std::span<const CharacterId> key, WordId id) const {
    const auto word = characters(id);
    if (word.size() == key.size()) return std::equal(word.begin(), word.end(), key.begin());
    // Words of one character are refused because the constructor files no deletion for them.
    if (word.size() != key.size() + 1 || word.size() < 2) return false;
    // key must be word with exactly one character removed.
    std::size_t i = 0;
    while (i < key.size() && key[i] == word[i]) ++i;
    // Past the first difference, the rest of the key must equal the word from one character
    // further on. Key 1 3 and word 1 2 3 differ at place 1, and 3 equals 3. If the key is the
    // word's beginning, nothing is left to compare and it matches.
    return std::equal(key.begin() + static_cast<std::ptrdiff_t>(i), key.end(),
                      word.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

std::size_t SpellIndex::memoryBytes() const {
    // Counts the bytes of the viewed arrays, whether the index owns them or not.
    return a_.textPool.size_bytes() + a_.textOffsets.size_bytes() + a_.characterPool.size_bytes() +
           a_.characterOffsets.size_bytes() + a_.characterTextPool.size_bytes() +
           a_.characterTextOffsets.size_bytes() + a_.wordSlots.size_bytes() +
           a_.bucketStarts.size_bytes() + a_.postings.size_bytes() + a_.postingTags.size_bytes() +
           a_.frequencies.size_bytes() + a_.borrowedHashes.size_bytes() +
           a_.borrowedStarts.size_bytes() + a_.skeletons.size_bytes() +
           a_.everydaySkeletons.size_bytes() + a_.heldFilter.size_bytes();
}

bool SpellIndex::isListedSkeleton(std::uint64_t skeleton) const {
    return std::binary_search(a_.skeletons.begin(), a_.skeletons.end(), skeleton);
}

// An index built without frequencies has no everyday skeletons, so the answer is then false.
bool SpellIndex::isEverydaySkeleton(std::uint64_t skeleton) const {
    return std::binary_search(a_.everydaySkeletons.begin(), a_.everydaySkeletons.end(), skeleton);
}

bool SpellIndex::isBorrowed(std::string_view nfcWord) const {
    // The emptiness test comes first to save hashing the word when there is nothing to find.
    return !a_.borrowedHashes.empty() && isBorrowed(HashedWord(nfcWord));
}

bool SpellIndex::isBorrowed(const HashedWord& word) const {
    const std::span<const std::uint64_t> hashes = a_.borrowedHashes;
    const std::span<const std::uint32_t> starts = a_.borrowedStarts;
    if (hashes.empty() || starts.size() < 2 || !mayHold(word.hash)) return false;
    // The number of runs is a power of two, so its trailing zeros tell how many top bits the
    // constructor used. The run must be worked out here just as it was there, including the case
    // of a single run.
    const auto runBits = static_cast<unsigned>(std::countr_zero(starts.size() - 1));
    const std::size_t run = runBits == 0 ? 0 : word.hash >> (64 - runBits);
    for (std::uint32_t i = starts[run]; i < starts[run + 1]; ++i) {
        // Hashes rise within a run, so the first one not below the word's decides: equal means
        // borrowed, greater means it cannot come later.
        if (hashes[i] >= word.hash) return hashes[i] == word.hash;
    }
    return false;
}

}  // namespace kolmira
