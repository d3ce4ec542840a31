// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/spell_index_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

// Header only: no library to load when an application starts checking.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kolmira {

namespace {

// Saves a SpellIndex as one flat file and opens it again without copying its arrays. Writing lays
// a fixed header, a table of sections and the arrays end to end, stamps a checksum and renames a
// temporary file into place. Opening maps the file and passes its bytes to readSpellIndex, which
// checks header, checksum, section bounds and then array contents, each step relying on those
// before it. The index that results is a set of views into the mapping, and a shared keeper unmaps
// it when the last owner goes. Failures to open come back as an error text, while failures to
// write throw.
constexpr char magic[8] = {'K', 'O', 'L', 'M', 'S', 'P', 'I', 'X'};
// Stored in native order: a machine of the other order reads these four bytes as 0x04030201, which
// readSpellIndex reports separately.
constexpr std::uint32_t byteOrderMark = 0x01020304;
// Must equal the number of arrays listed in sectionsOf and of views taken in readSpellIndex.
constexpr std::size_t sectionCount = 16;

// Copied to and from the file as raw bytes, so the order and width of the fields are the file
// format. The fields fill the 56 bytes without padding, so no indeterminate byte gets into the
// checksum.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t byteOrder;
    std::uint64_t fileSize;
    std::uint64_t checksum;  // of the whole file, this field read as zero
    std::uint64_t wordListBytes;
    std::uint32_t wordCount;
    std::uint32_t characterCount;
    std::uint32_t bucketShift;
    std::uint32_t sections;
};
static_assert(sizeof(Header) == 56);

// Position from the start of the file and length, both in bytes; the length leaves out the padding
// that follows.
struct Section {
    std::uint64_t offset;
    std::uint64_t bytes;
};

// 56 + 16 * 16 = 312, a multiple of 8, so the first section starts right here.
constexpr std::size_t tableEnd = sizeof(Header) + sectionCount * sizeof(Section);

// XXH3 of the whole file, the header read with its checksum field zero: fast
// enough to check every byte at every start (about 1 ms for 16 MB), and
// any flipped bit changes it.
std::uint64_t fileChecksum(const Header& header, std::span<const std::byte> file) {
    // Works on a copy, so the caller's checksum survives to be compared with the result.
    Header zeroed = header;
    zeroed.checksum = 0;
    const XXH64_hash_t head = XXH3_64bits(&zeroed, sizeof zeroed);
    const auto rest = file.subspan(sizeof(Header));
    // The header's hash seeds the hash of the rest, so one value covers both. The first 56 bytes
    // of `file` are skipped: writeSpellIndexFile calls this before the header has been copied into
    // them.
    return XXH3_64bits_withSeed(rest.data(), rest.size(), head);
}

template <typename T>
std::span<const std::byte> asBytes(std::span<const T> values) {
    return std::as_bytes(values);
}

// The position in this list is the section's number in the file, and readSpellIndex takes its
// views by the same numbers. Reordering or inserting an array changes the format. `bucketShift` is
// no array and travels in the header.
std::array<std::span<const std::byte>, sectionCount> sectionsOf(const SpellIndexArrays& a) {
    return {
        asBytes(a.textPool),         asBytes(a.textOffsets),       asBytes(a.characterPool),
        asBytes(a.characterOffsets), asBytes(a.characterTextPool), asBytes(a.characterTextOffsets),
        asBytes(a.wordSlots),        asBytes(a.bucketStarts),      asBytes(a.postings),
        asBytes(a.postingTags),      asBytes(a.frequencies),       asBytes(a.borrowedHashes),
        asBytes(a.borrowedStarts),   asBytes(a.skeletons),         asBytes(a.everydaySkeletons),
        asBytes(a.heldFilter)};
}

// Rounds up to a multiple of 8, the size of the widest entry: 312 stays 312, 325 becomes 328.
std::uint64_t aligned(std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; }

