// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fixed/method.h"

#include "engine/base/utf8.h"
#include "engine/fixed/text.h"
#include "engine/search/bangla.h"
#include "engine/text/bengali.h"
#include "engine/text/punctuation.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace zorel {

using namespace fixed_text;

// Turns key presses into Bengali text and a candidate list. get_suggestion looks the key up in the
// layout, insert edits buffer_ by the spelling rules, and create_suggestion rebuilds ranks_ from
// the result; backspace_event takes something back and ends in the same last stage. buffer_ holds
// the text, typed_ the characters of the keys, and pending_kar_ a vowel sign still waiting for its
// consonant, so clear resets the three together.
FixedMethod::FixedMethod(const Config& config) {
    buffer_.reserve(60);
    typed_.reserve(20);
    ranks_.reserve(10);
    // An unreadable or malformed layout leaves the table empty: every key
    // then produces nothing, and the engine goes on. Reading a path that is
    // a directory makes the stream library throw; that is unreadable too.
    try {
        if (const auto value = config.get_layout()) {
            if (auto layout = Layout::parse(*value)) layout_table_ = std::move(*layout);
        }
    } catch (const std::exception&) {
        layout_table_ = Layout{};
    }
}

Suggestion FixedMethod::get_suggestion(KeyCode key, Modifiers modifier, std::uint8_t,
                                       const Data& data, const Config& config) {
    const auto layer =
        (modifier & MODIFIER_ALTGR) ? LayoutModifiers::AltGr : LayoutModifiers::Normal;
    const auto text = layout_table_.get_char_for_key(key, layer, config.get_fixed_numpad());
    // A key without text edits nothing; the answer repeats the present buffer and the candidates
    // of the last build.
    if (!text) return current_state(config);

    insert(*text, config);
    // typed_ feeds the emoticon lookup and the English candidate, which create_suggestion builds
    // only when suggestions are on.
    if (config.get_fixed_suggestion()) typed_ += keycode_to_char(key);
    return create_suggestion(data, config);
}

Suggestion FixedMethod::current_state(const Config& config) const {
    if (buffer_.empty()) return Suggestion::empty();
    if (config.get_fixed_suggestion())
        return Suggestion::new_full(buffer_, ranks_, 0, config.get_ansi_encoding());
    return Suggestion::new_lonely(buffer_, config.get_ansi_encoding());
}

void FixedMethod::candidate_committed(std::size_t, const Config&) { clear(); }

void FixedMethod::update_engine(const Config&) {}

// A waiting sign counts as a session even while buffer_ is still empty.
bool FixedMethod::ongoing_input_session() const { return !buffer_.empty() || pending_kar_ != 0; }

void FixedMethod::finish_input_session() { clear(); }

void FixedMethod::clear() {
    buffer_.clear();
    typed_.clear();
    pending_kar_ = 0;
}

Suggestion FixedMethod::backspace_event(bool ctrl, const Data& data, const Config& config) {
    // With an empty buffer, Ctrl is treated like a plain backspace, which still takes back a
    // waiting sign.
    if (ctrl && !buffer_.empty()) {
        clear();
        return Suggestion::empty();
    }
    if (pending_kar_ == 0) {
        if (buffer_.empty()) return Suggestion::empty();
        pop_char(buffer_);
    } else {
        // The pending sign is not in the buffer yet: backspace takes it back.
        pending_kar_ = 0;
    }
    if (!typed_.empty()) typed_.pop_back();
    if (buffer_.empty()) return Suggestion::empty();
    return create_suggestion(data, config);
}

