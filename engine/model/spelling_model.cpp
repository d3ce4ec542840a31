// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model/spelling_model.h"

#include "engine/base/utf8.h"
#include "engine/model/well_formed.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace zorel {

namespace format = spelling_format;

namespace {

// No model of ours comes near this; a larger file is not one.
constexpr std::uint64_t kLargestModel = 64ull << 20;
// The probability of something the model never saw.
constexpr float kUnseen = -20.0f;

// The order matters: once offset <= file_size holds, the subtraction cannot wrap, whereas offset +
// size could. With a file of 100 bytes, offset 96 and size 8 fail because 8 > 4.
bool section_fits(std::uint64_t offset, std::uint64_t size, std::uint64_t file_size) {
    return offset % 8 == 0 && offset <= file_size && size <= file_size - offset;
}

// Clearing the lowest set bit leaves nothing only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
// Table lookups use capacity - 1 as a mask, which needs this.
bool is_power_of_two(std::uint64_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Bengali characters lie in U+0980 to U+09FF, so the low byte tells them apart: U+0995 becomes
// 0x95. The two joiners lie outside that block and get symbols of their own.
std::uint8_t letter_symbol(char32_t c) {
    if (c == U'\u200C') return format::kZwnj;
    if (c == U'\u200D') return format::kZwj;
    return static_cast<std::uint8_t>(c & 0xFF);
}

}  // namespace

// Checks run from the outside in: file, size, header, checksum and section bounds, then units.
// Each step reads only what earlier ones have shown to be there, so a new check belongs after
// those it relies on.
std::unique_ptr<SpellingModel> SpellingModel::open(const std::string& path, std::string& error) {
    // O_NOFOLLOW makes the call fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // Asking the open descriptor, not the path, makes sure that the file examined is the one
    // mapped.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return nullptr;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The lower bound must hold before the header is read through the mapping; it also rules out
    // an empty file, which mmap refuses.
    if (size < sizeof(format::Header) || size > kLargestModel) {
        ::close(fd);
        error = size < sizeof(format::Header) ? "too short" : "too large";
        return nullptr;
    }
    // The mapping stays valid after the descriptor is closed.
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        error = std::strerror(errno);
        return nullptr;
    }
    // From here on the model owns the mapping, so each early return below unmaps it through the
    // destructor.
    std::unique_ptr<SpellingModel> model(new SpellingModel());
    model->map_ = map;
    model->map_size_ = size;
    const auto* base = static_cast<const char*>(map);
    const auto* h = static_cast<const format::Header*>(map);
    model->header_ = h;
    // Comes before any other field is used, since the layout of the rest depends on the version.
    if (std::memcmp(h->magic, format::kMagic, sizeof h->magic) != 0 ||
        h->version != format::kVersion || h->header_size != sizeof(format::Header)) {
        error = "not a spelling model of this version";
        return nullptr;
    }
    if (h->file_size != size) {
        error = "truncated";
        return nullptr;
    }
    // The sum covers the 8-byte words after the header and wraps on overflow, so a program that
    // writes these files has to add them up the same way.
    std::uint64_t sum = 0;
    for (std::uint64_t at = sizeof(format::Header); at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, base + at, 8);
        sum += word;
    }
    // Both capacities are held to size / 8 before they are multiplied, so the products cannot
    // wrap. The limits on the orders make a whole n-gram fit in one 64-bit key: at 16 bits a
    // symbol, four at most.
    const bool sections =
        section_fits(h->units_offset, std::uint64_t{h->unit_count} * sizeof(format::Unit), size) &&
        section_fits(h->bengali_offset - h->bengali_offset % 8, h->bengali_size, size) &&
        is_power_of_two(h->joint_capacity) && is_power_of_two(h->letter_capacity) &&
        h->joint_capacity <= size / 8 && h->letter_capacity <= size / 8 &&
        section_fits(h->joint_keys_offset, h->joint_capacity * 8, size) &&
        section_fits(h->joint_values_offset, h->joint_capacity * sizeof(format::Value), size) &&
        section_fits(h->letter_keys_offset, h->letter_capacity * 8, size) &&
        section_fits(h->letter_values_offset, h->letter_capacity * sizeof(format::Value), size) &&
        h->joint_order >= 1 && h->joint_order <= 64 / format::kJointBits && h->letter_order >= 1 &&
        h->letter_order <= 64 / format::kLetterBits;
    if (sum != h->checksum || !sections) {
        error = "corrupt";
        return nullptr;
    }
    model->units_ = {reinterpret_cast<const Unit*>(base + h->units_offset), h->unit_count};
    model->bengali_ = base + h->bengali_offset;
    // bengali_of() does no checking of its own and relies on this loop. The sum is taken in 64
    // bits so that a large offset cannot wrap round to a small one.
    for (const Unit& u : model->units_) {
        if (std::uint64_t{u.bengali_offset} + u.bengali_size > h->bengali_size ||
            u.roman_size > 3 ||
            !is_bengali_text(
                std::string_view(model->bengali_ + u.bengali_offset, u.bengali_size))) {
            error = "corrupt";
            return nullptr;
        }
    }
    // The tables, like the units, are views into the mapping and live only as long as the model.
    model->joint_ = {reinterpret_cast<const std::uint64_t*>(base + h->joint_keys_offset),
                     reinterpret_cast<const format::Value*>(base + h->joint_values_offset),
                     h->joint_capacity};
    model->letters_ = {reinterpret_cast<const std::uint64_t*>(base + h->letter_keys_offset),
                       reinterpret_cast<const format::Value*>(base + h->letter_values_offset),
                       h->letter_capacity};
    return model;
}

