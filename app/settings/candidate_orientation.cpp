// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/candidate_orientation.h"

#include "app/settings/kolmira_settings.h"

namespace kolmira {

// Answers each call from KolmiraSettings and keeps no copy of the orientation here.
CandidateOrientation SharedCandidateOrientation::candidateOrientation() const {
    return KolmiraSettings::candidateOrientation();
}

}  // namespace kolmira
