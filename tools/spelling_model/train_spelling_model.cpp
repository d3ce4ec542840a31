// SPDX-License-Identifier: GPL-3.0-or-later
// Trains the spelling model: how people romanise Bengali words.
//
//   train_spelling_model --out FILE --pairs TSV... --words FILE...
//
// --pairs files hold "roman<TAB>bengali[<TAB>...]" lines (the romanisation
// lexicon); --words files hold one Bengali word at the start of each line
// (the word list, the frequency table). The pairs are aligned into units
// (Bengali letters with the Roman letters written for them) by expectation
// maximisation; an n-gram model over the aligned units is the joint model,
// and an n-gram model over the letters of every Bengali word known is the
// letter model. Both use absolute discounting with interpolation.
#include "engine/model/spelling_model_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace format = zorel::spelling_format;

// Turns romanisation pairs and word lists into one binary model file. main reads and filters the
// input, build_lattices numbers every unit that could align a pair, align estimates how likely
// each unit is, and best_alignment picks one unit sequence per pair. build_ngrams then runs twice,
// over those sequences and over the letters of all words, and hash_table lays each result out for
// lookup. The steps share unit ids: lattice ids index the names and probabilities, while the ids
// written to the file are assigned later, by rank. Sections are appended to a body first, because
// the header needs their offsets and checksum.
constexpr int kMaxBengaliSymbols = 2;
// Also the longest Roman text that main copies into a format::Unit, whose `roman` field must have
// room for it.
constexpr int kMaxRoman = 3;
// Rare units are dropped from the second pass on, so four of the five passes prune.
constexpr int kIterations = 5;
// A unit is predicted from up to three units before it, a letter from up to five letters. Order
// times bits per symbol must fit the 64-bit keys of `pack`.
constexpr int kJointOrder = 4;
constexpr int kLetterOrder = 6;
// Units the alignment hardly uses are noise in the data.
constexpr double kMinUnitCount = 2.0;

