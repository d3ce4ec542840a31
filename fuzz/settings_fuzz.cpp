// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file of any content: read, every value asked for in every
// type, a value written and read back.
#include "fuzz_support.h"

#include "app/settings/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = kolmira::fuzz::freshDirectory();
    const auto file = dir / "settings.json";
    kolmira::fuzz::writeFile(file, kolmira::fuzz::asText(data, size));
    (void)kolmira::SettingsStore::textAsBool(kolmira::fuzz::asText(data, size));
    auto store = kolmira::SettingsStore::openFile(file);
    if (!store) return 0;
    for (const auto& [key, value] : store->all()) {
        (void)store->boolValue(key);
        (void)store->stringValue(key);
        (void)store->object(key);
    }
    // Writing syncs the file to disk, which is slow: one input in eight.
    if (size % 8 != 0) return 0;
    if (store->set("candidate-orientation", "horizontal") &&
        store->stringValue("candidate-orientation") != "horizontal") {
        __builtin_trap();  // a value stored is a value read back
    }
    (void)store->remove("candidate-orientation");
    return 0;
}
