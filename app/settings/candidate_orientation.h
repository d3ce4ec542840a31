// How the candidate window lays out its candidates. The enumeration lives
// with the candidate window, which reads it; the settings add hashing by raw
// value and the source that reads the shared setting.
#pragma once

#include "frontend/window/candidate_orientation.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace kolmira {

inline constexpr std::string_view id(CandidateOrientation orientation) { return rawValue(orientation); }

// The orientation the candidate window shows, read from the shared settings
// at every call.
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