SpellingModel::~SpellingModel() {
    if (map_ != nullptr) ::munmap(const_cast<void*>(map_), map_size_);
}

// The lock is held while the file is opened, so threads asking for the same path together map it
// once. The static map keeps a reference to each model, so none is unmapped while the program is
// still using it.
std::shared_ptr<const SpellingModel> SpellingModel::open_shared(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const SpellingModel>, std::less<>> models;
    std::lock_guard lock(mutex);
    if (auto found = models.find(path); found != models.end()) return found->second;
    std::string error;
    std::shared_ptr<const SpellingModel> model = open(path, error);
    if (!model)
        std::fprintf(stderr, "kolmira: spelling model %s: %s; typing goes on without it\n",
                     path.c_str(), error.c_str());
    // A null is stored as well: a path that failed is not tried again in this process, even if the
    // file appears later.
    models.emplace(path, model);
    return model;
}

// Finds the run of units whose Roman letters equal `roman` by binary search, which needs the
// file's units sorted by those letters. "k" becomes 0x6B000000 and "ka" 0x6B610000, so the padding
// keeps a short piece from matching longer ones. The span points into the mapping.
std::span<const SpellingModel::Unit> SpellingModel::units_for(std::string_view roman) const {
    if (roman.size() > 3) return {};
    // The four zero-padded bytes read most significant first order as
    // memcmp does, in one integer comparison.
    auto ordered = [](const char* bytes) {
        // Without the casts to unsigned char, a byte of 0x80 or more could be sign-extended and
        // spoil the higher bytes.
        return (std::uint32_t{static_cast<unsigned char>(bytes[0])} << 24) |
               (std::uint32_t{static_cast<unsigned char>(bytes[1])} << 16) |
               (std::uint32_t{static_cast<unsigned char>(bytes[2])} << 8) |
               std::uint32_t{static_cast<unsigned char>(bytes[3])};
    };
    char padded[4] = {0, 0, 0, 0};
    if (!roman.empty())
        std::memcpy(padded, roman.data(), roman.size());  // an empty view may be null
    const std::uint32_t key = ordered(padded);
    auto less = [&](const Unit& u, std::uint32_t k) { return ordered(u.roman) < k; };
    auto greater = [&](std::uint32_t k, const Unit& u) { return k < ordered(u.roman); };
    const auto from = std::lower_bound(units_.begin(), units_.end(), key, less);
    const auto to = std::upper_bound(from, units_.end(), key, greater);
    return {from, to};
}

