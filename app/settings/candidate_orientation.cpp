#include "app/settings/candidate_orientation.h"

namespace kolmira {

std::string_view rawValue(CandidateOrientation orientation) {
    return orientation == CandidateOrientation::vertical ? "vertical" : "horizontal";
}

std::string_view label(CandidateOrientation orientation) {
    return orientation == CandidateOrientation::vertical ? "Vertical" : "Horizontal";
}

std::optional<CandidateOrientation> candidateOrientationFromRawValue(std::string_view text) {
    for (auto o : allCandidateOrientations)
        if (rawValue(o) == text) return o;
    return std::nullopt;
}

}  // namespace kolmira
