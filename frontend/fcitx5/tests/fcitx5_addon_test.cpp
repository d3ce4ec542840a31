// SPDX-License-Identifier: GPL-3.0-or-later
// Kolmira inside a real, headless Fcitx instance (the test frontend and
// input method, no display): keys in, commits, preedits and the candidate
// list out. One instance per process, so the cases run in order inside its
// event loop and report "N passed, M failed".
#include "app/settings/kolmira_settings.h"

#include <testfrontend_public.h>
#include <fcitx-utils/event.h>
#include <fcitx-utils/eventdispatcher.h>
#include <fcitx-utils/log.h>
#include <fcitx-utils/testing.h>
#include <fcitx-config/rawconfig.h>
#include <fcitx/action.h>
#include <fcitx/addonmanager.h>
#include <fcitx/candidatelist.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/instance.h>
#include <fcitx/userinterfacemanager.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace fcitx;
namespace stdfs = std::filesystem;

namespace {

// Drives the addon through a real Fcitx instance and checks what an application would receive.
// Harness sends keys and records commits; the CHECK macros count failures and let the case go on.
// main() prepares a scratch environment, runs the cases that need no further turn of the event
// loop in one task, then chains the rest through waitFor(), whose callbacks start the next step.
// The cases share one user profile and its learnt choices, so their order matters. done() stops
// the instance, and finish() turns the counts into the exit status.
int passed = 0, failed = 0;
// Printed with every failed check. The key table changes it row by row, so a failure names the
// keys that were typed.
std::string currentCase;

// A failure is counted and printed but nothing is thrown, so a case that goes on to use a pointer
// it has just checked must return by itself.
void check(bool ok, const std::string& what, int line) {
    if (ok) return;
    ++failed;
    std::cerr << "FAIL [" << currentCase << "] line " << line << ": " << what << "\n";
}
#define CHECK(cond) check((cond), #cond, __LINE__)
// Copies both values first, so each argument is evaluated once although it is compared and
// printed. The loop that runs once makes the macro a single statement, usable after an `if`
// without braces.
#define CHECK_EQ(a, b)                                                                              \
    do {                                                                                            \
        auto va = (a);                                                                              \
        auto vb = (b);                                                                              \
        std::ostringstream m;                                                                       \
        m << #a << " == " << #b << " (got \"" << va << "\", want \"" << vb << "\")";                \
        check(va == vb, m.str(), __LINE__);                                                         \
    } while (0)

// Receives Fcitx's whole log, since several cases search it for messages that should or should not
// be there. finish() prints it at the end.
std::ostringstream logged;

class Harness {
public:
    // The watcher belongs to the instance, not to one context, so `commits` gathers the text of
    // all contexts in order of arrival.
    Harness(Instance& instance) : instance_(instance) {
        commitWatcher_ = instance.watchEvent(EventType::InputContextCommitString,
                                             EventWatcherPhase::PostInputMethod, [this](Event& e) {
                                                 commits.push_back(static_cast<CommitStringEvent&>(e).text());
                                             });
    }

    InputContext* newContext(const std::string& program) {
        auto* frontend = instance_.addonManager().addon("testfrontend");
        auto uuid = frontend->call<ITestFrontend::createInputContext>(program);
        InputContext* ic = instance_.inputContextManager().findByUUID(uuid);
        // The capability is set before the focus arrives, so the first key already finds a client
        // that draws its own preedit.
        ic->setCapabilityFlags(CapabilityFlag::Preedit);
        ic->focusIn();
        if (instance_.inputMethod(ic) != "kolmira") instance_.setCurrentInputMethod(ic, "kolmira", true);
        return ic;
    }

    // Sends a key (press and release); true when the press was taken.
    bool key(InputContext* ic, const Key& k) {
        // The release is sent as well, as a real keyboard would, but its answer is ignored: the
        // tests ask just about the press.
        KeyEvent press(ic, k, false);
        bool accepted = ic->keyEvent(press);
        KeyEvent release(ic, k, true);
        ic->keyEvent(release);
        return accepted;
    }

