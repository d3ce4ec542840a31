// How the candidate window lays out its candidates.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace kolmira {

enum class CandidateOrientation {
    horizontal,
    vertical,
};

// Both cases, in the order a picker shows them.
inline constexpr std::array<CandidateOrientation, 2> allCandidateOrientations{
    CandidateOrientation::horizontal, CandidateOrientation::vertical};

// The raw value stored in the settings ("horizontal", "vertical"); also the id.
std::string_view rawValue(CandidateOrientation orientation);
inline std::string_view id(CandidateOrientation orientation) { return rawValue(orientation); }
// The name shown to people ("Horizontal", "Vertical").
std::string_view label(CandidateOrientation orientation);
// Exactly one of the two raw values, case-sensitive; anything else gives none.
std::optional<CandidateOrientation> candidateOrientationFromRawValue(std::string_view text);

}  // namespace kolmira

template <>
struct std::hash<kolmira::CandidateOrientation> {
    std::size_t operator()(kolmira::CandidateOrientation o) const noexcept {
        return std::hash<std::string_view>{}(kolmira::rawValue(o));
    }
};
