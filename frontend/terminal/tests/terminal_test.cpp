// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/cell_text.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/screen_renderer.h"
#include "frontend/terminal/terminal_editor.h"

#include "frontend/window/offscreen_window_system.h"

#include <gtest/gtest.h>

namespace kolmira {
namespace {

// "Name", then the modifiers held (S, C, A, M), then the text typed.
std::string describe(const KeyEvent& e) {
    static const char* const names[] = {"char", "Return", "Enter", "Tab", "Space", "BS", "Esc",
                                        "Left", "Right", "Up", "Down", "Home", "End", "Del"};
    std::string d = names[static_cast<int>(e.key)];
    if (e.modifierFlags) {
        d += ":";
        for (auto [flag, letter] : {std::pair{modifier::shift, 'S'}, std::pair{modifier::control, 'C'},
                                    std::pair{modifier::option, 'A'}, std::pair{modifier::command, 'M'}})
            if (e.modifierFlags & flag) d += letter;
    }
    if (e.characters) d += ":" + *e.characters;
    return d;
}

std::string decodeAll(KeyDecoder& decoder, std::string_view bytes) {
    std::string out;
    for (const auto& e : decoder.feed(bytes)) out += "[" + describe(e) + "]";
    return out;
}

TEST(KeyDecoder, TurnsTerminalBytesIntoKeyEvents) {
    struct Case {
        std::string bytes;
        std::string events;
    } cases[] = {
        {"a", "[char:a]"},
        {"A", "[char:S:A]"},
        {"\r", "[Return]"},
        {"\n", "[Return]"},
        {"\x1bOM", "[Enter]"},
        {"\t", "[Tab]"},
        {"\x1b[Z", "[Tab:S]"},
        {" ", "[Space]"},
        {"\x7f", "[BS]"},
        {"\x08", "[BS]"},
        {"\x1b[D\x1b[C\x1b[B\x1b[A", "[Left][Right][Down][Up]"},
        {"\x1bOD", "[Left]"},
        {"\x1b[1;2C", "[Right:S]"},
        {"\x1b[1;5D", "[Left:C]"},
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[3~", "[Home][End][Home][End][Del]"},
        {"\x04", "[char:C:\x04]"},
        {"\x16", "[char:C:\x16]"},
        {"é", "[char:é]"},
        {"\x1b[15~", ""},  // F5: nothing
        {"\x1bx", "[char:A:x]"},  // Alt-x
        // Malformed bytes type U+FFFD, one for each maximal ill-formed stretch.
        {"\xFF" "a", "[char:\uFFFD][char:a]"},
        {"\xE0\xA6x", "[char:\uFFFD][char:x]"},
    };
    for (const auto& c : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(decodeAll(decoder, c.bytes), c.events) << c.bytes;
        EXPECT_FALSE(decoder.escapePending()) << c.bytes;
    }
}

TEST(KeyDecoder, EscapeWaitsForTheRestOfASequence) {
    KeyDecoder decoder;
    EXPECT_EQ(decodeAll(decoder, "ab\x1b"), "[char:a][char:b]");
    EXPECT_TRUE(decoder.escapePending());
    EXPECT_EQ(decodeAll(decoder, "["), "");
    EXPECT_EQ(decodeAll(decoder, "D"), "[Left]");

    // Nothing follows in time: the Escape key.
    EXPECT_EQ(decodeAll(decoder, "\x1b"), "");
    auto flushed = decoder.flushEscape();
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_EQ(flushed[0].key, Key::escape);
    EXPECT_FALSE(decoder.escapePending());

    // A character split across reads.
    EXPECT_EQ(decodeAll(decoder, "\xE0\xA6"), "");
    EXPECT_EQ(decodeAll(decoder, "\x86"), "[char:আ]");
}

// A burst of Escape bytes (a paste, a stuck key) once made the decoder
// recurse once per byte: slow, then a stack overflow, with every other
// Escape lost. Pairs are Escape keys; a last odd one makes the next key Alt.
TEST(KeyDecoder, EscapeBurstsDecodeInPairsWithoutRecursion) {
    const std::string a = "char:a";
    const std::string altA = "char:A:a";
    const std::string escape = "Esc";
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{2000},
                                    std::size_t{2001}, std::size_t{100000}}) {
        SCOPED_TRACE(count);
        KeyDecoder decoder;
        const auto events = decoder.feed(std::string(count, '\x1b') + "a");
        ASSERT_EQ(events.size(), count / 2 + 1);
        for (std::size_t i = 0; i + 1 < events.size(); ++i) ASSERT_EQ(describe(events[i]), escape);
        EXPECT_EQ(describe(events.back()), count % 2 ? altA : a);
        EXPECT_FALSE(decoder.escapePending());
    }