    // "ami<space>": letters one by one, <Name> a Fcitx key string.
    static std::vector<Key> keysOf(const std::string& keys) {
        std::vector<Key> out;
        // A bracketed name moves the index to its '>' and the loop steps past it: "ami<space>"
        // gives the four keys a, m, i and space.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::string name(1, keys[i]);
            if (keys[i] == '<') {
                auto end = keys.find('>', i);
                name = keys.substr(i + 1, end - i - 1);
                i = end;
            }
            out.emplace_back(name);
        }
        return out;
    }

    // Returns whether the last key was taken.
    bool type(InputContext* ic, const std::string& keys) {
        bool accepted = false;
        for (const Key& k : keysOf(keys)) accepted = key(ic, k);
        return accepted;
    }

    // The text an application ends with when keys are typed into it:
    // commits as they come, and the keys left to it as their answers come
    // or, at speed into a busy application, after every answer (its toolkit
    // puts them back in its event queue, behind whatever came meanwhile).
    std::string typedText(InputContext* ic, const std::string& keys, bool atSpeed) {
        // Taken keys add nothing themselves; their text comes from the commits. Were spaces left
        // to the application, "ami tumi " typed slowly would give "আমি তুমি ", but at speed both
        // spaces would wait in `left` and the result would be "আমিতুমি" with two spaces behind it.
        std::string text, left;
        for (const Key& k : keysOf(keys)) {
            std::size_t before = commits.size();
            bool taken = key(ic, k);
            for (std::size_t i = before; i < commits.size(); ++i) text += commits[i];
            if (!taken) (atSpeed ? left : text) += Key::keySymToUTF8(k.sym());
        }
        return text + left;
    }

    std::string preedit(InputContext* ic) { return ic->inputPanel().clientPreedit().toString(); }
    std::shared_ptr<CandidateList> list(InputContext* ic) { return ic->inputPanel().candidateList(); }
    std::string candidate(InputContext* ic, int i) {
        // The index runs over all pages, unlike candidate() on the list, which counts from the
        // start of the page shown.
        return list(ic)->toBulk()->candidateFromAll(i).text().toString();
    }

    // Leaves the context idle and forgets the commits.
    void clear(InputContext* ic) {
        // The word may stand in either preedit, depending on the client's capability. Escape is
        // sent just when there is one, and it drops the word without a commit or a learnt choice
        // to disturb the next case.
        if (!preedit(ic).empty() || !ic->inputPanel().preedit().empty()) key(ic, Key(FcitxKey_Escape));
        commits.clear();
    }

    Action* action(const std::string& name) { return instance_.userInterfaceManager().lookupAction(name); }

