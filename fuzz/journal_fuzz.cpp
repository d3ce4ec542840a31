// SPDX-License-Identifier: GPL-3.0-or-later
// A journal of any bytes under a small size limit (the first byte picks
// it). Loading reads it from its end back, catching up reads it from its
// start on: both must keep within the limit, give each key they keep the
// value of its newest complete line, and agree with a plain reading when
// everything fits (loading fills only 15/16 of the limit, to leave room for
// what is recorded next); a choice recorded then is found again, and the
// table written loads whole.
#include "fuzz_support.h"

#include "engine/userdata/journaled_table.h"

#include <nlohmann/json.hpp>

namespace {

std::uint64_t cost(const zorel::StringMap& table) {
    std::uint64_t total = 0;
    for (const auto& [key, value] : table)
        total += zorel::json_string_size(key) + zorel::json_string_size(value) + 2 +
                 zorel::JournaledTable::ENTRY_OVERHEAD;
    return total;
}

// Every complete line parsed on its own, later lines winning.
zorel::StringMap plain_reading(std::string_view journal) {
    zorel::StringMap table;
    for (std::size_t end, at = 0; (end = journal.find('\n', at)) != std::string_view::npos;
         at = end + 1) {
        const std::string_view line = journal.substr(at, end - at);
        if (line.size() > zorel::JournaledTable::MAX_LINE_BYTES) continue;
        const auto entry = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_string())
            table.insert_or_assign(entry[0].get<std::string>(), entry[1].get<std::string>());
    }
    return table;
}

// `whole`: up to this cost, nothing may be left out.
void check(const zorel::StringMap& read, const zorel::StringMap& plain, std::uint64_t limit,
           std::uint64_t whole) {
    if (cost(read) > limit) __builtin_trap();
    for (const auto& [key, value] : read) {
        const auto found = plain.find(key);
        if (found == plain.end() || found->second != value) __builtin_trap();
    }
    if (cost(plain) <= whole && read != plain) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kolmira::fuzz;
    if (size == 0) return 0;
    const std::uint64_t limit = 256 + 32 * std::uint64_t{data[0]};
    const std::string_view journal = asText(data + 1, size - 1);
    const zorel::StringMap plain = plain_reading(journal);
    const auto dir = freshDirectory();
    const std::string path = (dir / "table.json").string();

    // Caught up from the start on: the journal appears after loading.
    {
        zorel::JournaledTable table(path, 1 << 20, limit);
        table.load();
        writeFile(path + ".journal", journal);
        if (!table.compact()) __builtin_trap();
        // The journal was empty at loading: nothing had to be dropped yet,
        // but the compaction kept the table within the limit.
        check(table.table(), plain, limit, limit);
    }
    std::filesystem::remove(path);

    // Loaded from the end back.
    writeFile(path + ".journal", journal);
    zorel::JournaledTable table(path, 1 << 20, limit);
    table.load();
    check(table.table(), plain, limit, limit / 16 * 15);
    if (!table.record("fuzz", "ফাজ") || !table.compact()) __builtin_trap();
    zorel::JournaledTable again(path, 1 << 20, limit);
    if (again.load() != zorel::LoadedTable::Status::Loaded) __builtin_trap();
    if (again.table().at("fuzz") != "ফাজ" || cost(again.table()) > limit) __builtin_trap();
    return 0;
}