    // Fed a byte at a time, the same keys come out.
    KeyDecoder decoder;
    std::string out;
    for (char c : std::string(5, '\x1b') + "a") out += decodeAll(decoder, std::string_view(&c, 1));
    EXPECT_EQ(out, "[" + escape + "][" + escape + "][" + altA + "]");
}

TEST(KeyDecoder, OverlongOrCutSequencesAreDroppedNotWaitedFor) {
    KeyDecoder decoder;
    // A "sequence" with no final byte in sight is not a key.
    const auto events = decoder.feed("\x1b[" + std::string(100000, '1') + "\x1b[A");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(describe(events.back()), "Up");
    EXPECT_FALSE(decoder.escapePending());

    // A character cut by a byte that can't continue it ends there.
    EXPECT_EQ(decodeAll(decoder, "\xE0" "b"), "[char:\uFFFD][char:b]");
}

TEST(TerminalEditor, MarkedTextSitsAtTheCursorAndRangesCountUtf16) {
    TerminalGeometry geometry{20, 5};
    TerminalEditor editor(&geometry);
    editor.insertText("ab\n😀", replacementNotFound);
    EXPECT_EQ(editor.markedRange().location, notFound);
    EXPECT_EQ(editor.selectedRange(), (TextRange{5, 0}));  // the emoji is two units
    editor.setMarkedText({"আমি", {}}, {3, 0}, replacementNotFound);
    EXPECT_EQ(editor.markedRange(), (TextRange{5, 3}));
    EXPECT_EQ(editor.selectedRange(), (TextRange{8, 0}));
    // Row 1 from the top: "😀" is two cells, the word follows.
    Rect end = editor.firstRectForCharacterRange({8, 0}, nullptr);
    EXPECT_EQ(end, (Rect{(2 + 3) * 7.0, (5 - 1 - 1) * 16.0, 0, 16}));
    editor.insertText("আমি", replacementNotFound);
    EXPECT_EQ(editor.text(), "ab\n😀আমি");
    EXPECT_EQ(editor.markedText(), "");
}

TEST(TerminalEditor, PassedKeysEditLikeAnEditor) {
    TerminalGeometry geometry{20, 5};
    TerminalEditor editor(&geometry);
    for (const KeyEvent& e : {KeyEvent::character("x"), KeyEvent::named(Key::space),
                              KeyEvent::character("é"), KeyEvent::named(Key::returnKey),
                              KeyEvent::character("y"), KeyEvent::named(Key::left),
                              KeyEvent::named(Key::backspace), KeyEvent::named(Key::up),
                              KeyEvent::character("\x05", modifier::control), KeyEvent::character("!"),
                              KeyEvent::character("v", modifier::command)})
        editor.applyPassedKey(e);
    EXPECT_EQ(editor.text(), "x éy!");
    for (const KeyEvent& e : {KeyEvent::named(Key::home), KeyEvent::named(Key::forwardDelete),
                              KeyEvent::named(Key::end), KeyEvent::character("?")})
        editor.applyPassedKey(e);
    EXPECT_EQ(editor.text(), " éy!?");
}

TEST(TerminalEditor, LongTextWrapsAndScrollsToKeepTheCaretVisible) {
    TerminalGeometry geometry{10, 4};  // three text rows
    TerminalEditor editor(&geometry);
    editor.insertText(std::string(45, 'a'), replacementNotFound);
    EXPECT_EQ(editor.layout().back().row, 4);
    EXPECT_EQ(editor.scrollTop(), 2);
    EXPECT_EQ(caretCell(editor), std::make_pair(5, 2));
}

TEST(TerminalEditor, LinesWrapBetweenLettersWithTheirSigns) {
    // "ab" and then কি (KA, the spacing sign I) at the end of a row three
    // cells wide: the letter goes to the next row with its sign.
    TerminalGeometry geometry{3, 4};
    TerminalEditor editor(&geometry);
    editor.insertText("ab\u0995\u09BF", replacementNotFound);
    const auto positions = editor.layout();
    ASSERT_EQ(cellWidth(U'\u09BF'), 1);  // what makes it wrap at all
    EXPECT_EQ(positions[2].row, 1);
    EXPECT_EQ(positions[2].column, 0);
    EXPECT_EQ(positions[3].row, 1);
    EXPECT_EQ(positions[3].column, 1);
    // Clusters that fit stay where they are; a zero-width sign joins its letter.
    editor.insertText("\n\u0995\u09C1\u0995", replacementNotFound);
    const auto next = editor.layout();
    EXPECT_EQ(next[5].column, 0);
    EXPECT_EQ(next[6].column, 1);
    EXPECT_EQ(next[7].column, 1);
}

TEST(TerminalEditor, AResizeToSmallAndBackShowsTheEarlierLinesAgain) {
    TerminalGeometry geometry{40, 12};
    TerminalEditor editor(&geometry);
    editor.insertText("one\ntwo\nthree\nfour", replacementNotFound);
    geometry = {20, 3};  // two text rows: only the last lines fit
    editor.keepCaretVisible();
    EXPECT_EQ(renderScreen(editor, nullptr, geometry, "").rowText(0), "three");
    geometry = {120, 30};
    editor.keepCaretVisible();
    ScreenGrid grid = renderScreen(editor, nullptr, geometry, "");
    EXPECT_EQ(grid.rowText(0), "one");
    EXPECT_EQ(grid.rowText(3), "four");
    EXPECT_EQ(caretCell(editor), std::make_pair(4, 3));
}

class BarPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        windows = std::make_shared<OffscreenWindowSystem>(std::vector<Screen>{geometry.screen()},
                                                          std::make_shared<CellTextMeasurer>());
    }

    // Shows three candidates for a caret on `row` at `column`.
    std::optional<BarPlacement> showAt(int column, int row, CandidateOrientation orientation) {
        auto source = std::make_shared<FixedCandidateOrientation>(orientation);
        panel = std::make_unique<CandidatePanel>(windows, source);
        editor = std::make_unique<TerminalEditor>(&geometry);
        std::string text;
        for (int r = 0; r < row; ++r) text += "\n";
        text += std::string(static_cast<std::size_t>(column), ' ');
        editor->insertText(text, replacementNotFound);
        panel->show({"আমি", "আমই", "ami"}, "", 1, editor->caretRect());
        return placeCandidateBar(*panel, *editor, geometry);
    }

    TerminalGeometry geometry{60, 20};
    std::shared_ptr<OffscreenWindowSystem> windows;
    std::unique_ptr<CandidatePanel> panel;
    std::unique_ptr<TerminalEditor> editor;
};

