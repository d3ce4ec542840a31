// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/controller/kolmira_input_controller.h"
#include "frontend/controller/tests/fake_client.h"

#include "frontend/window/deterministic_text_measurer.h"
#include "frontend/window/offscreen_window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kolmira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeClient;

// Private settings, data and a loop of our own for the whole binary: the
// settings are opened once per process.
class PrivateHomes : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/kolmira-controller-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setMainQueue(&loop());
    }
    void TearDown() override { fs::remove_all(root); }
    static PollMainQueue& loop() {
        static auto* queue = new PollMainQueue;
        return *queue;
    }
    static inline fs::path root;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrivateHomes);

const Screen mainScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};

// One key of a test sequence: "a", "<Space>", "<S-Tab>", "<C-v>", ...
KeyEvent eventFor(const std::string& key) {
    if (key == "<Space>") return KeyEvent::named(Key::space);
    if (key == "<Return>") return KeyEvent::named(Key::returnKey);
    if (key == "<Enter>") return KeyEvent::named(Key::keypadEnter);
    if (key == "<Tab>") return KeyEvent::named(Key::tab);
    if (key == "<S-Tab>") return KeyEvent::named(Key::tab, modifier::shift);
    if (key == "<BS>") return KeyEvent::named(Key::backspace);
    if (key == "<Esc>") return KeyEvent::named(Key::escape);
    if (key == "<Left>") return KeyEvent::named(Key::left);
    if (key == "<Right>") return KeyEvent::named(Key::right);
    if (key == "<Up>") return KeyEvent::named(Key::up);
    if (key == "<Down>") return KeyEvent::named(Key::down);
    if (key == "<Home>") return KeyEvent::named(Key::home);
    if (key == "<Del>") return KeyEvent::named(Key::forwardDelete);
    if (key == "<C-v>") return KeyEvent::character("\x16", modifier::control);
    if (key == "<M-v>") return KeyEvent::character("v", modifier::command);
    bool upper = key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z';
    return KeyEvent::character(key, upper ? modifier::shift : 0);
}

std::vector<std::string> splitKeys(const std::string& keys) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t length = 1;
        if (keys[i] == '<' && keys.find('>', i) != std::string::npos)
            length = keys.find('>', i) - i + 1;
        else if (static_cast<unsigned char>(keys[i]) >= 0x80)
            while (i + length < keys.size() && (keys[i + length] & 0xC0) == 0x80) ++length;
        out.push_back(keys.substr(i, length));
        i += length;
    }
    return out;
}

// A server with one text field; keys the input method passes on are
// applied by the field as an editor would.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        KolmiraSettings::defaults().remove(KolmiraSettings::phoneticOnlyModeKey);
        KolmiraSettings::defaults().remove(KolmiraSettings::spellingModelKey);
        // These cases follow the scheme's own order of candidates.
        KolmiraSettings::defaults().set(KolmiraSettings::casualTypingKey, false);
        drain();
    }
    void TearDown() override {
        server.reset();
        KolmiraSettings::defaults().remove(KolmiraSettings::phoneticOnlyModeKey);
        KolmiraSettings::defaults().remove(KolmiraSettings::casualTypingKey);
        KolmiraSettings::defaults().remove(KolmiraSettings::spellingModelKey);
    }

    // Lets pending settings notifications reach the controllers.
    static void drain() {
        while (PrivateHomes::loop().runOnce(30ms)) {}
    }

    // Each test starts with no remembered choices of its own.
    std::string freshUserDir() {
        fs::path dir = PrivateHomes::root / ("user-" + std::to_string(++userDirs));
        fs::create_directories(dir);
        return dir.string();
    }

    // The default measurer fits a whole list of short words on one page.
    void start(bool phoneticOnly = false, double advancePerPoint = 0.1) {
        if (phoneticOnly)
            KolmiraSettings::defaults().set(KolmiraSettings::phoneticOnlyModeKey, true);
        measurer = std::make_shared<DeterministicTextMeasurer>(advancePerPoint);
        windows =
            std::make_shared<OffscreenWindowSystem>(std::vector<Screen>{mainScreen}, measurer);
        windows->setPointerLocation({300, 400});
        userDir = freshUserDir();
        ControllerEnvironment env{windows, std::make_shared<FixedCandidateOrientation>(), userDir};
        env.commitTypedKeyWithWord = commitTypedKeyWithWord;
        server = std::make_unique<InputServer>("org.kolmira.inputmethod.Kolmira_Connection",
                                               KolmiraInputController::factory(env));
        controller = static_cast<KolmiraInputController*>(&server->connect(client));
        controller->activateServer(&client);
        client.caretRect = [](TextRange r) { return Rect{100 + 8.0 * r.location, 500, 1, 18}; };
    }

    // Types the keys; returns the keys passed on to the client, joined.
    std::string type(const std::string& keys, FakeClient* target = nullptr) {
        FakeClient& field = target ? *target : client;
        auto* c = target ? static_cast<KolmiraInputController*>(server->controllerFor(*target))
                         : controller;
        std::string passed;
        for (const auto& key : splitKeys(keys)) {
            KeyEvent event = eventFor(key);
            if (!c->handleEvent(&event, &field)) {
                passed += key;
                field.applyPassedKey(key);
            }
        }
        return passed;
    }

    std::vector<std::string> shown() { return controller->candidates(&client); }
    // The first candidate for `keys`, which Escape then drops.
    std::string firstFor(const std::string& keys) {
        type(keys);
        const auto list = shown();
        type("<Esc>");
        return list.empty() ? std::string() : list.front();
    }
    const CandidateModel& panelModel() const { return controller->candidatePanel()->model(); }
    bool panelVisible() const {
        return controller->candidatePanel() && controller->candidatePanel()->isVisible();
    }

    bool commitTypedKeyWithWord = false;
    FakeClient client;
    std::shared_ptr<DeterministicTextMeasurer> measurer;
    std::shared_ptr<OffscreenWindowSystem> windows;
    std::unique_ptr<InputServer> server;
    KolmiraInputController* controller = nullptr;
    std::string userDir;
    static inline int userDirs = 0;
};