// The lead byte gives the payload bits and the number of bytes to follow; each of those adds six
// bits. E0 A6 95 starts at 0 with two to follow, becomes 0x26, then 0x995, the letter ক.
std::vector<char32_t> decode(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        int extra;
        if (c < 0x80)
            cp = c, extra = 0;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, extra = 1;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, extra = 2;
        else
            cp = c & 0x07, extra = 3;
        ++i;
        // The bound keeps a character cut off at the end of the text from reading past it.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// Writes one to three bytes. bengali_symbols passes characters that all_bengali accepted, and
// those take three: U+0995 becomes E0 A6 95.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The Bengali block and the two joiners, which lie outside it but occur inside Bengali words.
bool is_bengali(char32_t c) { return (c >= 0x0980 && c <= 0x09FF) || c == 0x200C || c == 0x200D; }
bool is_consonant(char32_t c) {
    return (c >= 0x0995 && c <= 0x09B9) || (c >= 0x09DC && c <= 0x09DF);
}

// Bengali symbols: a consonant keeps its nukta, hasanta and joiners; every
// other character stands alone. A symbol is a UTF-8 string.
std::vector<std::string> bengali_symbols(const std::vector<char32_t>& word) {
    std::vector<std::string> out;
    // ক্ষ is U+0995 U+09CD U+09B7 and gives two symbols, ক্ and ষ. The inner loop moves `i` over
    // the marks it takes; a mark after anything but a consonant becomes a symbol of its own.
    for (std::size_t i = 0; i < word.size(); ++i) {
        std::string symbol;
        append_utf8(symbol, word[i]);
        if (is_consonant(word[i])) {
            while (i + 1 < word.size() && (word[i + 1] == 0x09BC || word[i + 1] == 0x09CD ||
                                           word[i + 1] == 0x200C || word[i + 1] == 0x200D))
                append_utf8(symbol, word[++i]);
        }
        out.push_back(std::move(symbol));
    }
    return out;
}

struct Pair {
    std::vector<std::string> bengali;
    std::string roman;
};

// A unit's key: its Bengali text, a separator, its Roman text.
std::string unit_key(const std::vector<std::string>& b, int from, int count, const std::string& r,
                     int at, int length) {
    // Either side of the separator may be empty. Bengali text and the letters a to z cannot
    // contain it, so main can split a key at its first occurrence.
    std::string key;
    for (int k = 0; k < count; ++k) key += b[static_cast<std::size_t>(from + k)];
    key += '\x1F';
    key.append(r, static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    return key;
}

// Leaves eight unit shapes: one or two symbols with one to three Roman letters, and the two
// one-sided ones. The empty unit must stay out: it would lead from a cell to itself, and the
// single passes over the lattice rely on every edge moving forward.
bool allowed(int b, int r) {
    if (b == 0 && r == 0) return false;
    if (b == 0) return r == 1;  // a Roman letter written for nothing (the inherent vowel)
    if (r == 0) return b == 1;  // a Bengali letter nobody writes (ঁ, ্য)
    return true;
}

// Visits every edge of a pair's alignment lattice: (i, j) to (i + b, j + r).
template <typename Visit>
void for_each_edge(const Pair& p, Visit visit) {
    // Starts are visited row by row and every edge ends in a later cell, so all edges into a cell
    // come before those leaving it. align and best_alignment depend on this order. One symbol with
    // one Roman letter has five edges: three from (0, 0) and one each from (0, 1) and (1, 0).
    const int nb = static_cast<int>(p.bengali.size());
    const int nr = static_cast<int>(p.roman.size());
    for (int i = 0; i <= nb; ++i)
        for (int j = 0; j <= nr; ++j)
            for (int b = 0; b <= kMaxBengaliSymbols && i + b <= nb; ++b)
                for (int r = 0; r <= kMaxRoman && j + r <= nr; ++r)
                    if (allowed(b, r)) visit(i, j, b, r);
}

// Every pair's alignment lattice, its edges as unit ids in the order
// for_each_edge visits them.
struct Lattices {
    std::vector<std::string> names;  // unit id to unit key
    // Only ids are stored. An edge's position and size come from running for_each_edge again, so a
    // change to its order or to `allowed` must reach writer and reader alike.
    std::vector<std::uint32_t> edges;
    std::vector<std::size_t> start;  // per pair, into edges
};

Lattices build_lattices(const std::vector<Pair>& pairs) {
    Lattices lattices;
    std::unordered_map<std::string, std::uint32_t> ids;
    for (const Pair& p : pairs) {
        lattices.start.push_back(lattices.edges.size());
        for_each_edge(p, [&](int i, int j, int b, int r) {
            // A new key gets the current length of `names` as its id, which is the index it is
            // stored at just below; a known key keeps its first id. The same unit in different
            // pairs thus shares one count.
            auto [it, added] = ids.try_emplace(unit_key(p.bengali, i, b, p.roman, j, r),
                                               static_cast<std::uint32_t>(lattices.names.size()));
            if (added) lattices.names.push_back(it->first);
            lattices.edges.push_back(it->second);
        });
    }
    lattices.start.push_back(lattices.edges.size());
    return lattices;
}

// A unit laid on the lattice: it starts at symbol `i` and Roman letter `j` and covers `b` symbols
// and `r` letters.
struct Edge {
    int i, j, b, r;
    std::uint32_t unit;
};

std::vector<Edge> edges_of(const Pair& p, const Lattices& lattices, std::size_t index) {
    std::vector<Edge> edges;
    // `index` must be the position of `p` in the list given to build_lattices; otherwise the ids
    // read here belong to another pair's edges.
    std::size_t at = lattices.start[index];
    for_each_edge(p, [&](int i, int j, int b, int r) {
        edges.push_back({i, j, b, r, lattices.edges[at++]});
    });
    return edges;
}

// Unit probabilities by expectation maximisation over the lattices.
std::vector<double> align(const std::vector<Pair>& pairs, const Lattices& lattices) {
    std::vector<double> prob(lattices.names.size(), 0.0);
    // The starting guess is how many lattice edges carry the unit, so one that could fit in many
    // places begins likelier than one that fits once.
    for (std::uint32_t unit : lattices.edges) prob[unit] += 1;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        // `prob` holds counts at this point, from the line above or from the previous pass, and
        // must sum to one before it is used.
        double total = 0;
        for (double value : prob) total += value;
        for (double& value : prob) value /= total;
        std::vector<double> expected(prob.size(), 0.0);
        for (std::size_t index = 0; index < pairs.size(); ++index) {
            const Pair& p = pairs[index];
            const int nb = static_cast<int>(p.bengali.size());
            const int nr = static_cast<int>(p.roman.size());
            const int width = nr + 1;
            // alpha is the summed probability of all paths from the start to a cell, beta that of
            // all paths from a cell to the end.
            std::vector<double> alpha(static_cast<std::size_t>((nb + 1) * width), 0.0);
            std::vector<double> beta(alpha.size(), 0.0);
            auto at = [&](int i, int j) { return static_cast<std::size_t>(i * width + j); };
            const std::vector<Edge> edges = edges_of(p, lattices, index);
            // Edges come ordered by their start, so one pass each way does.
            alpha[0] = 1;
            // By the time an edge is used, alpha of its start cell is complete; the reverse pass
            // below gives the same guarantee for beta of its end cell.
            for (const Edge& e : edges)
                alpha[at(e.i + e.b, e.j + e.r)] += alpha[at(e.i, e.j)] * prob[e.unit];
            beta[at(nb, nr)] = 1;
            for (auto e = edges.rbegin(); e != edges.rend(); ++e)
                beta[at(e->i, e->j)] += prob[e->unit] * beta[at(e->i + e->b, e->j + e->r)];
            // The probability of the pair over all its alignments. It is zero when dropped units
            // leave no path, and such a pair then adds nothing to the counts.
            const double z = alpha[at(nb, nr)];
            if (z <= 0) continue;
            // Each edge gets the share of the pair's probability that passes through it. With two
            // alignments of 0.03 and 0.01, an edge only on the first counts 0.75 and an edge on
            // both counts 1.
            for (const Edge& e : edges)
                expected[e.unit] +=
                    alpha[at(e.i, e.j)] * prob[e.unit] * beta[at(e.i + e.b, e.j + e.r)] / z;
        }
        std::size_t kept = 0;
        for (double& value : expected) {
            // The first pass drops nothing, since its counts still come from the rough starting
            // guess. A unit set to zero stays out, because its next expected count is a product
            // with zero.
            if (iteration >= 1 && value < kMinUnitCount) value = 0;
            kept += value > 0;
        }
        prob = std::move(expected);
        std::cerr << "alignment pass " << iteration + 1 << ": " << kept << " units\n";
    }
    // The last pass left counts, so they are scaled once more before being returned.
    double total = 0;
    for (double value : prob) total += value;
    for (double& value : prob) value /= total;
    return prob;
}

// The likeliest unit sequence of a pair; empty when none fits.
std::vector<std::uint32_t> best_alignment(const Pair& p, const Lattices& lattices,
                                          std::size_t index, const std::vector<double>& prob) {
    const int nb = static_cast<int>(p.bengali.size());
    const int nr = static_cast<int>(p.roman.size());
    const int width = nr + 1;
    auto at = [&](int i, int j) { return static_cast<std::size_t>(i * width + j); };
    // The large negative value marks a cell not reached yet. Logarithms turn the product along a
    // path into a sum, and a unit of probability zero has to be skipped before its logarithm is
    // taken.
    std::vector<double> best(static_cast<std::size_t>((nb + 1) * width), -1e300);
    std::vector<std::pair<std::size_t, std::uint32_t>> back(best.size(), {0, 0});
    best[0] = 0;
    for (const Edge& e : edges_of(p, lattices, index)) {
        if (best[at(e.i, e.j)] <= -1e299 || prob[e.unit] <= 0) continue;
        const double score = best[at(e.i, e.j)] + std::log(prob[e.unit]);
        // The strict comparison keeps the first edge found when two score the same.
        if (score > best[at(e.i + e.b, e.j + e.r)]) {
            best[at(e.i + e.b, e.j + e.r)] = score;
            back[at(e.i + e.b, e.j + e.r)] = {at(e.i, e.j), e.unit};
        }
    }
    std::vector<std::uint32_t> units;
    // main accepts only pairs with text on both sides, so a real alignment has at least one unit
    // and an empty result can only mean that the end was not reached.
    if (best[at(nb, nr)] <= -1e299) return units;
    // Every edge leads to a higher cell number, so following `back` from the end goes down to cell
    // 0 and stops. The units come out last first and are reversed.
    for (std::size_t cell = at(nb, nr); cell != 0; cell = back[cell].first)
        units.push_back(back[cell].second);
    std::reverse(units.begin(), units.end());
    return units;
}

// An n-gram model with interpolated absolute discounting, written in the
// backing-off form the reader needs: each stored n-gram has the
// interpolated probability and, as a history, its backoff weight.
struct NgramModel {
    // One map serves all orders, and a key does not record its length. Symbols must therefore not
    // be 0: a leading 0 would make a longer n-gram equal to a shorter one.
    std::map<std::uint64_t, std::pair<float, float>> entries;  // key -> (log p, log backoff)
};

// The oldest symbol ends up in the highest bits. With 8 bits, 1, 2, 3 gives 0x010203: shifting
// right by 8 leaves the history 0x0102, and the low 16 bits are the shorter n-gram 0x0203.
// build_ngrams uses both.
std::uint64_t pack(const std::vector<std::uint32_t>& symbols, std::size_t from, std::size_t to,
                   unsigned bits) {
    std::uint64_t key = 0;
    for (std::size_t k = from; k < to; ++k) key = (key << bits) | symbols[k];
    return key;
}

NgramModel build_ngrams(const std::vector<std::vector<std::uint32_t>>& sequences, int order,
                        unsigned bits, std::uint32_t vocabulary, std::uint32_t min_top_count) {
    // counts[n][key]: n-gram counts; context[n][key]: how often key is a
    // history of an (n+1)-gram, and with how many different followers.
    std::vector<std::unordered_map<std::uint64_t, std::uint32_t>> counts(
        static_cast<std::size_t>(order + 1));
    // Every sequence must hold at least its start symbol, since s[0] is read without a check.
    for (const auto& s : sequences) {
        // s starts with the start symbol, which is never predicted.
        for (std::size_t end = 1; end < s.size(); ++end)
            for (int n = 1; n <= order && static_cast<std::size_t>(n) <= end + 1; ++n) {
                // The n-gram ends at `end` and reaches back n symbols: with `end` 3 and n 2 it
                // covers positions 2 and 3. The loop condition on n keeps `from` from going below
                // zero.
                const std::size_t from = end + 1 - static_cast<std::size_t>(n);
                ++counts[static_cast<std::size_t>(n)][pack(s, from, end + 1, bits)];
            }
        // Counted as a single symbol all the same, so that it has an entry to carry its backoff
        // weight as a history.
        ++counts[1][s[0]];
    }
    // Rare n-grams of the highest order carry little and cost most room.
    std::erase_if(counts[static_cast<std::size_t>(order)],
                  [&](const auto& entry) { return entry.second < min_top_count; });
    // 0.7 stands wherever the estimate below lacks n-grams seen once or twice. That includes the
    // highest order in both calls from main, as those counts have been removed above.
    std::vector<double> discount(static_cast<std::size_t>(order + 1), 0.7);
    for (int n = 1; n <= order; ++n) {
        double n1 = 0, n2 = 0;
        for (const auto& [key, c] : counts[static_cast<std::size_t>(n)]) n1 += c == 1, n2 += c == 2;
        // With 60 n-grams seen once and 30 seen twice the discount is 60 / (60 + 60) = 0.5.
        if (n1 > 0 && n2 > 0)
            discount[static_cast<std::size_t>(n)] = std::clamp(n1 / (n1 + 2 * n2), 0.3, 0.9);
    }
    std::vector<std::unordered_map<std::uint64_t, std::pair<double, std::uint32_t>>> context(
        static_cast<std::size_t>(order));
    for (int n = 1; n <= order; ++n)
        for (const auto& [key, c] : counts[static_cast<std::size_t>(n)]) {
            // Built from the counts that survived the removal, so a history's total and its
            // followers agree with the n-grams that are stored. Single symbols share the empty
            // history, key 0.
            auto& h = context[static_cast<std::size_t>(n - 1)][n == 1 ? 0 : key >> bits];
            h.first += c;
            h.second += 1;
        }
    const std::uint64_t mask = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
    NgramModel model;
    std::vector<std::unordered_map<std::uint64_t, double>> prob(
        static_cast<std::size_t>(order + 1));
    // Orders go upwards because each probability mixes in the one for the shorter history, read
    // from the order below.
    for (int n = 1; n <= order; ++n) {
        const double d = discount[static_cast<std::size_t>(n)];
        for (const auto& [key, c] : counts[static_cast<std::size_t>(n)]) {
            const std::uint64_t history = n == 1 ? 0 : key >> bits;
            const auto& h = context[static_cast<std::size_t>(n - 1)].at(history);
            double lower;
            if (n == 1) {
                // Below single symbols there is only the uniform distribution.
                lower = 1.0 / vocabulary;
            } else {
                // The shorter history: drop the oldest symbol.
                const std::uint64_t shorter =
                    key & ((1ULL << (bits * static_cast<unsigned>(n - 1))) - 1);
                auto found = prob[static_cast<std::size_t>(n - 1)].find(shorter);
                lower = found != prob[static_cast<std::size_t>(n - 1)].end() ? found->second
                                                                             : 1.0 / vocabulary;
            }
            // Each follower gives up d, and that mass is spread by the shorter history. With d
            // 0.5, a history seen 10 times with 4 followers, a count of 3 and a lower probability
            // of 0.1, the result is 2.5 / 10 + 0.2 * 0.1 = 0.27.
            const double gamma = d * h.second / h.first;
            prob[static_cast<std::size_t>(n)][key] = std::max(c - d, 0.0) / h.first + gamma * lower;
        }
    }
    (void)mask;
    for (int n = 1; n <= order; ++n)
        for (const auto& [key, p] : prob[static_cast<std::size_t>(n)]) {
            // 0 is the logarithm of weight 1, kept by the highest order and by n-grams that are
            // never a history. Otherwise the weight is the gamma of the next order, 0.2 in the
            // example above, so backing off uses the same share as the interpolation.
            float backoff = 0;
            if (n < order) {
                auto h = context[static_cast<std::size_t>(n)].find(key);
                if (h != context[static_cast<std::size_t>(n)].end())
                    backoff =
                        static_cast<float>(std::log(discount[static_cast<std::size_t>(n + 1)] *
                                                    h->second.second / h->second.first));
            }
            model.entries[key] = {static_cast<float>(std::log(p)), backoff};
        }
    return model;
}

// Stored logarithms are at most 0, so the upper bound is 0. Values too low for 16 bits all become
// -32767.
std::int16_t quantise(float log_value) {
    return static_cast<std::int16_t>(
        std::clamp(std::lround(log_value * format::kLogScale), -32767L, 0L));
}

struct HashTable {
    std::vector<std::uint64_t> keys;
    std::vector<format::Value> values;
};

// The capacity is a power of two, so a mask can replace the remainder, and it leaves roughly three
// slots in ten or more free: 100 entries ask for 142 and get 256. The free slots are what ends a
// probe.
HashTable hash_table(const NgramModel& model) {
    std::size_t capacity = 16;
    while (capacity < model.entries.size() * 10 / 7) capacity *= 2;
    // Key 0 marks a free slot, so no stored n-gram may have that key.
    HashTable table{std::vector<std::uint64_t>(capacity, 0),
                    std::vector<format::Value>(capacity, {0, 0})};
    for (const auto& [key, values] : model.entries) {
        // A taken slot sends the entry to the next one, wrapping at the end. A lookup has to probe
        // the same way.
        std::size_t at = format::slot_hash(key) & (capacity - 1);
        while (table.keys[at] != 0) at = (at + 1) & (capacity - 1);
        table.keys[at] = key;
        table.values[at] = {quantise(values.first), quantise(values.second)};
    }
    return table;
}

// An empty line has no fields at all. Empty fields in the middle are kept, but a tab at the end of
// the line adds none.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

bool all_bengali(const std::vector<char32_t>& word) {
    // all_of accepts an empty range, so the empty word needs its own test.
    return !word.empty() && std::all_of(word.begin(), word.end(), is_bengali);
}

// Takes only characters that is_bengali accepts. The block maps to 0x80 to 0xFF, U+0995 to 0x95;
// the joiners lie outside it and have codes of their own.
std::uint32_t letter_symbol(char32_t c) {
    if (c == 0x200C) return format::kZwnj;
    if (c == 0x200D) return format::kZwj;
    return c & 0xFF;
}

// Copies the object's bytes as they lie in memory, in the machine's byte order, so T must be
// trivially copyable.
template <typename T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void align8(std::string& out) {
    while (out.size() % 8 != 0) out += '\0';
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_path;
    std::vector<std::string> pair_files, word_files;
    // Points to the list that plain arguments join. --pairs and --words switch it, and --out
    // clears it, so a file name after the output path needs a new option first.
    std::vector<std::string>* list = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out_path = argv[++i], list = nullptr;
        else if (arg == "--pairs")
            list = &pair_files;
        else if (arg == "--words")
            list = &word_files;
        else if (list != nullptr)
            list->push_back(arg);
        else {
            std::cerr << "usage: train_spelling_model --out FILE --pairs TSV... --words FILE...\n";
            return 2;
        }
    }
    // --words may be left out, because the Bengali side of every pair also trains the letter
    // model.
    if (out_path.empty() || pair_files.empty()) {
        std::cerr << "usage: train_spelling_model --out FILE --pairs TSV... --words FILE...\n";
        return 2;
    }

    std::vector<Pair> pairs;
    std::vector<std::vector<char32_t>> words;
    for (const std::string& path : pair_files) {
        std::ifstream in(path);
        if (!in) return std::cerr << "train_spelling_model: cannot read " << path << "\n", 1;
        std::string line;
        while (std::getline(in, line)) {
            const auto fields = fields_of(line);
            if (fields.size() < 2) continue;
            std::string roman = fields[0];
            // Lower case first, since the filter below accepts only a to z; "Ami" and "ami" become
            // the same Roman text.
            for (char& c : roman)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            const auto bengali = decode(fields[1]);
            // The length limit bounds the size of a pair's lattice, and the letter test keeps the
            // key separator out of the Roman text.
            if (roman.empty() || roman.size() > 40 || !all_bengali(bengali) ||
                !std::all_of(roman.begin(), roman.end(),
                             [](char c) { return c >= 'a' && c <= 'z'; }))
                continue;
            pairs.push_back({bengali_symbols(bengali), roman});
            // Words are not made unique: one that occurs in several pairs or files counts each
            // time in the letter model.
            words.push_back(bengali);
        }
    }
    for (const std::string& path : word_files) {
        std::ifstream in(path);
        if (!in) return std::cerr << "train_spelling_model: cannot read " << path << "\n", 1;
        std::string line;
        while (std::getline(in, line)) {
            // An empty line becomes an empty word, which all_bengali rejects. The length limit
            // counts characters, not bytes.
            const auto word = decode(fields_of(line).empty() ? std::string() : fields_of(line)[0]);
            if (all_bengali(word) && word.size() < 30) words.push_back(word);
        }
    }
    std::cerr << pairs.size() << " pairs, " << words.size() << " words\n";

    const Lattices lattices = build_lattices(pairs);
    const std::vector<double> prob = align(pairs, lattices);
    // Ids by decreasing probability, after the boundary.
    std::vector<std::pair<double, std::uint32_t>> ordered;
    // Negated, so an ascending sort puts the likeliest unit first; equal ones follow their lattice
    // id. Dropped units get no file id.
    for (std::uint32_t u = 0; u < prob.size(); ++u)
        if (prob[u] > 0) ordered.emplace_back(-prob[u], u);
    std::sort(ordered.begin(), ordered.end());
    std::unordered_map<std::uint32_t, std::uint32_t> id_of;
    // The likeliest unit gets the id just after the boundary, so no unit shares the boundary's id.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        id_of[ordered[i].second] = static_cast<std::uint32_t>(i) + format::kBoundaryUnit + 1;
    // An id wider than kJointBits would spill into its neighbour when `pack` shifts symbols
    // together.
    if (id_of.size() + 2 >= (1u << format::kJointBits)) return std::cerr << "too many units\n", 1;

    std::vector<std::vector<std::uint32_t>> unit_sequences;
    std::size_t unaligned = 0;
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const auto units = best_alignment(pairs[index], lattices, index, prob);
        if (units.empty()) {
            ++unaligned;
            continue;
        }
        std::vector<std::uint32_t> s{format::kBoundaryUnit};
        // The lookup cannot fail: best_alignment skips units of probability zero, and every other
        // unit has an id.
        for (const auto& u : units) s.push_back(id_of.at(u));
        s.push_back(format::kBoundaryUnit);
        unit_sequences.push_back(std::move(s));
    }
    std::cerr << unaligned << " pairs left unaligned\n";
    // The final 2 drops four-unit sequences seen only once. The letter model below asks for three
    // occurrences of a six-letter one.
    const NgramModel joint = build_ngrams(unit_sequences, kJointOrder, format::kJointBits,
                                          static_cast<std::uint32_t>(id_of.size() + 2), 2);

    std::vector<std::vector<std::uint32_t>> letter_sequences;
    for (const auto& w : words) {
        std::vector<std::uint32_t> s{format::kWordStart};
        for (char32_t c : w) s.push_back(letter_symbol(c));
        s.push_back(format::kWordEnd);
        letter_sequences.push_back(std::move(s));
    }
    const NgramModel letters =
        build_ngrams(letter_sequences, kLetterOrder, format::kLetterBits, 130, 3);
    std::cerr << joint.entries.size() << " joint n-grams, " << letters.entries.size()
              << " letter n-grams\n";

    // Units, by Roman text, then likeliest first given that text.
    std::unordered_map<std::string, double> roman_total;
    for (const auto& [unit, id] : id_of) {
        const std::string& key = lattices.names[unit];
        // The total over all units with the same Roman text, the divisor that makes their
        // probabilities conditional on it.
        roman_total[key.substr(key.find('\x1F') + 1)] += prob[unit];
    }
    struct Row {
        std::string roman, bengali;
        double given;
        std::uint32_t id;
    };
    std::vector<Row> rows;
    for (const auto& [unit, id] : id_of) {
        const std::string& key = lattices.names[unit];
        const std::size_t cut = key.find('\x1F');
        const std::string roman = key.substr(cut + 1);
        // Units "k" with probabilities 0.03 and 0.01 get 0.75 and 0.25, whatever the probability
        // of "k" itself.
        rows.push_back({roman, key.substr(0, cut), prob[unit] / roman_total[roman], id});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // Units with the same Roman text end up next to each other, the likeliest at the front.
        return a.roman != b.roman ? a.roman < b.roman : a.given > b.given;
    });

    std::string pool;
    std::vector<format::Unit> units;
    for (const Row& row : rows) {
        // Starts zeroed, so the bytes of `roman` after a short text are 0. The length is stored as
        // well.
        format::Unit u{};
        std::memcpy(u.roman, row.roman.data(), row.roman.size());
        u.roman_size = static_cast<std::uint8_t>(row.roman.size());
        // Taken before the text is appended, so it is where this unit's Bengali begins. The pool
        // has no terminators; offset and size delimit each text.
        u.bengali_offset = static_cast<std::uint32_t>(pool.size());
        u.bengali_size = static_cast<std::uint8_t>(row.bengali.size());
        u.given_roman = quantise(static_cast<float>(std::log(row.given)));
        u.id = row.id;
        pool += row.bengali;
        units.push_back(u);
    }
    const auto joint_slots = hash_table(joint);
    const auto letter_slots = hash_table(letters);

    // Zeroed, which also gives the checksum its starting value.
    format::Header header{};
    std::memcpy(header.magic, format::kMagic, sizeof header.magic);
    header.version = format::kVersion;
    header.header_size = sizeof(format::Header);
    header.unit_count = static_cast<std::uint32_t>(units.size());
    header.joint_order = kJointOrder;
    header.letter_order = kLetterOrder;
    std::string body;
    // Pads first, so each section starts at a multiple of 8 within the body. The offset returned
    // counts from the start of the file, hence the header's size in it.
    auto section = [&](const void* data, std::size_t size) {
        align8(body);
        const std::uint64_t offset = sizeof(format::Header) + body.size();
        body.append(static_cast<const char*>(data), size);
        return offset;
    };
    header.units_offset = section(units.data(), units.size() * sizeof(format::Unit));
    header.bengali_offset = section(pool.data(), pool.size());
    header.bengali_size = pool.size();
    header.joint_keys_offset = section(joint_slots.keys.data(), joint_slots.keys.size() * 8);
    header.joint_values_offset =
        section(joint_slots.values.data(), joint_slots.values.size() * sizeof(format::Value));
    // Counted in slots, free ones included, because a lookup needs the full size for its mask.
    header.joint_capacity = joint_slots.keys.size();
    header.letter_keys_offset = section(letter_slots.keys.data(), letter_slots.keys.size() * 8);
    header.letter_values_offset =
        section(letter_slots.values.data(), letter_slots.values.size() * sizeof(format::Value));
    header.letter_capacity = letter_slots.keys.size();
    // The checksum reads eight bytes at a time, and without this padding its last read would run
    // past the body. It must also come before file_size is taken.
    align8(body);
    header.file_size = sizeof(format::Header) + body.size();
    for (std::size_t i = 0; i < body.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, body.data() + i, 8);
        // A sum of 64-bit words that wraps on overflow. It covers the body only, not the header
        // that holds it.
        header.checksum += word;
    }
    std::string file;
    put(file, header);
    file += body;

    // The new file is built beside the target and renamed over it, so an error found while writing
    // returns before an existing model is touched. The inner block closes the stream before the
    // rename.
    const std::string temporary = out_path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        if (!out) return std::cerr << "train_spelling_model: cannot write " << temporary << "\n", 1;
    }
    if (std::rename(temporary.c_str(), out_path.c_str()) != 0)
        return std::cerr << "train_spelling_model: cannot write " << out_path << "\n", 1;
    std::cerr << "wrote " << out_path << ": " << file.size() << " bytes, " << units.size()
              << " units\n";
    return 0;
}