TEST_F(BarPlacementTest, BarSitsUnderTheCaretAndFlipsAboveNearTheBottom) {
    auto top = showAt(4, 2, CandidateOrientation::horizontal);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->row, 3);
    EXPECT_EQ(top->column, 4);
    EXPECT_EQ(top->height, 1);

    auto bottom = showAt(4, 18, CandidateOrientation::horizontal);  // the last text row
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->row, 17);

    auto vertical = showAt(4, 18, CandidateOrientation::vertical);
    ASSERT_TRUE(vertical);
    EXPECT_EQ(vertical->height, 3);
    EXPECT_EQ(vertical->row, 15);

    // Near the right edge the bar is pushed left to stay on screen.
    auto right = showAt(58, 2, CandidateOrientation::horizontal);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->column + right->width, geometry.columns);
}

TEST_F(BarPlacementTest, TheScreenShowsNumbersAndTheHighlightedCandidate) {
    showAt(0, 0, CandidateOrientation::horizontal);
    editor->setMarkedText({"আমই", {}}, {3, 0}, replacementNotFound);
    panel->show({"আমি", "আমই", "ami"}, "", 1, editor->caretRect());
    ScreenGrid grid = renderScreen(*editor, panel.get(), geometry, " status");
    EXPECT_EQ(grid.rowText(0), "আমই");
    EXPECT_EQ(grid.at(0, 0).style, cellStyle::marked);
    EXPECT_EQ(grid.rowText(1).substr(0, 3), std::string(3, ' '));
    EXPECT_NE(grid.rowText(1).find("1 আমি  2 আমই  3 ami"), std::string::npos) << grid.rowText(1);
    EXPECT_EQ(grid.rowText(19), " status");
    // The highlighted candidate is drawn in the selection style.
    int col = 0;
    while (col < geometry.columns && grid.at(col, 1).style != cellStyle::selected) ++col;
    ASSERT_LT(col, geometry.columns);
    EXPECT_EQ(grid.at(col, 1).glyph, "আ");
}

TEST_F(BarPlacementTest, ControlCharactersAreShownEscapedNeverSentToTheTerminal) {
    showAt(0, 0, CandidateOrientation::horizontal);
    editor->insertText("a\x07", replacementNotFound);  // from a user's autocorrect file, say
    panel->show({"\x1b[2J", "ক"}, "", 0, editor->caretRect());
    ScreenGrid grid = renderScreen(*editor, panel.get(), geometry, "");
    const std::string sent = grid.toTerminal(0, 0);
    EXPECT_EQ(sent.find('\x07'), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
    std::string shown;
    for (int row = 0; row < geometry.rows; ++row) shown += grid.rowText(row) + "\n";
    // Drawn as their pictures, one cell each: BEL as U+2407, ESC as U+241B.
    EXPECT_NE(shown.find("a\u2407"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\u241b[2J"), std::string::npos) << shown;
}

TEST_F(BarPlacementTest, BothOrientationsShowThePagePosition) {
    const std::vector<std::string> twelve{"ক", "খ", "গ", "ঘ", "ঙ", "চ", "ছ", "জ", "ঝ", "ঞ", "ট", "ঠ"};
    for (auto orientation : {CandidateOrientation::horizontal, CandidateOrientation::vertical}) {
        showAt(0, 0, orientation);
        panel->show(twelve, "", 0, editor->caretRect());
        ASSERT_EQ(panel->pageCount(), 2);
        auto shows = [&](const std::string& position) {
            ScreenGrid grid = renderScreen(*editor, panel.get(), geometry, "");
            for (int row = 1; row < geometry.rows; ++row)
                if (grid.rowText(row).find(position) != std::string::npos) return true;
            return false;
        };
        EXPECT_TRUE(shows("1 / 2")) << static_cast<int>(orientation);
        panel->stepPage(1);
        EXPECT_TRUE(shows("2 / 2")) << static_cast<int>(orientation);
    }
}

}  // namespace
}  // namespace kolmira
