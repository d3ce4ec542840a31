// SPDX-License-Identifier: GPL-3.0-or-later
// Kolmira's page in Fcitx's configuration tool. It holds no values of its
// own: it is filled from the shared settings before it is shown and written
// back to them, so the tool and `kolmira settings` show one setting.
#pragma once

#include "app/settings/candidate_orientation.h"

#include <fcitx-config/configuration.h>
#include <fcitx-config/enum.h>
#include <fcitx-config/option.h>

namespace kolmira {

enum class CandidateLayout { Horizontal, Vertical };
FCITX_CONFIG_ENUM_NAME(CandidateLayout, "Horizontal", "Vertical");

FCITX_CONFIGURATION(KolmiraConfig,
    fcitx::Option<bool> phoneticOnlyMode{this, "PhoneticOnlyMode", "Phonetic only mode (no word suggestions)",
                                         false};
    fcitx::Option<bool> casualTyping{this, "CasualTyping",
                                     "Casual typing (chat spellings, common words first, learn my words)", true};
    fcitx::Option<CandidateLayout> candidateOrientation{this, "CandidateOrientation", "Candidate orientation",
                                                        CandidateLayout::Horizontal};);

inline CandidateLayout toLayout(CandidateOrientation o) {
    return o == CandidateOrientation::vertical ? CandidateLayout::Vertical : CandidateLayout::Horizontal;
}
inline CandidateOrientation toOrientation(CandidateLayout l) {
    return l == CandidateLayout::Vertical ? CandidateOrientation::vertical : CandidateOrientation::horizontal;
}

}  // namespace kolmira