struct KeyCase {
    const char* keys;
    bool phoneticOnly;
    const char* committed;
    const char* passed;
    bool composingAfter;
};

// Test names show the keys typed, not the bytes of the case.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.keys << (c.phoneticOnly ? " (phonetic only)" : "");
}

class KeySequence : public ControllerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeySequence, CommitsAndPassesKeysAsAnEditorExpects) {
    const KeyCase& c = GetParam();
    start(c.phoneticOnly);
    EXPECT_EQ(type(c.keys), c.passed);
    EXPECT_EQ(client.committed, c.committed);
    EXPECT_EQ(controller->composing(), c.composingAfter);
    if (!c.composingAfter) {
        EXPECT_EQ(client.marked, "");
        EXPECT_FALSE(panelVisible());
    }
    for (const auto& entry : client.log)
        EXPECT_TRUE(entry.rfind("mark(", 0) == 0 || entry.rfind("insert(", 0) == 0);
    if (!client.log.empty()) {
        EXPECT_EQ(client.lastReplacement, replacementNotFound);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controller, KeySequence,
    ::testing::Values(
        // Digits while idle become Bengali digits.
        KeyCase{"1", false, "১", "", false}, KeyCase{"0", false, "০", "", false},
        KeyCase{"2026", false, "২০২৬", "", false},
        // Space commits and still reaches the client; Return and Enter do not.
        KeyCase{"ami<Space>", false, "আমি ", "<Space>", false},
        KeyCase{"ami<Return>", false, "আমি", "", false},
        KeyCase{"ami<Enter>", false, "আমি", "", false},
        KeyCase{"<Space><Return><Tab><BS><Esc><Left><Down>", false, " \n",
                "<Space><Return><Tab><BS><Esc><Left><Down>", false},
        // Shortcuts commit first and then reach the client.
        KeyCase{"ami<C-v>", false, "আমি", "<C-v>", false},
        KeyCase{"ami<M-v>", false, "আমি", "<M-v>", false},
        // Delete edits the word; on a one-letter word it empties it; the next goes to the client.
        KeyCase{"amii<BS><Space>", false, "আমি ", "<Space>", false},
        KeyCase{"a<BS>", false, "", "", false},
        KeyCase{"ami<Space>a<BS><BS>", false, "আমি", "<Space><BS>", false},
        // Escape discards the word; the next Delete goes to the client.
        KeyCase{"ami<Space>tumi<Esc><BS>", false, "আমি", "<Space><BS>", false},
        // A character without an engine key commits the word and reaches the client;
        // so do the editing keys the engine has no use for.
        KeyCase{"amié", false, "আমিé", "é", false},
        KeyCase{"ami<Home>tumi<Del>", false, "আমিতুমি", "<Home><Del>", false},
        KeyCase{"<Home><Del>", false, "", "<Home><Del>", false},
        // Punctuation stays with the word.
        KeyCase{"ami.", false, "", "", true},
        // A single lonely word: digits, arrows and Tab commit it first.
        KeyCase{"ami5", true, "আমি৫", "", false},
        KeyCase{"ami<Left>", true, "আমি", "<Left>", false},
        KeyCase{"ami<Down>", true, "আমি", "<Down>", false},
        KeyCase{"ami<Tab>", true, "আমি\t", "<Tab>", false},
        KeyCase{"ami<Space>tumi<Return>", true, "আমি তুমি", "<Space>", false},
        KeyCase{"ami<Esc>", true, "", "", false}));

// For clients that may apply a passed key after later commits, a key that
// ends the word and types text goes with the word, in one commit.
TEST_F(ControllerTest, KeysTypingTextAfterTheWordAreCommittedWithIt) {
    struct Case {
        const char* keys;
        bool phoneticOnly;
        const char* committed;
        const char* passed;
        std::vector<std::string> inserts;
    };
    const Case cases[] = {
        {"ami<Space>tumi<Space>", false, "আমি তুমি ", "", {"আমি ", "তুমি "}},
        {"ami.<Space>", false, "আমি। ", "", {"আমি। "}},
        {"amié", false, "আমিé", "", {"আমিé"}},
        // A function key's private character types nothing: it is passed on.
        {"ami\uF704", false, "আমি\uF704", "\uF704", {"আমি"}},
        {"ami<Space>", true, "আমি ", "", {"আমি "}},
        // Nothing to commit: the key stays the application's.
        {"<Space>ami<Space><Space>", false, " আমি  ", "<Space><Space>", {"আমি "}},
        // Keys that may type nothing keep doing what they do there.
        {"ami<Return>", false, "আমি", "", {"আমি"}},
        {"ami<Tab>", true, "আমি\t", "<Tab>", {"আমি"}},
        {"ami<Left>", true, "আমি", "<Left>", {"আমি"}},
        {"ami<C-v>", false, "আমি", "<C-v>", {"আমি"}},
        {"ami<Home>", false, "আমি", "<Home>", {"আমি"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        client = FakeClient{};
        commitTypedKeyWithWord = true;
        start(c.phoneticOnly);
        EXPECT_EQ(type(c.keys), c.passed);
        EXPECT_EQ(client.committed, c.committed);
        std::vector<std::string> inserts;
        for (const auto& entry : client.log)
            if (entry.rfind("insert(", 0) == 0)
                inserts.push_back(entry.substr(7, entry.size() - 8));
        EXPECT_EQ(inserts, c.inserts);
        EXPECT_FALSE(controller->composing());
        server.reset();
        KolmiraSettings::defaults().remove(KolmiraSettings::phoneticOnlyModeKey);
    }
}

TEST_F(ControllerTest, KeysFromElsewhereAreNotTouched) {
    start();
    KeyEvent up = KeyEvent::character("a");
    up.type = EventType::keyUp;
    EXPECT_FALSE(controller->handleEvent(&up, &client));
    EXPECT_FALSE(controller->handleEvent(nullptr, &client));
    Client notATextField;
    KeyEvent a = KeyEvent::character("a");
    EXPECT_FALSE(controller->handleEvent(&a, &notATextField));
    KeyEvent nothing = KeyEvent::named(Key::character);
    EXPECT_FALSE(controller->handleEvent(&nothing, &client));
    EXPECT_TRUE(client.log.empty());
    EXPECT_FALSE(controller->composing());
}

TEST_F(ControllerTest, MarkedTextIsTheHighlightedPreEditUnderlinedWithTheCaretAtItsEnd) {
    start();
    type("ami");
    ASSERT_TRUE(client.lastMarked);
    EXPECT_EQ(client.lastMarked->text, "আমি");
    EXPECT_EQ(client.lastMarked->attributes.underlineStyle, 1);
    EXPECT_EQ(client.lastMarked->attributes.font.size, systemFontSize);
    EXPECT_EQ(client.lastMarkedSelection, (TextRange{3, 0}));
    EXPECT_EQ(client.lastReplacement, replacementNotFound);
    ASSERT_TRUE(panelVisible());
    EXPECT_EQ(panelModel().candidates(), shown());
    EXPECT_EQ(shown().front(), "আমি");
}

TEST_F(ControllerTest, TabAndShiftTabWrapAroundTheList) {
    start();
    type("ami");
    auto list = shown();
    ASSERT_GE(list.size(), 2u);
    type("<S-Tab>");
    EXPECT_EQ(controller->selectedIndex(), list.size() - 1);
    EXPECT_EQ(panelModel().selectedIndex(), static_cast<int>(list.size() - 1));
    EXPECT_EQ(client.marked, list.back());  // the typed text's pre-edit is itself
    type("<Tab>");
    EXPECT_EQ(controller->selectedIndex(), 0u);
    EXPECT_EQ(client.marked, list.front());
    type("<Right><Left><Right>");
    EXPECT_EQ(controller->selectedIndex(), 1u);
    type("<Return>");
    EXPECT_EQ(client.committed, list[1]);
}

TEST_F(ControllerTest, DigitsChooseAmongTheVisibleCandidatesOnly) {
    start();
    type("ami");
    auto list = shown();
    ASSERT_GE(list.size(), 2u);
    ASSERT_EQ(controller->candidatePanel()->pageCount(), 1);
    EXPECT_EQ(type("2"), "");
    EXPECT_EQ(client.committed, list[1]);
    EXPECT_FALSE(controller->composing());
}

TEST_F(ControllerTest, ADigitBeyondTheVisiblePageIsAnOrdinaryKey) {
    start(false, /*advancePerPoint=*/40);  // every candidate fills a page on its own
    type("ami");
    ASSERT_GE(shown().size(), 2u);
    EXPECT_EQ(type("2"), "");
    EXPECT_TRUE(controller->composing());
    EXPECT_EQ(client.committed, "");
    EXPECT_EQ(client.marked.substr(0, 3), "আ");  // still the word, now "ami2"
}

TEST_F(ControllerTest, ArrowsTurnPagesWhenThereAreSeveralAndDigitsCountFromThePageStart) {
    start(false, /*advancePerPoint=*/40);  // every candidate fills a page on its own
    type("ami");
    auto list = shown();
    ASSERT_GE(list.size(), 2u);
    ASSERT_EQ(controller->candidatePanel()->pageCount(), static_cast<int>(list.size()));
    type("<Down>");
    EXPECT_EQ(controller->candidatePanel()->currentPage(), 1);
    EXPECT_EQ(controller->selectedIndex(), 1u);
    EXPECT_EQ(client.marked, list[1]);
    for (std::size_t i = 2; i < list.size(); ++i) type("<Down>");
    EXPECT_EQ(controller->candidatePanel()->currentPage(), static_cast<int>(list.size() - 1));
    type("<Up>");
    EXPECT_EQ(controller->selectedIndex(), list.size() - 2);
    EXPECT_EQ(type("1"), "");
    EXPECT_EQ(client.committed, list[list.size() - 2]);
}

// On the last page Down, and on the first Up, cannot turn the page: they
// step one candidate, so every candidate can be reached by the arrows.
TEST_F(ControllerTest, ArrowsStepOneCandidateWhereThePageCannotTurn) {
    // A word whose list has two pages, the last with two candidates at least
    // (wider letters put fewer candidates on a page).
    std::vector<std::string> list;
    std::size_t secondPage = 0;
    auto twoPages = [&] {
        return controller->candidatePanel()->pageCount() == 2 && list.size() >= secondPage + 2;
    };
    for (double advance : {0.1, 0.2, 0.3, 0.5, 0.8}) {
        start(false, advance);
        for (const char* word : {"kor", "ami", "ko", "ba"}) {
            type("<Esc>");
            type(word);
            list = shown();
            secondPage =
                static_cast<std::size_t>(controller->candidatePanel()->visiblePageRange().upper);
            if (twoPages()) break;
        }
        if (twoPages()) break;
    }
    ASSERT_EQ(controller->candidatePanel()->pageCount(), 2);
    ASSERT_GE(list.size(), secondPage + 2);

    type("<Down>");
    EXPECT_EQ(controller->selectedIndex(), secondPage);
    for (std::size_t i = secondPage + 1; i < list.size(); ++i) {
        type("<Down>");
        EXPECT_EQ(controller->selectedIndex(), i);
        EXPECT_EQ(client.marked, list[i]);
        EXPECT_EQ(panelModel().selectedIndex(), static_cast<int>(i));
    }
    type("<Up>");  // back to the first page, its first candidate
    EXPECT_EQ(controller->candidatePanel()->currentPage(), 0);
    EXPECT_EQ(controller->selectedIndex(), 0u);
    type("<Right><Right><Up>");
    EXPECT_EQ(controller->selectedIndex(), 1u);
    EXPECT_EQ(controller->candidatePanel()->currentPage(), 0);
    type("<Space>");
    EXPECT_EQ(client.committed, list[1] + " ");
}

TEST_F(ControllerTest, DownArrowOnASinglePageMovesTheHighlight) {
    start();
    type("ami");
    ASSERT_EQ(controller->candidatePanel()->pageCount(), 1);
    type("<Down>");
    EXPECT_EQ(controller->selectedIndex(), 1u);
    type("<Up><Up>");
    EXPECT_EQ(controller->selectedIndex(), shown().size() - 1);
}

TEST_F(ControllerTest, PanelClicksCommitOrTurnThroughTheController) {
    start();
    type("ami");
    auto list = shown();
    controller->candidatePanel()->onPageStep(1);
    EXPECT_EQ(controller->selectedIndex(), 1u);  // a single page: one candidate on
    controller->candidatePanel()->onCandidateSelected(static_cast<int>(list.size()) + 5);
    EXPECT_EQ(client.committed, list.back());  // beyond the list: the last one
    EXPECT_FALSE(panelVisible());
}

TEST_F(ControllerTest, TheEngineRemembersAChoiceAndTheNextTimeHighlightsIt) {
    start();
    type("ami");
    auto list = shown();
    ASSERT_GE(list.size(), 2u);
    type("<Tab><Space>");
    EXPECT_EQ(client.committed, list[1] + " ");
    type("am");
    client.log.clear();
    type("i");
    // The word shown is the remembered one from the start, not the first
    // candidate replaced a moment later.
    EXPECT_EQ(client.log, std::vector<std::string>{"mark(" + list[1] + ")"});
    EXPECT_EQ(controller->selectedIndex(), 1u);
    EXPECT_EQ(panelModel().selectedIndex(), 1);
    EXPECT_EQ(client.marked, list[1]);
}

TEST_F(ControllerTest, CasualTypingFollowsTheSettingLiveAndPutsTheRememberedChoiceFirst) {
    start();  // casual typing off
    type("kmn");
    const auto plain = shown();
    type("<Esc>");
    KolmiraSettings::setCasualTyping(true);
    drain();
    type("kmn");
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().front(), "কেমন");
    EXPECT_TRUE(plain.empty() || plain.front() != "কেমন");
    type("<Esc>");

    type("ami");
    const auto list = shown();
    ASSERT_GE(list.size(), 2u);
    type("<Tab><Space>");
    type("ami");
    EXPECT_EQ(shown().front(), list[1]);
    EXPECT_EQ(controller->selectedIndex(), 0u);
}

TEST_F(ControllerTest, TheWordBeforeCountsUntilTheCaretMovesOrTheFocusChanges) {
    KolmiraSettings::defaults().set(KolmiraSettings::casualTypingKey, true);
    start();
    // On its own "thake" reads থাকে; after কাছ ("near", কাছ থেকে "from")
    // the text's pairs make it থেকে.
    EXPECT_EQ(firstFor("thake"), "থাকে");
    type("kach<Space>");
    EXPECT_EQ(firstFor("thake"), "থেকে");
    type("<Left>");  // the caret moved: what stands before it is unknown
    EXPECT_EQ(firstFor("thake"), "থাকে");
    type("kach<Space>");
    controller->deactivateServer(&client);
    controller->activateServer(&client);
    EXPECT_EQ(firstFor("thake"), "থাকে");
}

TEST_F(ControllerTest, TheSpellingModelFollowsItsSettingLive) {
    KolmiraSettings::defaults().set(KolmiraSettings::casualTypingKey, true);
    start();
    // The model reads the letters as typed; the hand-set costs and the
    // word counts prefer the commoner word.
    EXPECT_EQ(firstFor("thake"), "থাকে");
    KolmiraSettings::setSpellingModel(false);
    drain();
    EXPECT_EQ(firstFor("thake"), "থেকে");
}

TEST(ControllerEnvironment, TheSpellingModelIsTheGivenFileThenTheVariableThenTheInstalledOne) {
    const char* fromTests = std::getenv("KOLMIRA_SPELLING_MODEL");
    const std::string saved = fromTests ? fromTests : "";
    ControllerEnvironment given;
    given.spellingModelFile = "/given/spelling.model";
    ::setenv("KOLMIRA_SPELLING_MODEL", "/variable/spelling.model", 1);
    EXPECT_EQ(KolmiraInputController::spellingModelFileFor(given), "/given/spelling.model");
    EXPECT_EQ(KolmiraInputController::spellingModelFileFor({}), "/variable/spelling.model");
    ::setenv("KOLMIRA_SPELLING_MODEL", "", 1);
    EXPECT_EQ(KolmiraInputController::spellingModelFileFor({}),
              KOLMIRA_SPELLING_MODEL_INSTALL_FILE);
    if (fromTests) ::setenv("KOLMIRA_SPELLING_MODEL", saved.c_str(), 1);
}

TEST_F(ControllerTest, CaretFallsBackToLineRectanglesThenTheLastGoodOneThenThePointer) {
    start();
    // A field that reports nothing usable: the pointer, 20 tall, top at the pointer.
    client.caretRect = [](TextRange) { return Rect{}; };
    type("a");
    EXPECT_EQ(controller->candidatePanel()->window()->frame().x, 300);
    EXPECT_EQ(controller->lastKnownCursorRect(), (Rect{300, 380, 0, 20}));
    type("<Esc>");

    // A line-height rectangle is taken when the range rectangles fail.
    client.lineHeightRect = [](std::size_t) { return Rect{50, 600, 0, 17}; };
    type("a");
    EXPECT_EQ(controller->lastKnownCursorRect(), (Rect{50, 600, 0, 17}));
    type("<Esc>");

    // A rectangle on no screen is refused; the last good one is used.
    client.lineHeightRect = nullptr;
    client.caretRect = [](TextRange) { return Rect{5000, 500, 1, 18}; };
    windows->setPointerLocation({700, 700});
    type("a");
    EXPECT_EQ(controller->lastKnownCursorRect(), (Rect{50, 600, 0, 17}));
    type("<Esc>");

    // A good caret is taken at once and remembered.
    client.caretRect = [](TextRange r) {
        return Rect{120.0 + static_cast<double>(r.location), 300, 2, 18};
    };
    type("ami");
    EXPECT_EQ(controller->lastKnownCursorRect().y, 300);
}

TEST_F(ControllerTest, ASettingsChangeKeepsTheWordBeingComposedInEveryController) {
    start();
    FakeClient second;
    server->connect(second);
    second.caretRect = client.caretRect;
    type("ami<Tab>");
    type("tumo<BS>i", &second);  // the backspace is part of the word, too
    auto list = shown();
    const std::string secondWord = second.marked;
    ASSERT_EQ(secondWord, "তুমি");

    // Nothing the engine reads changes: the word and its highlight stay.
    KolmiraSettings::setCandidateOrientation(CandidateOrientation::vertical);
    drain();
    EXPECT_TRUE(controller->composing());
    EXPECT_EQ(shown(), list);
    EXPECT_EQ(controller->selectedIndex(), 1u);
    EXPECT_EQ(client.marked, list[1]);
    EXPECT_TRUE(panelVisible());
    EXPECT_EQ(second.marked, secondWord);

    // The new engine is in phonetic-only mode: the same word, now lonely.
    KolmiraSettings::setPhoneticOnlyMode(true);
    drain();
    EXPECT_TRUE(controller->composing());
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(panelVisible());
    EXPECT_EQ(client.marked, "আমি");
    EXPECT_EQ(client.committed, "");
    EXPECT_EQ(second.committed, "");

    type(" kemon");
    EXPECT_EQ(client.committed, "আমি ");
    KolmiraSettings::setPhoneticOnlyMode(false);
    drain();
    type(" achi<Space>");
    EXPECT_EQ(client.committed, "আমি কেমন আছি ");
    type("<Space>", &second);
    EXPECT_EQ(second.committed, "তুমি ");
    KolmiraSettings::defaults().remove(KolmiraSettings::candidateOrientationKey);
}

TEST_F(ControllerTest, DeactivationCommitsTheWordBeingComposedOnly) {
    start();
    controller->deactivateServer(&client);
    EXPECT_TRUE(client.log.empty());
    controller->activateServer(&client);
    type("ami<Tab>");
    auto list = shown();
    controller->deactivateServer(&client);
    EXPECT_EQ(client.committed, list[1]);
    EXPECT_FALSE(controller->composing());
    EXPECT_FALSE(panelVisible());
}

TEST_F(ControllerTest, DeactivationCommitsALonelyWord) {
    start(/*phoneticOnly=*/true);
    type("ami");
    controller->deactivateServer(&client);
    EXPECT_EQ(client.committed, "আমি");
}

TEST_F(ControllerTest, AFieldTurnedPrivateGetsTheWordAsShownAndNothingIsLearnt) {
    KolmiraSettings::defaults().set(KolmiraSettings::casualTypingKey, true);
    start();
    type("ami<Tab>");
    auto list = shown();
    ASSERT_GE(list.size(), 2u);
    controller->finishPrivately(&client);
    EXPECT_EQ(client.committed, list[1]);
    EXPECT_FALSE(controller->composing());
    EXPECT_FALSE(panelVisible());
    controller->deactivateServer(&client);  // focus leaves: nothing more comes
    EXPECT_EQ(client.committed, list[1]);
    // Neither the choice nor the word was recorded.
    for (const char* file :
         {"phonetic-candidate-selection.json.journal", "word-frequency.json.journal"})
        EXPECT_FALSE(fs::exists(fs::path(userDir) / file)) << file;
}

TEST_F(ControllerTest, ActivationForgetsAStaleSuggestion) {
    start();
    type("ami");
    ASSERT_FALSE(shown().empty());
    controller->activateServer(&client);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(controller->selectedIndex(), 0u);
}

TEST(ControllerUserDirectory, AnUncreatableDirectoryIsToldOnceAndDoesNotStopTyping) {
    fs::path blocker = PrivateHomes::root / "data-is-a-file";
    std::ofstream(blocker) << "x";
    std::string saved = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    EXPECT_EQ(KolmiraInputController::getUserDataDir(), (blocker / "kolmira").string());
    {
        auto windows = std::make_shared<OffscreenWindowSystem>(
            std::vector<Screen>{mainScreen}, std::make_shared<DeterministicTextMeasurer>());
        std::vector<std::string> told;
        ControllerEnvironment env{windows, nullptr, ""};
        env.onChoicesUnsaveable = [&](const std::string& message) { told.push_back(message); };
        InputServer server("c", KolmiraInputController::factory(env));
        FakeClient client, other;
        auto& controller = server.connect(client);
        server.connect(other);
        for (const char* key : {"a", "m", "i"}) {
            KeyEvent event = KeyEvent::character(key);
            EXPECT_TRUE(controller.handleEvent(&event, &client));
        }
        KeyEvent tab = KeyEvent::named(Key::tab);
        KeyEvent space = KeyEvent::named(Key::space);
        EXPECT_TRUE(controller.handleEvent(&tab, &client));  // a choice to remember
        EXPECT_FALSE(controller.handleEvent(&space, &client));
        EXPECT_FALSE(client.committed.empty());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "Not a directory: your choices cannot be saved to " +
                               (blocker / "kolmira").string());
    }
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(ControllerUserDirectory, AFailedSaveIsToldWithTheSystemsReason) {
    fs::path dir = PrivateHomes::root / "user-becomes-unwritable";
    fs::create_directories(dir);
    auto windows = std::make_shared<OffscreenWindowSystem>(
        std::vector<Screen>{mainScreen}, std::make_shared<DeterministicTextMeasurer>());
    std::vector<std::string> told;
    ControllerEnvironment env{windows, nullptr, dir.string()};
    env.onChoicesUnsaveable = [&](const std::string& message) { told.push_back(message); };
    InputServer server("c", KolmiraInputController::factory(env));
    FakeClient client;
    auto& controller = server.connect(client);
    EXPECT_TRUE(told.empty());
    fs::remove_all(dir);  // gone after the start: only the save finds out
    for (const char* key : {"a", "m", "i"}) {
        KeyEvent event = KeyEvent::character(key);
        controller.handleEvent(&event, &client);
    }
    KeyEvent tab = KeyEvent::named(Key::tab);
    KeyEvent space = KeyEvent::named(Key::space);
    controller.handleEvent(&tab, &client);
    controller.handleEvent(&space, &client);
    ASSERT_EQ(told.size(), 1u);
    // The system's reason first, so that a narrow status line still shows it.
    EXPECT_EQ(told[0], "No such file or directory: your choices cannot be saved to " +
                           (dir / "phonetic-candidate-selection.json.journal").string());
}

}  // namespace
}  // namespace kolmira
