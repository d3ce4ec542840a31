// SPDX-License-Identifier: GPL-3.0-or-later
// The prebuilt spell index: a file of any content is refused or answers
// queries, never read outside its bytes. The first byte chooses whether the
// input gets a fresh checksum, so that mutations reach the checks of every
// offset and id behind it.
#include "app/spell/slip_distance.h"
#include "app/spell/spell_index_file.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool seal = data[0] & 1;
    ++data;
    --size;
    // Exactly the input's bytes, 8-byte aligned as a mapping is.
    std::vector<std::uint64_t> aligned(size / 8 + 1);
    std::memcpy(aligned.data(), data, size);
    const auto bytes = std::span<std::byte>(reinterpret_cast<std::byte*>(aligned.data()), size);
    if (seal) kolmira::sealSpellIndex(bytes);
    const kolmira::MappedSpellIndex result = kolmira::readSpellIndex(bytes, nullptr);
    if (!result.index) return 0;
    const kolmira::SpellIndex& index = *result.index;
    for (const char* word : {"আমি", "আমর", "গান", ""}) {
        (void)index.contains(word);
        (void)index.isBorrowed(word);
        (void)index.isListedSkeleton(kolmira::slipSkeleton(word));
        (void)index.isEverydaySkeleton(kolmira::slipSkeleton(word));
        std::vector<kolmira::CharacterId> ids;
        index.characterIds(word, ids);
        index.forEachWordUnder(ids, [&](kolmira::WordId id) {
            (void)index.text(id);
            (void)index.characters(id);
            (void)index.frequency(id);
        });
    }
    for (kolmira::WordId id = 0; id < index.wordCount() && id < 64; ++id) {
        (void)index.find(index.text(id));
        for (const kolmira::CharacterId c : index.characters(id)) (void)index.characterText(c);
    }
    return 0;
}