// The orthographic rules of fixed-layout typing, tried in order; the first
// that applies places the key's text.
void FixedMethod::insert(std::string_view text, const Config& config) {
    const bool old_kar_order = config.get_fixed_old_kar_order();
    // A second pass happens only after a waiting sign has been given up. pending_kar_ is 0 by
    // then, so the loop cannot go round again.
    for (;;) {
        const char32_t prev = last_char(buffer_);
        const char32_t first = utf8::first_char(text);

        // This comparison must precede the hasanta rule, because ya-phala itself begins with a
        // hasanta and would be caught there.
        if (text == YA_PHALA) return insert_ya_phala(config);
        if (text == REPH && config.get_fixed_old_reph()) return insert_old_reph();

        if (first == HASANTA) {
            if (prev == HASANTA) {
                // A doubled hasanta asks for a visible one.
                utf8::append(buffer_, ZWNJ);
            } else if (!old_kar_order) {
                buffer_ += text;
            } else if (is_pre_base_kar(prev)) {
                // The sign was already placed, but the consonant turns out to begin a conjunct.
                // From "কি", a hasanta leaves "ক্" with ি waiting; typing ষ then gives "ক্ষি".
                pop_char(buffer_);
                if (utf8::length(text) == 1) {
                    // The sign waits for the conjunct's next consonant.
                    pending_kar_ = prev;
                    utf8::append(buffer_, HASANTA);
                } else {
                    // A longer text brings its own consonant, so the sign goes straight back
                    // behind it: "কি" plus "্র" becomes "ক্রি".
                    buffer_ += text;
                    utf8::append(buffer_, prev);
                }
            } else {
                insert_after_old_kar_order(text);
            }
            return;
        }

        if (!is_kar(first)) {
            if (prev == HASANTA && first == AU_LENGTH_MARK) {
                // The hasanta served only to ask for an independent vowel, so the letter replaces
                // it.
                pop_char(buffer_);
                utf8::append(buffer_, U'ঔ');
            } else if (prev == E_KAR && old_kar_order && first == AU_LENGTH_MARK) {
                // The two halves of the sign are stored as one character, as with the pair of
                // signs further down.
                pop_char(buffer_);
                utf8::append(buffer_, OU_KAR);
            } else if (!old_kar_order) {
                buffer_ += text;
            } else {
                insert_after_old_kar_order(text);
            }
            return;
        }

        // A vowel sign.
        if (!old_kar_order) return place_vowel_sign(first, config);
        if (prev == HASANTA) {
            // A vowel sign instead of a consonant means the conjunct will not go on, so the sign
            // set aside returns to its place before the hasanta: "ক্" with ি waiting becomes
            // "কি্". The hasanta is put back because place_vowel_sign looks at the last character.
            if (pending_kar_ != 0) {
                pop_char(buffer_);
                utf8::append(buffer_, pending_kar_);
                pending_kar_ = 0;
                utf8::append(buffer_, HASANTA);
            }
            return place_vowel_sign(first, config);
        }
        if (is_pre_base_kar(first)) {
            // The buffer stays untouched until a consonant comes. A second pre-base sign typed
            // meanwhile replaces the first.
            pending_kar_ = first;
            return;
        }
        if (prev == E_KAR && (first == AA_KAR || first == OU_KAR)) {
            // e-kar and aa-kar (or the au length mark) typed apart make o-kar
            // (au-kar).
            pop_char(buffer_);
            utf8::append(buffer_, first == AA_KAR ? O_KAR : OU_KAR);
            return;
        }
        if (pending_kar_ != 0) {
            // Another sign came before any consonant did. The waiting one becomes an independent
            // vowel where the automatic vowel rule allows it, so ি in an empty buffer turns into
            // ই; otherwise it is dropped.
            if (config.get_fixed_auto_vowel() &&
                (buffer_.empty() || vowel_sign_stands_alone_after(prev)))
                utf8::append(buffer_, independent_vowel(pending_kar_));
            pending_kar_ = 0;
            continue;  // place the sign afresh
        }
        return place_vowel_sign(first, config);
    }
}

