// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's key decoder on a byte stream cut into reads, with the
// Escape timeout firing between some of them. The first byte of the input
// says where the cuts go.
#include "fuzz_support.h"

#include "frontend/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned pattern = data[0];
    std::string_view rest = kolmira::fuzz::asText(data + 1, size - 1);
    kolmira::KeyDecoder decoder;
    std::size_t events = 0;
    for (unsigned read = 0; !rest.empty(); ++read) {
        const std::size_t length = std::min<std::size_t>(rest.size(), 1 + ((pattern >> (read % 8)) & 7) * 3);
        events += decoder.feed(rest.substr(0, length)).size();
        rest.remove_prefix(length);
        if ((pattern >> (read % 8)) & 1 && decoder.escapePending()) events += decoder.flushEscape().size();
    }
    events += decoder.flushEscape().size();
    if (events > size) __builtin_trap();  // every key takes at least one byte
    return 0;
}
