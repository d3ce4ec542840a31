// SPDX-License-Identifier: GPL-3.0-or-later
// The engine configuration: which layout to type with, where the data and
// the user's own files live, and the options of the typing methods. A plain
// value: every context keeps its own copy.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zorel {

// The layout identifier that selects the phonetic method; any other layout
// value is the path of a fixed-layout file.
inline constexpr std::string_view PHONETIC_LAYOUT = "tenvo_phonetic";

class Config {
public:
    // Every option off except smart quotes; empty layout and database
    // directory; the user directory from get_user_data_dir().
    Config();

    // Stores "tenvo_phonetic" as is, any other path only when it names an
    // existing file system object. A refused path leaves the layout as it was.
    bool set_layout_file_path(std::string_view path);
    // Store the directory only when it exists; otherwise keep the old one.
    bool set_database_dir(std::string_view path);
    bool set_user_dir(std::string_view path);

    void set_suggestion_include_english(bool on) { suggestion_include_english_ = on; }
    void set_phonetic_suggestion(bool on) { phonetic_suggestion_ = on; }
    void set_fixed_suggestion(bool on) { fixed_suggestion_ = on; }
    void set_fixed_auto_vowel(bool on) { fixed_auto_vowel_ = on; }
    void set_fixed_auto_chandra(bool on) { fixed_auto_chandra_ = on; }
    void set_fixed_traditional_kar(bool on) { fixed_traditional_kar_ = on; }
    void set_fixed_old_reph(bool on) { fixed_old_reph_ = on; }
    void set_fixed_numpad(bool on) { fixed_numpad_ = on; }
    void set_fixed_old_kar_order(bool on) { fixed_old_kar_order_ = on; }
    void set_ansi_encoding(bool on) { ansi_encoding_ = on; }
    void set_smart_quote(bool on) { smart_quote_ = on; }
    // Chat spellings, word frequencies and what this user commits rank the
    // phonetic candidates; off keeps the scheme's own order.
    void set_casual_typing(bool on) { casual_typing_ = on; }
    // With casual typing: the words committed just before in the same text
    // field rank the candidates too.
    void set_casual_context(bool on) { casual_context_ = on; }
    // With casual typing: the learned spelling model scores how well the
    // typed letters fit each word and offers spellings beyond the word list.
    void set_spelling_model(bool on) { spelling_model_ = on; }
    void set_spelling_model_file(std::string_view path) { spelling_model_file_ = path; }

    const std::string& get_layout_file_path() const { return layout_; }
    const std::string& get_database_dir() const { return database_dir_; }
    const std::string& get_user_dir() const { return user_dir_; }
    bool get_suggestion_include_english() const { return suggestion_include_english_; }
    bool get_phonetic_suggestion() const { return phonetic_suggestion_; }
    bool get_fixed_suggestion() const { return fixed_suggestion_; }
    bool get_fixed_auto_vowel() const { return fixed_auto_vowel_; }
    bool get_fixed_auto_chandra() const { return fixed_auto_chandra_; }
    bool get_fixed_traditional_kar() const { return fixed_traditional_kar_; }
    bool get_fixed_old_reph() const { return fixed_old_reph_; }
    bool get_fixed_numpad() const { return fixed_numpad_; }
    bool get_fixed_old_kar_order() const { return fixed_old_kar_order_; }
    bool get_ansi_encoding() const { return ansi_encoding_; }
    bool get_smart_quote() const { return smart_quote_; }
    bool get_casual_typing() const { return casual_typing_; }
    bool get_casual_context() const { return casual_context_; }
    bool get_spelling_model() const { return spelling_model_; }
    const std::string& get_spelling_model_file() const { return spelling_model_file_; }

    // Whether the layout is the phonetic scheme (whole-string byte match).
    bool is_phonetic() const { return layout_ == PHONETIC_LAYOUT; }

    // The "layout" member of the layout file. Empty for the phonetic layout,
    // an unreadable file or text that is not JSON; JSON null when the
    // document has no such member or is not an object.
    std::optional<nlohmann::json> get_layout() const;

    // user_dir / "phonetic-candidate-selection.json"
    std::string get_user_phonetic_selection_data() const;
    // user_dir / "autocorrect.json"
    std::string get_user_phonetic_autocorrect() const;
    // user_dir / "word-frequency.json": the words this user commits, counted
    std::string get_user_word_frequency() const;
    // user_dir / "word-pairs.json": the word pairs this user commits, counted
    std::string get_user_word_pairs() const;
    // database_dir / "autocorrect.json"
    std::string get_autocorrect_data() const;
    // database_dir / "suffix.json"
    std::string get_suffix_data_path() const;

    bool operator==(const Config&) const = default;

private:
    std::string layout_;
    std::string database_dir_;
    std::string user_dir_;
    bool suggestion_include_english_ = false;
    bool phonetic_suggestion_ = false;
    bool fixed_suggestion_ = false;
    bool fixed_auto_vowel_ = false;
    bool fixed_auto_chandra_ = false;
    bool fixed_traditional_kar_ = false;
    bool fixed_old_reph_ = false;
    bool fixed_numpad_ = false;
    bool fixed_old_kar_order_ = false;
    bool ansi_encoding_ = false;
    bool smart_quote_ = true;
    bool casual_typing_ = false;
    bool casual_context_ = false;
    bool spelling_model_ = false;
    std::string spelling_model_file_;
};

// The user's base directory that the XDG variable `variable` names
// (XDG_DATA_HOME, XDG_CONFIG_HOME): its value when that is an absolute path,
// else `fallback` under $HOME (an empty or relative value is ignored, as the
// XDG base-directory rules say); nullopt when HOME is unset or empty too.
// Values that are not valid UTF-8 count as unset. Every Kolmira program
// resolves these directories here.
std::optional<std::string> xdg_base_directory(const char* variable, std::string_view fallback);

// The engine's default user data directory: under the XDG data directory,
// else under "localappdata"; empty when neither is known. Only computes the
// path: the directory is not created.
std::string get_user_data_dir();

}  // namespace zorel
