// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/bijoy/bijoy2000.h"

#include "engine/base/utf8.h"
#include "engine/bijoy/cluster_table.h"
#include "engine/bijoy/kar_glyphs.h"
#include "engine/text/bengali.h"

namespace zorel {

namespace {

constexpr std::string_view HASANTA_TEXT = "্";
constexpr std::string_view RA_ZWJ = "র\u200D";

// Vowel signs written after their cluster, whose glyph depends on it; the
// unassigned points of the range land here too and pass through.
bool is_post_base_sign(char32_t c) { return (c >= 0x09BE && c <= 0x09CC) || c == 0x09C4; }

// The precomposed letter that the cluster's last letter forms with a nukta,
// or 0.
char32_t precomposed_with_nukta(std::string_view cluster) {
    switch (utf8::last_char(cluster)) {
        case 0x09A1: return 0x09DC;
        case 0x09A2: return 0x09DD;
        case 0x09AF: return 0x09DF;
        default: return 0;
    }
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Writes the cluster's Bijoy codes with its ya-phala, reph and visible
// hasanta marks behind it, in that order, and empties the cluster.
void convert_buffer(std::string& cluster, std::string& out) {
    bool reph = false;
    bool ya_phala = false;
    bool hasanta = false;
    std::string_view rest = cluster;
    if (rest.size() > 5) {
        if (starts_with(rest, REPH)) {
            rest.remove_prefix(REPH.size());
            reph = true;
        }
        if (utf8::length(rest) >= 2) {
            std::string joined;
            if (starts_with(rest, RA_ZWJ)) {
                // র + ZWJ keeps a full ra; the joiner has no code of its own.
                joined = "র";
                joined += rest.substr(RA_ZWJ.size());
                cluster = joined;
                rest = cluster;
            }
            if (utf8::length(rest) >= 2 && ends_with(rest, YA_PHALA)) {
                rest.remove_suffix(YA_PHALA.size());
                ya_phala = true;
            }
        }
    }
    if (rest.size() > 2 && ends_with(rest, HASANTA_TEXT)) {
        rest.remove_suffix(HASANTA_TEXT.size());
        hasanta = true;
    }
    if (const auto codes = bijoy::lookup_cluster(rest)) out += *codes;
    cluster.clear();
    if (ya_phala) out += "\u00A8";
    if (reph) out += "\u00A9";
    if (hasanta) out += "&";
}

}  // namespace

std::string unicode_to_bijoy(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 3);
    std::string cluster;
    cluster.reserve(15);
    bool joining = false;

    const auto convert = [&] { convert_buffer(cluster, out); };
    const auto e_kar_glyph = [&](char32_t sign, std::size_t pos) {
        return bijoy::replace_kar(sign, bijoy::is_front_facing(text, pos), cluster);
    };

    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const char32_t c = utf8::decode_next(text, pos);
        const std::string_view raw = text.substr(at, pos - at);

        if (c == I_KAR || c == E_KAR || c == OI_KAR) {
            out += e_kar_glyph(c, at);
            convert();
        } else if (c == O_KAR || c == OU_KAR) {
            out += e_kar_glyph(E_KAR, at);
            convert();
            out += c == O_KAR ? "v" : "\u0160";
        } else if (c == U_KAR && (cluster == "গ" || cluster == "শ" || cluster == "হ")) {
            out += cluster == "গ" ? "\u00B8" : cluster == "শ" ? "\u00EF" : "\u00FB";
            cluster.clear();
        } else if (c == U_KAR && utf8::length(cluster) >= 2 && ends_with(cluster, "্ত")) {
            const std::size_t before = out.size();
            convert();
            // The ta-u ligature replaces the cluster's final ta glyph; a
            // cluster the fonts cannot draw leaves earlier text alone.
            if (out.size() > before) out.resize(utf8::last_char_start(out));
            out += "\u2018";
        } else if (c == RI_KAR && cluster == "হ") {
            out += "\u00FC";
            cluster.clear();
        } else if (is_post_base_sign(c)) {
            const std::string glyph = bijoy::replace_kar(c, false, cluster);
            convert();
            out += glyph;
        } else if (c == HASANTA) {
            cluster += raw;
            joining = true;
        } else if (c == ZWNJ) {
            if (ends_with(cluster, HASANTA_TEXT)) {
                cluster.resize(cluster.size() - HASANTA_TEXT.size());
                convert();
                out += "&";
                joining = false;
            }
        } else if (c == ZWJ) {
            cluster += raw;
        } else if (c == DANDA || c == DOUBLE_DANDA) {
            convert();
            out += c == DANDA ? "|" : "\\";
        } else if (c == NUKTA && precomposed_with_nukta(cluster)) {
            // Normalised text spells ড়, ঢ় and য় with a separate nukta; the
            // fonts know only the precomposed letters.
            const char32_t letter = precomposed_with_nukta(cluster);
            cluster.resize(utf8::last_char_start(cluster));
            utf8::append(cluster, letter);
        } else if (joining) {
            cluster += raw;
            joining = false;
        } else if ((c >= 0x0980 && c <= 0x09FF) ||
                   (c >= 0x2018 && c <= 0x201D && c != 0x201A && c != 0x201B)) {
            convert();
            cluster = raw;
        } else {
            convert();
            out += raw;
        }
    }
    if (!cluster.empty()) convert();
    return out;
}

}  // namespace zorel