void FixedMethod::insert_ya_phala(const Config& config) {
    // prev is read before any edit and stays the sign to put back below. A ra that follows a
    // hasanta is the tail of a conjunct, as in "ক্র", and needs no joiner.
    const char32_t prev = last_char(buffer_);
    // র + ZWJ + ya-phala shapes as ra with a ya-phala, not as a reph over ya.
    if (prev == RA && char_before_last(buffer_) != HASANTA) utf8::append(buffer_, ZWJ);
    // The pre-base sign already stands behind its consonant and has to move behind the ya-phala
    // too: "কি" becomes "ক্যি".
    if (config.get_fixed_old_kar_order() && !buffer_.empty() && is_pre_base_kar(prev)) {
        pop_char(buffer_);
        buffer_ += YA_PHALA;
        utf8::append(buffer_, prev);
    } else {
        buffer_ += YA_PHALA;
    }
}

// The reph typed after its consonant cluster moves in front of it.
void FixedMethod::insert_old_reph() {
    if (buffer_.empty()) {
        buffer_ += REPH;
        return;
    }
    // These are byte offsets. Bengali letters take three bytes each in UTF-8, so a cut anywhere
    // else would split a character.
    const std::vector<std::size_t> starts = char_starts(buffer_);
    const auto char_at = [&](std::size_t i) {
        return utf8::first_char(std::string_view(buffer_).substr(starts[i]));
    };
    std::size_t last_index = starts.size() - 1;
    bool has_last = true;
    // A closing candrabindu is set aside to judge what it sits on. The reph moves only if that is
    // a consonant, or a vowel right after a consonant; otherwise it is appended as typed.
    if (char_at(last_index) == CANDRABINDU) {
        has_last = last_index > 0;
        if (has_last) --last_index;
    }
    const char32_t last = has_last ? char_at(last_index) : 0;
    const char32_t before = has_last && last_index > 0 ? char_at(last_index - 1) : 0;

    if (!(is_pure_consonant(last) || (is_vowel(last) && is_pure_consonant(before)))) {
        buffer_ += REPH;
        return;
    }
    bool consonant_seen = false;
    bool after_hasanta = false;
    bool vowel_seen = false;
    bool candrabindu_seen = false;
    std::size_t cut = buffer_.size();
    // Walks back from the end and moves cut to the start of each accepted character. A further
    // consonant is accepted only if a hasanta joins it to the one on its right. In "পাশ্ব" the
    // walk accepts ব, ্ and শ, so cut is 6 and the result is "পার্শ্ব".
    for (std::size_t i = starts.size(); i-- > 0;) {
        const char32_t c = char_at(i);
        const bool very_last = i + 1 == starts.size();
        bool counted = true;
        if (is_pure_consonant(c)) {
            if (consonant_seen && !after_hasanta) break;
            consonant_seen = true;
            after_hasanta = false;
        } else if (c == HASANTA) {
            after_hasanta = true;
        } else if (is_vowel(c)) {
            // One vowel is accepted, either as the very last character or once a closing
            // candrabindu has been passed.
            if (vowel_seen || !(very_last || candrabindu_seen)) break;
            vowel_seen = true;
        } else if (c == CANDRABINDU) {
            if (!very_last) break;
            candrabindu_seen = true;
        } else {
            // Since cut stays put, such a character moves with the tail only if an accepted one is
            // found further left.
            counted = false;  // joiners, nukta and the like belong to the cluster
        }
        if (counted) cut = starts[i];
    }
    const std::string tail = buffer_.substr(cut);
    buffer_.resize(cut);
    buffer_ += REPH;
    buffer_ += tail;
}

void FixedMethod::insert_after_old_kar_order(std::string_view text) {
    buffer_ += text;
    // Text ending in a hasanta keeps the sign waiting, since another consonant has yet to join.
    if (pending_kar_ != 0 && utf8::last_char(text) != HASANTA) {
        utf8::append(buffer_, pending_kar_);
        pending_kar_ = 0;
    }
}