// Starts at the hashed slot and walks on, wrapping at the end: with capacity 8, slot 7 is followed
// by slot 0. A zero key marks a free slot and ends the search, and counting the probes ends it in
// a full table.
const format::Value* SpellingModel::Table::find(std::uint64_t key) const {
    const std::uint64_t mask = capacity - 1;
    for (std::uint64_t at = format::slot_hash(key) & mask, probes = 0; probes < capacity;
         at = (at + 1) & mask, ++probes) {
        if (keys[at] == key) return &values[at];
        if (keys[at] == 0) return nullptr;
    }
    return nullptr;
}

void SpellingModel::Table::prefetch(std::uint64_t key) const {
    const std::uint64_t at = format::slot_hash(key) & (capacity - 1);
    __builtin_prefetch(&keys[at]);
    __builtin_prefetch(&values[at]);
}

// Tries the longest history first and drops its oldest symbol after each miss. For c after a b, it
// looks for a b c; if that is missing, it adds the back-off weight of a b and looks for b c. A
// context that is not in the table adds nothing.
template <typename Symbol>
float SpellingModel::backoff_log_prob(const Table& table, unsigned bits,
                                      std::span<const Symbol> history, Symbol symbol) {
    // The tables are far larger than the caches: every lookup the back-off
    // may need is requested at once, so their misses overlap instead of
    // following one another.
    constexpr std::size_t kMostKeys = 64 / 8 + 1;
    std::uint64_t contexts[kMostKeys];
    const std::size_t lengths = std::min(history.size() + 1, kMostKeys);
    for (std::size_t length = 0; length < lengths; ++length) {
        // The oldest symbol ends up in the highest bits: with 16 bits each, 5 then 7 pack to 5 *
        // 65536 + 7 = 327687. The table's keys must be packed in the same order.
        std::uint64_t key = 0;
        for (Symbol s : history.subspan(history.size() - length)) key = (key << bits) | s;
        contexts[length] = key;
        table.prefetch((key << bits) | symbol);
        if (length > 0) table.prefetch(key);
    }
    float backoff = 0;
    for (std::size_t length = lengths; length-- > 0;) {
        const std::uint64_t key = contexts[length];
        if (const auto* value = table.find((key << bits) | symbol))
            return backoff + value->log_prob / format::kLogScale;
        if (length > 0)
            if (const auto* value = table.find(key))
                backoff += value->log_backoff / format::kLogScale;
    }
    // Not even the symbol alone was found, so the floor is used, together with the weights
    // gathered on the way.
    return backoff + kUnseen;
}

float SpellingModel::joint_log_prob(std::span<const std::uint32_t> history,
                                    std::uint32_t unit) const {
    // An order of n looks at n - 1 earlier units. With order 3 and three units given, the subspan
    // starts at 1 and keeps the latest two; with order 1 nothing is left.
    if (history.size() >= header_->joint_order)
        history = history.subspan(history.size() - header_->joint_order + 1);
    return backoff_log_prob(joint_, format::kJointBits, history, unit);
}

float SpellingModel::letter_log_prob(std::span<const std::uint8_t> history,
                                     std::uint8_t symbol) const {
    if (history.size() >= header_->letter_order)
        history = history.subspan(history.size() - header_->letter_order + 1);
    return backoff_log_prob(letters_, format::kLetterBits, history, symbol);
}

// Multiplies the chances of each letter given those before it by adding their logs, from the start
// mark to the end mark. An empty word gets the probability of an end right after a start.
float SpellingModel::word_log_prob(std::string_view bengali) const {
    std::uint8_t symbols[64];
    std::size_t n = 0;
    symbols[n++] = format::kWordStart;
    float total = 0;
    // The start mark takes one place, so at most 62 letters are counted; later ones add nothing to
    // the sum. The whole beginning is passed as history, and letter_log_prob() cuts it to what the
    // model uses.
    for (std::size_t at = 0; at < bengali.size() && n < 63;) {
        const std::uint8_t s = letter_symbol(utf8::decode_next(bengali, at));
        total += letter_log_prob({symbols, n}, s);
        symbols[n++] = s;
    }
    return total + letter_log_prob({symbols, n}, format::kWordEnd);
}

}  // namespace zorel
