// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time generator of the built-in tables: reads the files under data/
// and writes one C++ source with the packed word-list and block-key automata
// and the record tables (see tables.h). A file that does not exist yet gives
// an empty table, so the build keeps working while a table is missing.
// Built as its own program (engine/data/CMakeLists.txt), never into the
// library.

#include "engine/data/records.h"
#include "engine/search/fst_builder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

std::optional<std::string> read_file(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<ordered_json> read_json(const std::string& path) {
    auto text = read_file(path);
    if (!text) return std::nullopt;
    try {
        return ordered_json::parse(*text);
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// One byte per character: the low 8 bits of U+0980..U+09FF, ZWNJ and ZWJ.
bool encode_word(const std::string& word, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < word.size()) {
        unsigned char b0 = static_cast<unsigned char>(word[i]);
        char32_t c;
        if (b0 == 0xE0 || b0 == 0xE2) {
            if (i + 2 >= word.size()) return false;
            c = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(word[i + 1]) & 0x3Fu) << 6) |
                (static_cast<unsigned char>(word[i + 2]) & 0x3Fu);
            i += 3;
        } else {
            return false;
        }
        if ((c >= 0x0980 && c <= 0x09FF) || c == 0x200C || c == 0x200D) {
            out.push_back(static_cast<char>(c & 0xFF));
        } else {
            return false;
        }
    }
    return !out.empty();
}

std::string string_table(const ordered_json& object) {
    std::string out;
    for (auto& [key, value] : object.items()) {
        std::vector<std::string> values;
        if (value.is_string()) {
            values.push_back(value.get<std::string>());
        } else {
            for (auto& v : value) values.push_back(v.get<std::string>());
        }
        zorel::records::append_record(out, key, 0, values);
    }
    return out;
}

void emit_bytes(std::ostream& out, const char* name, const std::string& bytes) {
    out << "std::string_view " << name << "() {\n    static constexpr char bytes[] =";
    if (bytes.empty()) out << " \"\"";
    static const char* hex = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0) out << "\n        \"";
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        out << "\\x" << hex[b >> 4] << hex[b & 15];
        if (i % 32 == 31 || i + 1 == bytes.size()) out << '"';
    }
    out << ";\n    return {bytes, " << bytes.size() << "};\n}\n\n";
}

// Word frequencies as sorted records for binary search: per word one level
// byte (rounded 4 * log2(count + 1)), the packed word bytes and a newline
// (a byte no packed character has), with the record offsets beside them.
struct FrequencyTable {
    std::string records;
    std::vector<uint32_t> offsets;
};

// `encode` is false for keys packed already.
FrequencyTable frequency_table(const std::string& path, const std::string& text,
                               bool encode = true) {
    std::map<std::string, uint32_t> levels;
    std::istringstream lines(text);
    std::string line, encoded;
    std::size_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        if (!encode) encoded = line.substr(0, tab);
        if ((encode && !encode_word(line.substr(0, tab), encoded)) || encoded.size() > 129) {
            std::cerr << path << ":" << number
                      << ": skipped, a character outside the word alphabet\n";
            continue;
        }
        const double count = std::stod(line.substr(tab + 1));
        const auto level = static_cast<uint32_t>(std::lround(4.0 * std::log2(count + 1.0)));
        uint32_t& kept = levels[encoded];
        kept = std::max(kept, std::min<uint32_t>(level, 255));
    }
    FrequencyTable table;
    for (const auto& [word, level] : levels) {  // std::map: byte order
        table.offsets.push_back(static_cast<uint32_t>(table.records.size()));
        table.records.push_back(static_cast<char>(level));
        table.records += word;
        table.records.push_back('\n');
    }
    return table;
}

// Word pairs and head counts ("first second<TAB>count", "word<TAB>count"),
// stored like the frequencies with a space between the two packed words; the
// line with an empty key is the number of pairs counted in all.
FrequencyTable pair_table(const std::string& path, const std::string& text, uint32_t& total) {
    std::ostringstream packed;
    std::istringstream lines(text);
    std::string line, first, second;
    std::size_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string key = line.substr(0, tab), count = line.substr(tab + 1);
        if (key.empty()) {
            total = static_cast<uint32_t>(std::stoul(count));
            continue;
        }
        const auto space = key.find(' ');
        const bool pair = space != std::string::npos;
        if (!encode_word(key.substr(0, space), first) ||
            (pair && !encode_word(key.substr(space + 1), second))) {
            std::cerr << path << ":" << number
                      << ": skipped, a character outside the word alphabet\n";
            continue;
        }
        packed << (pair ? first + ' ' + second : first) << '\t' << count << '\n';
    }
    return frequency_table(path, packed.str(), false);
}

