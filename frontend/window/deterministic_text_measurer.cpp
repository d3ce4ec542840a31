#include "frontend/window/deterministic_text_measurer.h"

namespace kolmira {

namespace {

// Code points in UTF-8: every byte that does not continue a sequence.
std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

Size DeterministicTextMeasurer::size(std::string_view text, const Font& font) const {
    double height = font.size * lineHeightPerPoint_;
    auto pin = pinned_.find({std::string(text), font.size});
    if (pin != pinned_.end()) return {pin->second, height};
    return {static_cast<double>(codePointCount(text)) * font.size * advancePerPoint_, height};
}

}  // namespace kolmira
