// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/kolmira_settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <unordered_set>

namespace kolmira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The settings are opened once per process, so the whole binary shares one
// private config directory, set before any test runs.
class PrivateConfigHome : public ::testing::Environment {
public:
    void SetUp() override {
        // That child is this binary run again with its own config home; root stays empty there, so
        // TearDown removes nothing.
        if (std::getenv("KOLMIRA_TEST_FALLBACK_CHILD")) return;  // keeps its parent's choice
        char tmpl[] = "/tmp/kolmira-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }
    void TearDown() override {
        if (!root.empty()) fs::remove_all(root);
    }
    static inline fs::path root;
};
// Registered while the program's globals are set up, hence before any test; GoogleTest owns and
// deletes the object.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

// Runs `body` in a child process and returns its exit status.
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    // _exit skips the exit handlers and static destructors copied from the parent, and keeps the
    // child from going on with the tests after the fork.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128, so a crash cannot pass for the 0 the callers expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The loop of this process, installed once: watches live as long as it.
PollMainQueue& testLoop() {
    static PollMainQueue* loop = [] {
        auto* q = new PollMainQueue;
        setMainQueue(q);
        return q;
    }();
    return *loop;
}

class KolmiraSettingsTest : public ::testing::Test {
protected:
    // The tests of this binary share one store, so values left by an earlier test are taken out.
    // Removing through the store posts no notification, which keeps the observer counts below
    // exact.
    void SetUp() override {
        KolmiraSettings::defaults().remove(KolmiraSettings::phoneticOnlyModeKey);
        KolmiraSettings::defaults().remove(KolmiraSettings::candidateOrientationKey);
    }
    PollMainQueue& queue = testLoop();
};

TEST(CandidateOrientation, RawValuesLabelsAndOrder) {
    EXPECT_EQ(allCandidateOrientations[0], CandidateOrientation::horizontal);
    EXPECT_EQ(label(allCandidateOrientations[0]), "Horizontal");
    EXPECT_EQ(label(CandidateOrientation::vertical), "Vertical");
    EXPECT_EQ(id(CandidateOrientation::vertical), "vertical");
    EXPECT_EQ(candidateOrientationFromRawValue("vertical"), CandidateOrientation::vertical);
    EXPECT_EQ(candidateOrientationFromRawValue("horizontal"), CandidateOrientation::horizontal);
    // Matching is exact: case and a trailing blank count.
    for (const char* bad : {"Vertical", "", "vertical ", "HORIZONTAL"})
        EXPECT_EQ(candidateOrientationFromRawValue(bad), std::nullopt) << bad;
    std::unordered_set<CandidateOrientation> set(allCandidateOrientations.begin(),
                                                 allCandidateOrientations.end());
    EXPECT_EQ(set.size(), 2u);
}

TEST_F(KolmiraSettingsTest, NamesComeFromOnePrefixAndTheSuiteLivesInTheConfigDirectory) {
    EXPECT_EQ(KolmiraSettings::suiteName, "org.kolmira.shared");
    EXPECT_EQ(KolmiraSettings::didChangeNotification(), "org.kolmira.settingsDidChange");
    EXPECT_EQ(KolmiraSettings::defaults().path(),
              PrivateConfigHome::root / "kolmira" / "org.kolmira.shared.json");
}

TEST_F(KolmiraSettingsTest, ReadsValidatedValuesWithDefaults) {
    auto& store = KolmiraSettings::defaults();
    EXPECT_FALSE(KolmiraSettings::phoneticOnlyMode());
    EXPECT_EQ(KolmiraSettings::candidateOrientation(), CandidateOrientation::horizontal);

    // Written directly through the store because the setter takes only the enum and could not
    // write these. Text must match exactly, and neither a number nor an array that holds
    // "vertical" is taken for text.
    struct Case {
        nlohmann::json stored;
        CandidateOrientation expected;
    } cases[] = {
        {"vertical", CandidateOrientation::vertical},
        {"Vertical", CandidateOrientation::horizontal},
        {"horizontal", CandidateOrientation::horizontal},
        {"diagonal", CandidateOrientation::horizontal},
        {1, CandidateOrientation::horizontal},
        {nlohmann::json::array({"vertical"}), CandidateOrientation::horizontal},
    };
    for (const auto& c : cases) {
        store.set(KolmiraSettings::candidateOrientationKey, c.stored);
        EXPECT_EQ(KolmiraSettings::candidateOrientation(), c.expected) << c.stored.dump();
    }
    // An odd value is read as the default, never rewritten.
    EXPECT_EQ(store.object(KolmiraSettings::candidateOrientationKey), cases[5].stored);

    // Text starting with Y reads as true, an object as false; neither makes the read fail.
    store.set(KolmiraSettings::phoneticOnlyModeKey, "YES");
    EXPECT_TRUE(KolmiraSettings::phoneticOnlyMode());
    store.set(KolmiraSettings::phoneticOnlyModeKey, nlohmann::json::object());
    EXPECT_FALSE(KolmiraSettings::phoneticOnlyMode());

    // Casual typing is on until a value is stored; then the value counts.
    store.remove(KolmiraSettings::casualTypingKey);
    EXPECT_TRUE(KolmiraSettings::casualTyping());
    store.set(KolmiraSettings::casualTypingKey, false);
    EXPECT_FALSE(KolmiraSettings::casualTyping());
    store.set(KolmiraSettings::casualTypingKey, "yes");
    EXPECT_TRUE(KolmiraSettings::casualTyping());
    // SetUp does not clear this key, so the test takes it out itself.
    store.remove(KolmiraSettings::casualTypingKey);
}

TEST_F(KolmiraSettingsTest, EveryWriteInAnotherProcessRunsEachObserverOnceOnItsOwnLoop) {
    int firstCalls = 0, secondCalls = 0;
    bool offLoopThread = false;
    auto mainThread = std::this_thread::get_id();
    // The handlers hold references to locals, so both observers must be removed before the test
    // returns.
    auto first = KolmiraSettings::observeChanges([&] {
        ++firstCalls;
        offLoopThread |= std::this_thread::get_id() != mainThread;
    });
    auto second = KolmiraSettings::observeChanges([&] { ++secondCalls; });

    // Two writes of the same value, then a broadcast that changes nothing.
    ASSERT_EQ(inChild([] {
                  KolmiraSettings::setPhoneticOnlyMode(true);
                  KolmiraSettings::setPhoneticOnlyMode(true);
                  KolmiraSettings::broadcastChange();
                  return 0;
              }),
              0);
    EXPECT_TRUE(KolmiraSettings::phoneticOnlyMode());  // no notification needed to read
    // The wait ends at 3 calls each, from two writes and one broadcast; the extra 100 ms below
    // give a surplus fourth call time to show up before the exact counts.
    EXPECT_TRUE(queue.runUntil([&] { return firstCalls >= 3 && secondCalls >= 3; }, 5s));
    queue.runOnce(100ms);
    EXPECT_EQ(firstCalls, 3);
    EXPECT_EQ(secondCalls, 3);
    EXPECT_FALSE(offLoopThread);

    // A removed observer hears nothing more; the other still does.
    KolmiraSettings::removeObserver(first);
    ASSERT_EQ(inChild([] {
                  KolmiraSettings::setCandidateOrientation(CandidateOrientation::vertical);
                  return 0;
              }),
              0);
    // The child's one write takes secondCalls from 3 to 4, while firstCalls has to stay at 3.
    EXPECT_TRUE(queue.runUntil([&] { return secondCalls == 4; }, 5s));
    queue.runOnce(100ms);
    EXPECT_EQ(firstCalls, 3);
    EXPECT_EQ(KolmiraSettings::candidateOrientation(), CandidateOrientation::vertical);
    KolmiraSettings::removeObserver(second);
}

TEST_F(KolmiraSettingsTest, AWriterHearsItsOwnChangeLaterNotDuringTheWrite) {
    int calls = 0;
    auto token = KolmiraSettings::observeChanges([&] { ++calls; });
    // SetUp left the default, horizontal, in force, so this stores what is already read and still
    // has to be announced.
    KolmiraSettings::setCandidateOrientation(CandidateOrientation::horizontal);
    // The handler runs from the queue, and the queue has not run yet.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(queue.runUntil([&] { return calls == 1; }, 5s));
    KolmiraSettings::removeObserver(token);
}

// Runs in a fresh process (the store is chosen once per process) whose
// config home is a regular file, so the suite cannot be opened.
TEST(KolmiraSettingsFallback, AProcessThatCannotOpenTheSuiteKeepsWorking) {
    // The test has two halves. The parent, without the variable, goes to the lower one and starts
    // this binary again with only this test; the new process takes this branch, and its return
    // keeps it from starting yet another.
    if (std::getenv("KOLMIRA_TEST_FALLBACK_CHILD")) {
        auto& store = KolmiraSettings::defaults();
        // An empty path marks a store in memory, which still has to keep what is set.
        EXPECT_TRUE(store.path().empty());
        EXPECT_FALSE(KolmiraSettings::phoneticOnlyMode());
        KolmiraSettings::setPhoneticOnlyMode(true);
        KolmiraSettings::setCandidateOrientation(CandidateOrientation::vertical);
        EXPECT_TRUE(KolmiraSettings::phoneticOnlyMode());
        EXPECT_EQ(KolmiraSettings::candidateOrientation(), CandidateOrientation::vertical);
        return;
    }
    fs::path blocker = PrivateConfigHome::root / "not-a-directory";
    std::ofstream(blocker) << "x";
    // A fork alone would inherit the store the parent may already have opened, so the child
    // replaces itself by exec. The variables are set first because execl passes on the
    // environment.
    int status = inChild([&] {
        setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
        setenv("KOLMIRA_TEST_FALLBACK_CHILD", "1", 1);
        execl("/proc/self/exe", "kolmira_settings_tests",
              "--gtest_filter=KolmiraSettingsFallback.AProcessThatCannotOpenTheSuiteKeepsWorking",
              static_cast<char*>(nullptr));
        // Reached only when execl fails; it is not 0, so the parent's check fails.
        return 127;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kolmira