    // Polls `done` on the loop every 20 ms for up to 5 s, then calls `then`.
    void waitFor(std::function<bool()> done, std::function<void(bool)> then) {
        // Returns at once, because the awaited change can arrive only while the loop runs. Both
        // functions are copied into the timer, so they outlive the caller's temporaries. The clock
        // counts microseconds: 20'000 is the 20 ms step and 5'000'000 the 5 s limit.
        auto deadline = now(CLOCK_MONOTONIC) + 5'000'000;
        timer_ = instance_.eventLoop().addTimeEvent(
            CLOCK_MONOTONIC, now(CLOCK_MONOTONIC) + 20'000, 0,
            [this, done, then, deadline](EventSourceTime* source, uint64_t) {
                bool ok = done();
                if (!ok && now(CLOCK_MONOTONIC) < deadline) {
                    // The timer fires once per arming, so another round needs both a new interval
                    // and a new arming.
                    source->setNextInterval(20'000);
                    source->setOneShot();
                    return true;
                }
                // `then` may start the next wait, which replaces this timer.
                auto keep = std::move(timer_);
                // `keep` holds the running timer, and with it this closure, until `then` has
                // returned; on a time-out `then` is still called, with false.
                then(ok);
                return true;
            });
    }

    std::vector<std::string> commits;

private:
    Instance& instance_;
    std::unique_ptr<HandlerTableEntry<EventHandler>> commitWatcher_;
    std::unique_ptr<EventSourceTime> timer_;
};

// A case passes when it added no failure. One with two failed checks adds two to `failed` and none
// to `passed`, so the totals need not add up to the number of cases.
void runCase(const std::string& name, const std::function<void()>& body) {
    currentCase = name;
    int before = failed;
    try {
        body();
    } catch (const std::exception& e) {
        ++failed;
        std::cerr << "FAIL [" << name << "] exception: " << e.what() << "\n";
    }
    if (failed == before) ++passed;
}

// One row of the key table: what is typed, and then the commits, the client preedit left over and
// whether the last key was taken.
struct KeyCase {
    const char* keys;
    std::vector<std::string> commits;
    const char* preedit;
    bool lastTaken;
};

// Runs inside a single task of the loop, so posted work and timers do not get a turn between these
// cases. What is checked here must therefore take effect within the call that causes it.
void synchronousCases(Instance& instance, Harness& h, InputContext* ic) {
    runCase("key table", [&] {
        const std::vector<KeyCase> table = {
            {"ami", {}, "আমি", true},
            {"ami<space>", {"আমি "}, "", true},  // the space goes with the word
            {"ami<Return>", {"আমি"}, "", true},
            {"ami<KP_Enter>", {"আমি"}, "", true},
            {"ami<Escape>", {}, "", true},
            {"ami<Escape><BackSpace>", {}, "", false},
            {"ami<BackSpace>", {}, "আম", true},
            {"a<BackSpace>", {}, "", true},
            {"a<BackSpace><BackSpace>", {}, "", false},
            {"ami<Control+c>", {"আমি"}, "", false},  // chords commit first
            {"ami<Alt+f>", {"আমি"}, "", false},
            {"5", {"৫"}, "", true},
            {"ami<space>tumi<Return>", {"আমি ", "তুমি"}, "", true},
            {"<space>", {}, "", false},
            {"<Return>", {}, "", false},
            {"<Left>", {}, "", false},
        };
        for (const auto& c : table) {
            h.clear(ic);
            bool taken = h.type(ic, c.keys);
            currentCase = std::string("key table: ") + c.keys;
            // Plain CHECK, because a vector of strings has no stream output for CHECK_EQ to print.
            CHECK(h.commits == c.commits);
            CHECK_EQ(h.preedit(ic), std::string(c.preedit));
            CHECK_EQ(taken, c.lastTaken);
        }
        currentCase = "key table";
    });

    runCase("typing at speed keeps words and spaces in order", [&] {
        const std::string sentences =
            "ami tomake bhalobashi. tumi kothay jaccho? ekhon bari phirbo. ";
        h.clear(ic);
        std::string slow = h.typedText(ic, sentences, false);
        // Nine words, each followed by one space. The next check finds any Latin letter that
        // slipped past the engine, so the slow text is known to be converted before it serves as
        // the standard for the fast one.
        CHECK_EQ(std::count(slow.begin(), slow.end(), ' '), 9);
        CHECK(std::none_of(slow.begin(), slow.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
        h.clear(ic);
        CHECK_EQ(h.typedText(ic, sentences, true), slow);
    });

    runCase("candidate list mirrors the panel", [&] {
        h.clear(ic);
        h.type(ic, "ami");
        auto list = h.list(ic);
        CHECK(list != nullptr);
        // The checks below read the list, and a failed CHECK does not leave the case.
        if (!list) return;
        CHECK(list->size() >= 2);
        CHECK_EQ(list->label(0).toString(), std::string("1. "));
        CHECK_EQ(list->cursorIndex(), 0);
        CHECK(list->layoutHint() == CandidateLayoutHint::Horizontal);
        CHECK_EQ(list->candidate(0).text().toString(), std::string("আমি"));
        // Without client preedit support the word shows in Fcitx's panel.
        h.clear(ic);
        ic->setCapabilityFlags(CapabilityFlags{});
        h.type(ic, "ami");
        CHECK_EQ(ic->inputPanel().preedit().toString(), std::string("আমি"));
        CHECK(ic->inputPanel().preedit().formatAt(0).test(TextFormatFlag::Underline));
        // The cursor counts bytes: three code points of three bytes each put it at 9, the end of
        // the word.
        CHECK_EQ(ic->inputPanel().preedit().cursor(), static_cast<int>(std::string("আমি").size()));
        CHECK_EQ(h.preedit(ic), std::string());
        // The word is ended while the client still lacks the capability, so it does not carry over
        // into the next case.
        h.clear(ic);
        ic->setCapabilityFlags(CapabilityFlag::Preedit);
    });

    runCase("digits, Tab, Shift+Tab and arrows", [&] {
        h.clear(ic);
        h.type(ic, "ami");
        // Read before the digit is typed, since the commit takes the list away.
        std::string second = h.candidate(ic, 1);
        CHECK(h.type(ic, "2"));
        CHECK(h.commits == std::vector<std::string>{second});

        // "ami" now opens on the remembered choice; Tab and the arrows move
        // from wherever the highlight starts.
        h.clear(ic);
        h.type(ic, "ami");
        int start = h.list(ic)->cursorIndex();
        int total = h.list(ic)->toBulk()->totalSize();
        // The highlight starts at 1 because "2" chose the second candidate above. From there Tab
        // goes to 2, two steps back to 0, one more wraps to the last, and Tab wraps to 0 again.
        // Right, Left and Right end on 1, which Space commits.
        CHECK_EQ(start, 1);
        CHECK_EQ(h.preedit(ic), second);
        h.type(ic, "<Tab>");
        CHECK_EQ(h.list(ic)->cursorIndex(), 2);
        CHECK_EQ(h.preedit(ic), h.candidate(ic, 2));
        h.type(ic, "<Shift+ISO_Left_Tab><Shift+ISO_Left_Tab>");
        CHECK_EQ(h.list(ic)->cursorIndex(), 0);
        // A raw Shift+Tab (as some clients send it) also goes back: wraps to the last.
        h.key(ic, Key(FcitxKey_Tab, KeyState::Shift));
        CHECK_EQ(h.preedit(ic), h.candidate(ic, total - 1));
        h.type(ic, "<Tab>");
        CHECK_EQ(h.list(ic)->cursorIndex(), 0);
        h.type(ic, "<Right>");
        CHECK_EQ(h.list(ic)->cursorIndex(), 1);
        h.type(ic, "<Left>");
        CHECK_EQ(h.list(ic)->cursorIndex(), 0);
        h.type(ic, "<Right><space>");
        CHECK(h.commits == std::vector<std::string>{second + " "});
    });

    runCase("paging by keys, by page arrows and clicks", [&] {
        // A short input with more than one page of candidates.
        std::string word;
        // Which input fills more than one page depends on the installed data, so several are tried
        // and the first that does is used.
        for (const char* w : {"k", "a", "b", "ki", "ko"}) {
            h.clear(ic);
            h.type(ic, w);
            if (h.list(ic) && h.list(ic)->toPageable()->totalPages() > 1) {
                word = w;
                break;
            }
        }
        CHECK(!word.empty());
        if (word.empty()) return;
        auto first = h.list(ic);
        // Kept because it is also the overall index of the first candidate on page two: with five
        // on the first page, that candidate is number 5 counting from 0.
        int firstPageSize = first->size();
        CHECK(first->toPageable()->hasNext());
        CHECK(!first->toPageable()->hasPrev());
        h.type(ic, "<Down>");
        auto second = h.list(ic);
        CHECK_EQ(second->toPageable()->currentPage(), 1);
        CHECK_EQ(second->cursorIndex(), 0);
        CHECK_EQ(h.preedit(ic), h.candidate(ic, firstPageSize));
        // A digit picks from the page shown.
        std::string pick = second->candidate(0).text().toString();
        h.type(ic, "1");
        CHECK(h.commits == std::vector<std::string>{pick});

        h.clear(ic);
        h.type(ic, word);
        // Called on the list, not through a key, so the list's own paging must reach the
        // controller and renew both list and preedit. The list is fetched again after each step
        // because a new one may have replaced it.
        h.list(ic)->toPageable()->next();  // the panel's page arrow
        CHECK_EQ(h.list(ic)->toPageable()->currentPage(), 1);
        CHECK_EQ(h.preedit(ic), h.candidate(ic, firstPageSize));
        h.list(ic)->toPageable()->prev();
        CHECK_EQ(h.list(ic)->toPageable()->currentPage(), 0);
        h.type(ic, "<Page_Down>");
        CHECK_EQ(h.list(ic)->toPageable()->currentPage(), 1);
        h.type(ic, "<Up>");
        CHECK_EQ(h.list(ic)->toPageable()->currentPage(), 0);

        // Page 0 is shown again here, so index 2 over all pages and index 2 on the page are the
        // same candidate.
        std::string third = h.candidate(ic, 2);
        h.list(ic)->candidate(2).select(ic);  // a click
        CHECK(h.commits == std::vector<std::string>{third});
        CHECK_EQ(h.preedit(ic), std::string());
        CHECK(h.list(ic) == nullptr);
    });

    runCase("vertical orientation from the settings", [&] {
        kolmira::KolmiraSettings::setCandidateOrientation(kolmira::CandidateOrientation::vertical);
        h.clear(ic);
        h.type(ic, "ami");
        CHECK(h.list(ic)->layoutHint() == CandidateLayoutHint::Vertical);
        h.clear(ic);
        // Put back for the cases that follow, after the word has been ended.
        kolmira::KolmiraSettings::setCandidateOrientation(kolmira::CandidateOrientation::horizontal);
    });

    runCase("focus-out commits the highlighted candidate once and it is remembered", [&] {
        h.clear(ic);
        h.type(ic, "kobe<Tab>");
        int chosen = h.list(ic)->cursorIndex();
        std::string word = h.preedit(ic);
        CHECK(chosen > 0);
        // Leaving must commit the highlighted word, not the first candidate, and learn it: typing
        // "kobe" again then opens on the same index.
        ic->focusOut();
        CHECK(h.commits == std::vector<std::string>{word});
        CHECK_EQ(h.preedit(ic), std::string());
        ic->focusIn();
        h.commits.clear();
        h.type(ic, "kobe");
        CHECK_EQ(h.preedit(ic), word);
        CHECK_EQ(h.list(ic)->cursorIndex(), chosen);
        h.type(ic, "<Tab>");
        std::string next = h.preedit(ic);
        ic->focusOut();
        ic->focusIn();
        // Checked after the focus has come back, so a second commit on return would show as well.
        // `commits` was emptied before this round, so the new choice must stand alone.
        CHECK(h.commits == std::vector<std::string>{next});
    });

    runCase("a client that commits its own preedit on focus-out gets no second copy", [&] {
        h.clear(ic);
        // Both flags are needed: deactivate() holds its commit back just for a client that draws
        // the preedit and also commits it on losing focus.
        ic->setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit, CapabilityFlag::ClientUnfocusCommit});
        h.type(ic, "ami");
        ic->focusOut();
        CHECK(h.commits.empty());
        ic->focusIn();
        ic->setCapabilityFlags(CapabilityFlag::Preedit);
    });

    runCase("switching the input method commits once", [&] {
        h.clear(ic);
        h.type(ic, "tumi");
        std::string word = h.preedit(ic);
        // The trigger key moves between the two methods of the group that main() sets up. Focus
        // stays where it is, so the engine has to commit the word itself.
        h.key(ic, Key("Control+space"));  // to keyboard-us
        CHECK(h.commits == std::vector<std::string>{word});
        CHECK_EQ(h.preedit(ic), std::string());
        h.key(ic, Key("Control+space"));  // and back
        h.commits.clear();
    });

    runCase("password fields pass keys through", [&] {
        h.clear(ic);
        ic->setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit, CapabilityFlag::Password});
        // Letters, a digit and Space are all tried, because in an ordinary field each of them
        // would be taken or converted.
        for (const char* k : {"a", "m", "i", "2", "space"}) CHECK(!h.key(ic, Key(k)));
        CHECK(h.commits.empty());
        CHECK_EQ(h.preedit(ic), std::string());
        CHECK(h.list(ic) == nullptr);
        ic->setCapabilityFlags(CapabilityFlag::Preedit);
    });

    runCase("the configuration page reads and writes the shared settings", [&] {
        using kolmira::CandidateOrientation;
        using kolmira::KolmiraSettings;
        auto* addon = instance.addonManager().addon("kolmira");
        auto orientation = [&] {
            // Saving into a RawConfig reads the value as a configuration tool would see it, by
            // option name and as text; "(none)" marks an option that was not written.
            RawConfig raw;
            addon->getConfig()->save(raw);
            auto value = raw.valueByPath("CandidateOrientation");
            return value ? *value : std::string("(none)");
        };
        KolmiraSettings::setCandidateOrientation(CandidateOrientation::vertical);
        CHECK_EQ(orientation(), std::string("Vertical"));
        // Holds a single option, so this also checks that a partial update leaves the other
        // settings alone.
        RawConfig update;
        update.setValueByPath("CandidateOrientation", "Horizontal");
        addon->setConfig(update);
        CHECK(KolmiraSettings::candidateOrientation() == CandidateOrientation::horizontal);
        CHECK(!KolmiraSettings::phoneticOnlyMode());
        CHECK_EQ(orientation(), std::string("Horizontal"));

        // Casual typing: on unless set, switched from the page and the menu.
        KolmiraSettings::defaults().remove(KolmiraSettings::casualTypingKey);
        auto casual = [&] {
            RawConfig raw;
            addon->getConfig()->save(raw);
            auto value = raw.valueByPath("CasualTyping");
            return value ? *value : std::string("(none)");
        };
        CHECK_EQ(casual(), std::string("True"));
        RawConfig off;
        off.setValueByPath("CasualTyping", "False");
        addon->setConfig(off);
        CHECK(!KolmiraSettings::casualTyping());
        CHECK(KolmiraSettings::candidateOrientation() == CandidateOrientation::horizontal);
        // The menu inverts the stored value: the page has just set false, so this turns casual
        // typing on.
        h.action("kolmira-casual-typing")->activate(ic);
        CHECK(KolmiraSettings::casualTyping());
        KolmiraSettings::defaults().set(KolmiraSettings::casualTypingKey, false);  // as the later cases expect
    });

    // Whatever configuration tools this machine has: the testing environment
    // hides Fcitx's own directories, PATH is the scratch folder's.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Empty at this point, because main() wiped the scratch directory. With PATH pointing here
    // alone, the search finds no tool until the second menu case creates one.
    const stdfs::path tools = stdfs::path(SCRATCH_DIR) / "tools";
    stdfs::create_directories(tools);
    setenv("PATH", tools.c_str(), 1);
    runCase("menu: companion missing is logged", [&] {
        h.action("kolmira-settings")->activate(ic);
        CHECK(logged.str().find("Kolmira IME: main app (org.kolmira.spell) not found to open") !=
              std::string::npos);
    });

    runCase("menu: the configuration tool on PATH is started", [&] {
        const stdfs::path started = tools / "started";
        {
            // The inner scope closes the script before it is started; Linux refuses to execute a
            // file that is still open for writing. It calls touch by its full path, as PATH no
            // longer leads to it.
            std::ofstream tool(tools / "fcitx5-configtool");
            tool << "#!/bin/sh\n/usr/bin/touch '" << started.string() << "'\n";
        }
        stdfs::permissions(tools / "fcitx5-configtool", stdfs::perms::owner_all);
        // The case before has already logged the message, so the search must begin where the log
        // ends now.
        const auto before = logged.str().size();
        h.action("kolmira-settings")->activate(ic);
        // The tool runs as a separate process and may need a moment: 100 rounds of 50 ms allow it
        // about 5 s.
        for (int i = 0; i < 100 && !stdfs::exists(started); ++i) usleep(50 * 1000);
        CHECK(stdfs::exists(started));
        CHECK(logged.str().find("not found to open", before) == std::string::npos);
    });
    setenv("PATH", path.c_str(), 1);
}

