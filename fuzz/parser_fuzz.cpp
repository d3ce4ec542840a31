// SPDX-License-Identifier: GPL-3.0-or-later
// The phonetic transliterator on any bytes: whole, and as the typing method
// calls it (every beginning of a word).
#include "fuzz_support.h"

#include "engine/parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kolmira::fuzz::asText(data, size);
    const zorel::Parser& parser = zorel::Parser::phonetic();
    const std::string whole = parser.convert(text);
    std::string into;
    parser.convert_into(text, into);
    if (into != whole) __builtin_trap();
    for (std::size_t end = 1; end < text.size() && end < 64; ++end) (void)parser.convert(text.substr(0, end));
    return 0;
}
