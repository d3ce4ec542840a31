// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/search/fst_builder.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace zorel::fst {

namespace {

// Incremental construction of a minimal acyclic automaton from sorted input
// (Daciuk, Mihov, Watson, Watson 2000): the path of the previous key is
// minimised as soon as the next key leaves it.
class Builder {
public:
    // State 0 is the root; add, finish and pack rely on that index.
    Builder() { states_.emplace_back(); }

    // Keys must arrive in unsigned byte order. Only the last arc of each state is compared with
    // the new key, because in sorted input an earlier arc can no longer be shared.
    void add(const std::string& key) {
        std::size_t state = 0;
        std::size_t i = 0;
        while (i < key.size()) {
            auto& arcs = states_[state].arcs;
            if (arcs.empty() || arcs.back().first != static_cast<uint8_t>(key[i])) break;
            state = arcs.back().second;
            ++i;
        }
        // The common prefix ends here, so the old branch below this state cannot grow any more and
        // is minimised before a new arc is appended. After "abc", adding "abd" stops at the state
        // for "ab" and registers the state behind "c".
        if (!states_[state].arcs.empty()) replace_or_register(state);
        for (; i < key.size(); ++i) {
            states_.emplace_back();
            std::size_t next = states_.size() - 1;
            states_[state].arcs.emplace_back(static_cast<uint8_t>(key[i]), next);
            state = next;
        }
        states_[state].final = true;
    }

    std::vector<uint32_t> finish() {
        if (!states_[0].arcs.empty()) replace_or_register(0);
        return pack();
    }

private:
    struct State {
        bool final = false;
        std::vector<std::pair<uint8_t, std::size_t>> arcs;
    };

    // Two states with equal signatures accept the same endings and can be merged. Comparing
    // targets by index is enough because children are registered before their parents, so equal
    // endings already share one index.
    std::string signature(const State& s) const {
        std::string sig(1, s.final ? '\1' : '\0');
        for (auto [label, target] : s.arcs) {
            sig.push_back(static_cast<char>(label));
            sig.append(reinterpret_cast<const char*>(&target), sizeof target);
        }
        return sig;
    }

    // Follows the last arcs down to the deepest state and works back up, so the recursion goes no
    // deeper than the longest key. The state passed in must have at least one arc.
    void replace_or_register(std::size_t state) {
        std::size_t child = states_[state].arcs.back().second;
        if (!states_[child].arcs.empty()) replace_or_register(child);
        auto [it, inserted] = register_.try_emplace(signature(states_[child]), child);
        if (!inserted) {
            states_[state].arcs.back().second = it->second;
            states_[child] = State{};  // unreachable from now on
        }
    }

    std::vector<uint32_t> pack() const {
        // The two header elements push the first arc to index 2, which leaves 0 free to mean "no
        // arc".
        std::vector<uint32_t> out{0, states_[0].final ? 1u : 0u};
        std::vector<uint32_t> first_arc(states_.size(), 0);
        std::vector<bool> placed(states_.size(), false);
        // Breadth-first placement; arcs are patched once their targets are placed.
        std::vector<std::size_t> queue{0};
        placed[0] = true;
        for (std::size_t q = 0; q < queue.size(); ++q) {
            std::size_t s = queue[q];
            if (states_[s].arcs.empty()) continue;
            first_arc[s] = static_cast<uint32_t>(out.size());
            for (auto [label, target] : states_[s].arcs) {
                out.push_back(label);
                if (!placed[target]) {
                    placed[target] = true;
                    queue.push_back(target);
                }
            }
            out.back() |= 1u << 8;
        }
        // An arc has 22 bits for the index of its target's first arc; a larger array would lose
        // the high bits in the shift below.
        if (out.size() >= (1u << 22)) throw std::length_error("automaton too large");
        for (std::size_t s : queue) {
            if (states_[s].arcs.empty()) continue;
            uint32_t i = first_arc[s];
            for (auto [label, target] : states_[s].arcs) {
                // For the single key "a" the root's arc is label 0x61, last 0x100, final 0x200 and
                // target index 0, so the array is 2, 0, 0x361.
                out[i] |= (states_[target].final ? 1u << 9 : 0u) | (first_arc[target] << 10);
                ++i;
            }
        }
        out[0] = first_arc[0];
        return out;
    }

    std::vector<State> states_;
    std::unordered_map<std::string, std::size_t> register_;
};

}  // namespace

std::vector<uint32_t> build_automaton(std::vector<std::string> keys) {
    // The order must be that of the uint8_t labels whatever the signedness of char: add depends on
    // it, and Automaton::step gives up at the first label above the one it wants.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    Builder builder;
    for (const auto& key : keys) builder.add(key);
    return builder.finish();
}

}  // namespace zorel::fst