// Offsets must start at 0, never go down and end at the pool's size.
bool offsetsFit(std::span<const std::uint32_t> offsets, std::size_t poolSize) {
    // An empty array fails too: even a list of no words needs the single entry 0. With the order
    // check below, this keeps each entry's range inside its pool.
    if (offsets.empty() || offsets.front() != 0 || offsets.back() != poolSize) return false;
    bool down = false;
    for (std::size_t i = 1; i < offsets.size(); ++i) down |= offsets[i] < offsets[i - 1];  // vectorises
    return !down;
}

template <typename T>
bool allBelow(std::span<const T> values, std::uint64_t limit) {
    T largest = 0;
    for (const T v : values) largest = v > largest ? v : largest;  // no early exit: vectorises
    // The test for empty matters when `limit` is 0: no values are then fine, though `largest`,
    // still 0, is not below it.
    return values.empty() || largest < limit;
}

// Each value above the one before: a binary search finds them all.
bool ascending(std::span<const std::uint64_t> values) {
    // Equal neighbours count as down, so repeats are refused; no values or a single one pass.
    bool down = false;
    for (std::size_t i = 1; i < values.size(); ++i)
        down |= values[i] <= values[i - 1];  // vectorises
    return !down;
}

// Leaves `index` unset, so a result carries either an index or an error.
MappedSpellIndex refuse(std::string why) {
    MappedSpellIndex result;
    result.error = std::move(why);
    return result;
}

}  // namespace

// `wordListBytes` is only carried along: readSpellIndex hands it back without checking it against
// anything.
void writeSpellIndexFile(const SpellIndex& index, std::uint64_t wordListBytes, const std::string& path) {
    const SpellIndexArrays& a = index.arrays();
    const auto sections = sectionsOf(a);
    std::vector<std::byte> file(tableEnd);
    std::array<Section, sectionCount> table{};
    for (std::size_t s = 0; s < sectionCount; ++s) {
        // Padding bytes are zero, so the same index gives the same file. A 13-byte pool at 312
        // ends at 325, and the next section starts at 328.
        file.resize(aligned(file.size()));
        table[s] = {file.size(), sections[s].size()};
        file.insert(file.end(), sections[s].begin(), sections[s].end());
    }
    file.resize(aligned(file.size()));
    // Filled in last, when all offsets are known; the space was reserved when `file` was created.
    std::memcpy(file.data() + sizeof(Header), table.data(), sizeof(table));

    Header header{};
    std::memcpy(header.magic, magic, sizeof magic);
    header.version = spellIndexFormatVersion;
    header.byteOrder = byteOrderMark;
    header.fileSize = file.size();
    header.wordListBytes = wordListBytes;
    header.wordCount = static_cast<std::uint32_t>(index.wordCount());
    header.characterCount = static_cast<std::uint32_t>(index.characterCount());
    header.bucketShift = a.bucketShift;
    header.sections = sectionCount;
    header.checksum = fileChecksum(header, file);
    std::memcpy(file.data(), &header, sizeof header);

    // Next to the target, so the rename stays within one file system and swaps the name in one
    // step. A process that has the old file mapped keeps the old contents, which overwriting in
    // place would change under it.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + temporary + " to " + path + ": " + std::strerror(errno));
}

