// SPDX-License-Identifier: GPL-3.0-or-later
// How the candidate window lays out its candidates, as stored in the shared
// settings under "KolmiraCandidateOrientation", and the small interface
// through which the candidate window reads it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace kolmira {

enum class CandidateOrientation { horizontal, vertical };

inline constexpr std::array<CandidateOrientation, 2> allCandidateOrientations{
    CandidateOrientation::horizontal, CandidateOrientation::vertical};

// The stored raw value ("horizontal", "vertical"); also the orientation's id.
constexpr std::string_view rawValue(CandidateOrientation orientation) {
    return orientation == CandidateOrientation::vertical ? "vertical" : "horizontal";
}

// The name a settings picker shows ("Horizontal", "Vertical").
constexpr std::string_view label(CandidateOrientation orientation) {
    return orientation == CandidateOrientation::vertical ? "Vertical" : "Horizontal";
}

// Only the two raw values, exactly (case-sensitive), give an orientation.
constexpr std::optional<CandidateOrientation> candidateOrientationFromRawValue(std::string_view raw) {
    if (raw == "horizontal") return CandidateOrientation::horizontal;
    if (raw == "vertical") return CandidateOrientation::vertical;
    return std::nullopt;
}

// Where the candidate window reads its orientation on every display.
class CandidateOrientationSource {
public:
    virtual ~CandidateOrientationSource() = default;
    virtual CandidateOrientation candidateOrientation() const = 0;
};

// A source that always answers the same orientation (tests, tools).
class FixedCandidateOrientation : public CandidateOrientationSource {
public:
    explicit FixedCandidateOrientation(CandidateOrientation orientation = CandidateOrientation::horizontal)
        : orientation_(orientation) {}
    void set(CandidateOrientation orientation) { orientation_ = orientation; }
    CandidateOrientation candidateOrientation() const override { return orientation_; }

private:
    CandidateOrientation orientation_;
};

// The orientation's id: its raw value.
inline constexpr std::string_view id(CandidateOrientation orientation) { return rawValue(orientation); }

// The orientation the shared settings hold, read at every call.
class SharedCandidateOrientation final : public CandidateOrientationSource {
public:
    CandidateOrientation candidateOrientation() const override;
};

}  // namespace kolmira

template <>
struct std::hash<kolmira::CandidateOrientation> {
    std::size_t operator()(kolmira::CandidateOrientation o) const noexcept {
        return std::hash<std::string_view>{}(kolmira::rawValue(o));
    }
};
