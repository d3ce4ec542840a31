// SPDX-License-Identifier: GPL-3.0-or-later
// The legacy 8-bit converter on any bytes (the engine hands it UTF-8, but a
// fixed layout's text is the user's).
#include "fuzz_support.h"

#include "engine/bijoy/bijoy2000.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)zorel::unicode_to_bijoy(kolmira::fuzz::asText(data, size));
    return 0;
}