// The views point straight into `bytes`, so `keeper` must hold them alive. On a refusal it is
// released on return.
MappedSpellIndex readSpellIndex(std::span<const std::byte> bytes, std::shared_ptr<const void> keeper) {
    if (bytes.size() < tableEnd) return refuse("too short to be a spell index (" + std::to_string(bytes.size()) + " bytes)");
    // With this and the offset check below, each section is aligned for entries of up to 64 bits,
    // as the casts in `view` need.
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % 8 != 0) return refuse("not aligned");
    Header header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, magic, sizeof magic) != 0) return refuse("not a spell index");
    // Tested before the version, which would itself read as byte-swapped nonsense.
    if (header.byteOrder != byteOrderMark) {
        return refuse(header.byteOrder == __builtin_bswap32(byteOrderMark)
                          ? "written on a machine of the other byte order"
                          : "unknown byte order");
    }
    if (header.version != spellIndexFormatVersion)
        return refuse("format version " + std::to_string(header.version) + ", this program reads " +
                      std::to_string(spellIndexFormatVersion));
    if (header.fileSize != bytes.size())
        return refuse("truncated or extended: " + std::to_string(bytes.size()) + " bytes, the header says " +
                      std::to_string(header.fileSize));
    if (header.sections != sectionCount) return refuse("wrong number of sections");
    if (fileChecksum(header, bytes) != header.checksum) return refuse("checksum mismatch");

    std::array<Section, sectionCount> table;
    std::memcpy(table.data(), bytes.data() + sizeof(Header), sizeof table);
    std::array<std::span<const std::byte>, sectionCount> part;
    for (std::size_t s = 0; s < sectionCount; ++s) {
        const Section& section = table[s];
        // Compares by subtraction because offset + bytes could wrap: in a file of 1000 bytes,
        // offset 400 with 2^64 - 100 bytes sums to 300, yet exceeds the 600 left. The offset is
        // tested first, so the subtraction can't go below zero.
        if (section.offset < tableEnd || section.offset % 8 != 0 || section.offset > bytes.size() ||
            section.bytes > bytes.size() - section.offset)
            return refuse("section " + std::to_string(s) + " lies outside the file");
        part[s] = bytes.subspan(section.offset, section.bytes);
    }
    // Fails when the section ends in the middle of an entry; otherwise points `out` at the file's
    // bytes without copying.
    auto view = [&]<typename T>(std::size_t s, std::span<const T>& out) {
        if (part[s].size() % sizeof(T) != 0) return false;
        out = std::span<const T>(reinterpret_cast<const T*>(part[s].data()), part[s].size() / sizeof(T));
        return true;
    };
    SpellIndexArrays a;
    a.bucketShift = header.bucketShift;
    if (!view(0, a.textPool) || !view(1, a.textOffsets) || !view(2, a.characterPool) ||
        !view(3, a.characterOffsets) || !view(4, a.characterTextPool) ||
        !view(5, a.characterTextOffsets) || !view(6, a.wordSlots) || !view(7, a.bucketStarts) ||
        !view(8, a.postings) || !view(9, a.postingTags) || !view(10, a.frequencies) ||
        !view(11, a.borrowedHashes) || !view(12, a.borrowedStarts) || !view(13, a.skeletons) ||
        !view(14, a.everydaySkeletons) || !view(15, a.heldFilter))
        return refuse("a section's size is not a whole number of entries");

    // The header's counts are the yardstick for the arrays: the accessors index them by word or
    // character id with no bounds check of their own.
    const std::size_t words = header.wordCount;
    const std::size_t characters = header.characterCount;
    if (a.textOffsets.size() != words + 1 || !offsetsFit(a.textOffsets, a.textPool.size()))
        return refuse("bad word offsets");
    if (a.characterOffsets.size() != words + 1 || !offsetsFit(a.characterOffsets, a.characterPool.size()))
        return refuse("bad character offsets");
    if (a.characterTextOffsets.size() != characters + 1 ||
        !offsetsFit(a.characterTextOffsets, a.characterTextPool.size()))
        return refuse("bad character table");
    if (!allBelow(a.characterPool, characters)) return refuse("a character id out of range");
    // Slots hold word id + 1, so `words` itself is a valid value. More slots than words leaves an
    // empty one when each word is entered once: 4 words need 8 slots, since 4 would be full.
    if (!std::has_single_bit(a.wordSlots.size()) || a.wordSlots.size() <= words ||
        !allBelow(a.wordSlots, std::uint64_t{words} + 1))
        return refuse("bad word set");
    if (!a.frequencies.empty() && a.frequencies.size() != words) return refuse("bad frequencies");
    if (!ascending(a.borrowedHashes)) return refuse("borrowed spellings out of order");
    // With borrowed hashes there is at least one run plus the end entry; 1024 runs take 1025
    // entries.
    if (a.borrowedHashes.empty()
            ? !a.borrowedStarts.empty()
            : a.borrowedStarts.size() < 2 || !std::has_single_bit(a.borrowedStarts.size() - 1) ||
                  !offsetsFit(a.borrowedStarts, a.borrowedHashes.size()))
        return refuse("bad runs of borrowed spellings");
    if (!ascending(a.skeletons) || !ascending(a.everydaySkeletons))
        return refuse("slip skeletons out of order");
    // mayHold indexes the filter with the top 15 bits of a hash, so it needs exactly 32768 blocks,
    // or none.
    if (!a.heldFilter.empty() && a.heldFilter.size() != std::size_t{1}
                                                            << SpellIndex::heldFilterBlockBits)
        return refuse("a word filter of the wrong size");
    // forEachWordUnder returns at once without postings, so `bucketShift` goes unchecked here.
    if (a.postings.empty()) {
        if (!a.bucketStarts.empty() || !a.postingTags.empty()) return refuse("bad deletion index");
    } else {
        // The range is tested first because shifting a 64-bit value by 64 is undefined. The top 64
        // - bucketShift bits of a hash pick the bucket: a shift of 44 leaves 20 bits, so 1048577
        // starts.
        if (header.bucketShift == 0 || header.bucketShift >= 64 ||
            a.bucketStarts.size() != (std::size_t{1} << (64 - header.bucketShift)) + 1 ||
            !offsetsFit(a.bucketStarts, a.postings.size()) || a.postingTags.size() != a.postings.size() ||
            !allBelow(a.postings, words))
            return refuse("bad deletion index");
    }
    // Strict order also means no two ids share a text. It reads the pool through the offsets, so
    // it must follow offsetsFit.
    for (std::size_t c = 1; c < characters; ++c) {
        const auto text = [&](std::size_t id) {
            return std::string_view(a.characterTextPool.data() + a.characterTextOffsets[id],
                                    a.characterTextOffsets[id + 1] - a.characterTextOffsets[id]);
        };
        if (!(text(c - 1) < text(c))) return refuse("character table out of order");
    }
    MappedSpellIndex result;
    result.wordListBytes = header.wordListBytes;
    result.index.emplace(a, std::move(keeper));
    return result;
}