int finish() {
    std::cerr << logged.str();
    std::cerr << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main() {
    stdfs::path scratch = SCRATCH_DIR;
    // Choices remembered by an earlier run would move the starting highlight and break the cases
    // that expect the first candidate.
    stdfs::remove_all(scratch);
    stdfs::create_directories(scratch / "home");
    setupTestingEnvironment(SCRATCH_DIR, {ADDON_DIR}, {DATA_DIR});
    // These are set before the settings are first touched and before the instance exists, so that
    // both work inside the scratch directory and not in the user's own.
    setenv("HOME", (scratch / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    // The key, list and paging cases below follow the scheme's own order;
    // the configuration case switches casual typing back on.
    kolmira::KolmiraSettings::defaults().set(kolmira::KolmiraSettings::casualTypingKey, false);
    // Installed before the instance is built, so the engine's start-up line is caught as well.
    Log::setLogStream(logged);
    Log::setLogRule("default=4");

    char arg0[] = "kolmira_fcitx5_tests";
    // All addons are switched off first and three named ones back on, so the result does not
    // depend on what else is installed.
    char arg1[] = "--disable=all";
    char arg2[] = "--enable=testim,testfrontend,kolmira";
    char* argv[] = {arg0, arg1, arg2};
    Instance instance(3, argv);
    instance.addonManager().registerDefaultLoader(nullptr);
    Harness h(instance);
    InputContext* ic = nullptr;
    // Declared ahead of their bodies because the steps call one another by reference. They stay
    // alive until exec() returns, after the last step has run.
    std::function<void()> phoneticOnly, menuBack, unwritable, done;

    EventDispatcher dispatcher;
    dispatcher.attach(&instance.eventLoop());
    done = [&] {
        dispatcher.detach();
        instance.exit();
    };

    // Waits in the dispatcher until exec() runs the loop; contexts and cases then work inside a
    // running instance.
    dispatcher.schedule([&] {
        auto group = instance.inputMethodManager().currentGroup();
        group.inputMethodList().clear();
        group.inputMethodList().emplace_back("keyboard-us");
        group.inputMethodList().emplace_back("kolmira");
        group.setDefaultInputMethod("");
        // The group is in place before the first context is made, so that context can be given the
        // engine and Control+space has two methods to switch between.
        instance.inputMethodManager().setGroup(group);
        ic = h.newContext("editor");
        currentCase = "start-up";
        CHECK_EQ(instance.inputMethod(ic), std::string("kolmira"));
        CHECK(logged.str().find(std::string("Kolmira: starting build-")) != std::string::npos);
        synchronousCases(instance, h, ic);

        // A setting written by another process: the engine is rebuilt in
        // phonetic-only mode and the word in progress stays, now alone.
        currentCase = "settings change from another process";
        h.clear(ic);
        h.type(ic, "ami");
        // The child writes the setting and leaves with _exit(), so neither the parent's
        // destructors nor its exit handlers run a second time. Waiting for it makes sure the write
        // is over before polling begins.
        pid_t child = fork();
        if (child == 0) {
            kolmira::KolmiraSettings::setPhoneticOnlyMode(true);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Both conditions are needed: the observer sets the tick first, and the list goes later,
        // in the refresh posted to the queue.
        h.waitFor([&] { return h.action("kolmira-phonetic-only")->isChecked(ic) && h.list(ic) == nullptr; },
                  [&](bool ok) {
                      runCase("settings change from another process keeps the word", [&] {
                          CHECK(ok);
                          CHECK_EQ(h.preedit(ic), std::string("আমি"));
                          CHECK(h.commits.empty());
                          h.type(ic, "<space>");
                          CHECK(h.commits == std::vector<std::string>{"আমি "});
                      });
                      phoneticOnly();
                  });
    });

    phoneticOnly = [&] {
        runCase("phonetic-only mode", [&] {
            h.clear(ic);
            h.type(ic, "ami");
            CHECK_EQ(h.preedit(ic), std::string("আমি"));
            CHECK(h.list(ic) == nullptr);
            h.type(ic, "<space>");
            CHECK(h.commits == std::vector<std::string>{"আমি "});
        });
        // The tray menu writes the setting back.
        h.action("kolmira-phonetic-only")->activate(ic);
        // A false return from isChecked() shows that the observer ran, not just that the setting
        // was written.
        h.waitFor([&] { return !h.action("kolmira-phonetic-only")->isChecked(ic); },
                  [&](bool ok) {
                      runCase("menu turns phonetic-only mode off", [&] {
                          CHECK(ok);
                          CHECK(!kolmira::KolmiraSettings::phoneticOnlyMode());
                      });
                      unwritable();
                  });
    };

    unwritable = [&] {
        // Let the controllers' own rebuild run before typing.
        h.waitFor([&] { return true; }, [&](bool) {
            // The condition above is true from the start, so that wait comes down to one 20 ms
            // timer, enough to give the loop a turn.
            runCase("menu setting rebuilds the engine", [&] {
                h.clear(ic);
                h.type(ic, "ami");
                CHECK(h.list(ic) != nullptr);
                h.clear(ic);
            });
            runCase("an unwritable user directory", [&] {
                // A regular file stands where a parent directory is needed, so creating anything
                // below it fails with "Not a directory", even for a user whom permissions would
                // not stop.
                stdfs::path blocker = stdfs::path(SCRATCH_DIR) / "blocker";
                std::ofstream(blocker) << "a file where a directory should be";
                setenv("XDG_DATA_HOME", (blocker / "data").c_str(), 1);
                InputContext* other = h.newContext("other");
                h.clear(other);
                // Tab moves off the first candidate, so that there is a choice to save. The commit
                // must arrive although saving fails.
                h.type(other, "ami<Tab><space>");
                CHECK_EQ(h.commits.size(), std::size_t{1});
                h.commits.clear();
                h.type(other, "ami<Return>");
                CHECK(h.commits.size() == 1);
                // Said once, with the system's reason.
                const std::string told =
                    "Kolmira: Not a directory: your choices cannot be saved to " +
                    (blocker / "data" / "kolmira").string();
                const std::string log = logged.str();
                CHECK(log.find(told) != std::string::npos);
                // The first and the last match are the same place, so the second word brought no
                // second message.
                CHECK(log.find("cannot be saved") == log.rfind("cannot be saved"));
            });
            currentCase = "privacy";
            runCase("typed text is never logged", [&] {
        // The test frontend itself reports what it receives; nothing else may.
        std::istringstream lines(logged.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.find("testfrontend.cpp") != std::string::npos) continue;
            CHECK(line.find("আমি") == std::string::npos);
            CHECK(line.find("ami") == std::string::npos);
        }
    });
            done();
        });
    };

    // Blocks until done() asks the instance to exit; the counts are complete only then.
    instance.exec();
    return finish();
}