void FixedMethod::place_vowel_sign(char32_t sign, const Config& config) {
    const char32_t prev = last_char(buffer_);
    if (config.get_fixed_auto_vowel() && (buffer_.empty() || vowel_sign_stands_alone_after(prev))) {
        // A sign for which independent_vowel gives 0 has no letter to stand for it, and nothing is
        // inserted.
        if (const char32_t vowel = independent_vowel(sign)) utf8::append(buffer_, vowel);
    } else if (prev == CANDRABINDU && config.get_fixed_auto_chandra()) {
        // Candrabindu is stored after the vowel sign, so the two change places: "চঁ" plus া
        // becomes "চাঁ".
        pop_char(buffer_);
        utf8::append(buffer_, sign);
        utf8::append(buffer_, CANDRABINDU);
    } else if (prev != HASANTA) {
        // The non-joiner keeps the sign from fusing with the consonant into a ligature.
        if (config.get_fixed_traditional_kar() && is_lower_kar(sign) && is_pure_consonant(prev))
            utf8::append(buffer_, ZWNJ);
        utf8::append(buffer_, sign);
    } else if (const char32_t vowel = independent_vowel(sign)) {
        // A sign cannot follow a hasanta, so the pair is read as a request for the letter: a
        // hasanta and then ি leave ই.
        pop_char(buffer_);
        utf8::append(buffer_, vowel);
    }
}

Suggestion FixedMethod::create_suggestion(const Data& data, const Config& config) {
    const bool ansi = config.get_ansi_encoding();
    if (!config.get_fixed_suggestion()) return Suggestion::new_lonely(buffer_, ansi);

    SplittedString splitted = SplittedString::split(buffer_, true);
    if (config.get_smart_quote()) splitted = smart_quoter(std::move(splitted));
    const std::string_view word = splitted.word();
    const std::string preceding(splitted.preceding());
    const std::string trailing(splitted.trailing());

    ranks_.clear();
    ranks_.push_back(Rank::leading(std::string(word)));

    std::vector<std::string> words = bangla::suggest(clean_string(word));
    // Sorting brings equal words together, which std::unique below relies on, as it compares
    // neighbours only.
    std::sort(words.begin(), words.end());
    for (std::string& found : words) {
        if (config.get_fixed_traditional_kar()) found = with_traditional_kar(found);
        ranks_.push_back(Rank::new_suggestion(std::move(found), word));
    }
    ranks_.erase(std::unique(ranks_.begin(), ranks_.end()), ranks_.end());

    if (!preceding.empty() || !trailing.empty()) {
        // The punctuation split off earlier returns only now, because the ranks above had to be
        // built from bare words.
        for (Rank& rank : ranks_) rank.set_text(preceding + rank.text() + trailing);
    }

    if (!ansi) {
        // An emoticon is matched against the key characters, not the Bengali text, and takes
        // precedence over emoji for the word. It stands for all that was typed, so no punctuation
        // is put around it.
        if (const auto emoji = data.get_emoji_by_emoticon(typed_)) {
            ranks_.push_back(Rank::emoji(std::string(*emoji), 1));
        } else if (const auto emojis = data.get_emoji_by_bengali(word)) {
            std::uint8_t score = 1;
            for (std::string_view e : *emojis) {
                ranks_.push_back(Rank::emoji(preceding + std::string(e) + trailing, score));
                // Scores rise in stored order and stay at 255 from there on, where a plain
                // increment would wrap to 0.
                if (score < std::numeric_limits<std::uint8_t>::max()) ++score;
            }
        }
    }

    sort_ranks(ranks_);

    // Either way at most nine candidates remain, cut after sorting so that the last-placed ones
    // go. The English text takes the ninth place, hence the cut to eight, and is left out when it
    // equals the buffer.
    if (ansi || !config.get_suggestion_include_english() || typed_ == buffer_) {
        if (ranks_.size() > 9) ranks_.erase(ranks_.begin() + 9, ranks_.end());
    } else {
        if (ranks_.size() > 8) ranks_.erase(ranks_.begin() + 8, ranks_.end());
        ranks_.push_back(Rank::trailing(typed_, 1));
    }
    return Suggestion::new_full(buffer_, ranks_, 0, ansi);
}

}  // namespace zorel