// Recomputes the checksum in place after bytes were changed, so that readSpellIndex gets past it
// to the checks behind. Bytes too few for a header are left alone.
void sealSpellIndex(std::span<std::byte> bytes) {
    if (bytes.size() < sizeof(Header)) return;
    Header header;
    std::memcpy(&header, bytes.data(), sizeof header);
    header.checksum = fileChecksum(header, bytes);
    std::memcpy(bytes.data(), &header, sizeof header);
}

MappedSpellIndex mapSpellIndexFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return refuse(std::string("cannot open: ") + std::strerror(errno));
    // Zeroed, so that when fstat fails the mode matches no file type and the message is the
    // general one.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(info.st_mode) ? "cannot read: it is a directory" : "not a regular file");
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // Also catches an empty file, for which mmap would fail with a less telling error.
    if (size < tableEnd) {
        ::close(fd);
        return refuse("too short to be a spell index (" + std::to_string(size) + " bytes)");
    }
    // Every page is read by the checksum: mapping them all in one call costs
    // less than one page fault after another.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    // Saved because close may overwrite errno. The mapping itself outlives the descriptor.
    const int mapError = errno;
    ::close(fd);
    if (address == MAP_FAILED) return refuse(std::string("cannot map: ") + std::strerror(mapError));
    // Owns the mapping from here on, so each refusal in readSpellIndex unmaps it too. The size is
    // captured because munmap needs the length as well as the address.
    std::shared_ptr<const void> keeper(address, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    return readSpellIndex(std::span<const std::byte>(static_cast<const std::byte*>(address), size),
                          std::move(keeper));
}

}  // namespace kolmira