void emit_automaton(std::ostream& out, const char* name, const std::vector<uint32_t>& arcs) {
    out << "std::span<const uint32_t> " << name << "() {\n    static constexpr uint32_t arcs[] = {";
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        if (i % 12 == 0) out << "\n        ";
        out << arcs[i] << "u,";
    }
    out << "\n    };\n    return arcs;\n}\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    try {
        std::vector<std::string> words;
        std::size_t longest = 0;
        if (auto text = read_file(args["--words"])) {
            std::istringstream lines(*text);
            std::string line, encoded;
            std::size_t number = 0;
            while (std::getline(lines, line)) {
                ++number;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.empty()) continue;
                if (!encode_word(line, encoded) || encoded.size() > 64) {
                    std::cerr << args["--words"] << ":" << number
                              << ": skipped, longer than 64 characters or a character outside the "
                                 "word alphabet\n";
                    continue;
                }
                longest = std::max(longest, encoded.size());
                words.push_back(encoded);
            }
        }
        std::size_t word_count = words.size();
        auto words_fst = zorel::fst::build_automaton(std::move(words));

        std::vector<std::string> keys;
        std::string blocks;
        if (auto json = read_json(args["--blocks"])) {
            for (auto& [key, block] : json->items()) {
                keys.push_back(key);
                std::vector<std::string> spellings;
                for (auto& s : block.at("transliterate")) spellings.push_back(s.get<std::string>());
                uint32_t flags = block.contains("entireBlockOptional") ? 1u : 0u;
                zorel::records::append_record(blocks, key, flags, spellings);
            }
        }
        auto patterns_fst = zorel::fst::build_automaton(keys);

        auto array_table = [&](const char* option) {
            std::string out;
            if (auto json = read_json(args[option])) {
                std::vector<std::string> values;
                for (auto& v : *json) values.push_back(v.get<std::string>());
                zorel::records::append_record(out, "", 0, values);
            }
            return out;
        };
        auto object_table = [&](const char* option) {
            auto json = read_json(args[option]);
            return json ? string_table(*json) : std::string();
        };
        std::string emoticons;
        if (auto json = read_json(args["--emoticons"])) {
            for (auto& pair : *json)
                zorel::records::append_record(emoticons, pair.at(0).get<std::string>(), 0,
                                              {pair.at(1).get<std::string>()});
        }

        FrequencyTable frequency;
        if (auto text = read_file(args["--frequency"]))
            frequency = frequency_table(args["--frequency"], *text);
        FrequencyTable pairs;
        uint32_t pair_total = 0;
        if (auto text = read_file(args["--pairs"]))
            pairs = pair_table(args["--pairs"], *text, pair_total);
        std::string english;
        if (auto text = read_file(args["--english"])) {
            std::istringstream lines(*text);
            std::string line;
            while (std::getline(lines, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                const auto tab = line.find('\t');
                if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
                zorel::records::append_record(english, line.substr(0, tab), 0,
                                              {line.substr(tab + 1)});
            }
        }

        std::ofstream out(args["--out"], std::ios::binary);
        out << "// Generated by engine/data/generate_tables.cpp; do not edit.\n"
               "#include \"engine/data/tables.h\"\n\nnamespace zorel::builtin {\n\n";
        emit_automaton(out, "words_automaton", words_fst);
        emit_automaton(out, "patterns_automaton", patterns_fst);
        emit_bytes(out, "blocks", blocks);
        emit_bytes(out, "optional_marks", array_table("--marks"));
        emit_bytes(out, "alphabet", array_table("--alphabet"));
        emit_bytes(out, "suffixes", object_table("--suffix"));
        emit_bytes(out, "autocorrect", object_table("--autocorrect"));
        emit_bytes(out, "emoticons", emoticons);
        emit_bytes(out, "emoji_names", object_table("--names"));
        emit_bytes(out, "emoji_bengali", object_table("--bengali"));
        emit_bytes(out, "frequency_records", frequency.records);
        emit_automaton(out, "frequency_offsets", frequency.offsets);
        emit_bytes(out, "english_words", english);
        emit_bytes(out, "pair_records", pairs.records);
        emit_automaton(out, "pair_offsets", pairs.offsets);
        out << "std::size_t word_count() { return " << word_count << "; }\n"
            << "std::size_t longest_word() { return " << longest << "; }\n"
            << "std::uint32_t pair_total() { return " << pair_total << "u; }\n\n"
            << "}  // namespace zorel::builtin\n";
        if (!out) throw std::runtime_error("cannot write " + args["--out"]);
    } catch (const std::exception& e) {
        std::cerr << "generate_tables: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
