// SPDX-License-Identifier: GPL-3.0-or-later
// A text field for controller tests: it keeps a document (committed text,
// then the marked text at the end), records every call the input method
// makes, and answers caret queries from settable rectangles.
#pragma once

#include "app/base/utf8.h"
#include "frontend/input/text_input_client.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kolmira::testing {

class FakeClient : public TextInputClient {
public:
    void setMarkedText(const AttributedText& text, TextRange selection, TextRange replacement) override {
        log.push_back("mark(" + text.text + ")");
        marked = text.text;
        lastMarked = text;
        lastMarkedSelection = selection;
        lastReplacement = replacement;
    }
    void insertText(std::string_view text, TextRange replacement) override {
        log.push_back("insert(" + std::string(text) + ")");
        committed += text;
        marked.clear();
        lastReplacement = replacement;
    }
    TextRange markedRange() const override {
        if (marked.empty()) return {notFound, 0};
        return {utf16Length(committed), utf16Length(marked)};
    }
    TextRange selectedRange() const override {
        return {utf16Length(committed) + utf16Length(marked), 0};
    }
    Rect firstRectForCharacterRange(TextRange range, TextRange*) override {
        ++rectQueries;
        return caretRect ? caretRect(range) : Rect{};
    }
    TextAttributes attributesForCharacterIndex(std::size_t index, Rect* lineRect) override {
        if (lineHeightRect && lineRect) *lineRect = lineHeightRect(index);
        return {};
    }

    // What the application does with a key the input method passed on.
    void applyPassedKey(const std::string& key) {
        if (key == "<BS>") {
            while (!committed.empty() && (committed.back() & 0xC0) == 0x80) committed.pop_back();
            if (!committed.empty()) committed.pop_back();
        } else if (key == "<Space>") {
            committed += ' ';
        } else if (key == "<Return>") {
            committed += '\n';
        } else if (key == "<Tab>") {
            committed += '\t';
        } else if (key.size() == 1 || (key.size() > 1 && key[0] != '<')) {
            committed += key;
        }
    }

    std::string committed;
    std::string marked;
    std::vector<std::string> log;
    std::optional<AttributedText> lastMarked;
    TextRange lastMarkedSelection;
    TextRange lastReplacement;
    int rectQueries = 0;
    std::function<Rect(TextRange)> caretRect;
    std::function<Rect(std::size_t)> lineHeightRect;
};

}  // namespace kolmira::testing
