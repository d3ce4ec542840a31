// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/interface/context.h"

#include "engine/fixed/method.h"
#include "engine/phonetic/method.h"
#include "engine/tests/core_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorel {
namespace {

using testing::key;
using testing::TempDir;
using testing::type;
using testing::write_file;

// The caller has to keep `dir` alive for as long as a context uses the result, because the user
// directory is deleted by its destructor. A path that is refused is recorded as a failure of the
// calling test, but the Config is still returned.
Config phonetic_config(const TempDir& dir, bool suggestions) {
    Config config;
    EXPECT_TRUE(config.set_layout_file_path("tenvo_phonetic"));
    EXPECT_TRUE(config.set_user_dir(dir.path().string()));
    config.set_phonetic_suggestion(suggestions);
    return config;
}

TEST(MethodFactory, PhoneticOnlyForTheExactIdentifier) {
    TempDir dir;
    const std::string layout = dir.file("layout.json");
    write_file(layout, R"({"layout":{}})");
    Config config = phonetic_config(dir, false);
    // The method is a temporary that dies at the end of this statement, so the cast pointer may
    // only be compared with null, not kept.
    EXPECT_NE(dynamic_cast<PhoneticMethod*>(make_method(config).get()), nullptr);
    // ASSERT, because with a refused path the config would keep the phonetic layout and the next
    // check would fail for a misleading reason.
    ASSERT_TRUE(config.set_layout_file_path(layout));
    EXPECT_NE(dynamic_cast<FixedMethod*>(make_method(config).get()), nullptr);
    EXPECT_NE(dynamic_cast<FixedMethod*>(make_method(Config()).get()), nullptr);  // empty layout
}

TEST(TypingContext, KeepsItsOwnCopyOfTheConfiguration) {
    TempDir dir;
    Config config = phonetic_config(dir, true);
    const auto context = TypingContext::new_with_config(config);
    // Changed after the context was made: the context must still report true and still answer with
    // a candidate list instead of a lonely text.
    config.set_phonetic_suggestion(false);
    EXPECT_TRUE(context->config().get_phonetic_suggestion());
    EXPECT_FALSE(type(*context, "ami").is_lonely());
}

// Runs both directions. With before=false, "am" is answered lonely, the update turns suggestions
// on, and "i" then gives a list whose auxiliary text is "ami", which shows that the two earlier
// letters survived. With before=true the list turns into a lonely text.
TEST(TypingContext, SameLayoutUpdateKeepsBufferAndAppliesOptions) {
    TempDir dir;
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        const auto context = TypingContext::new_with_config(phonetic_config(dir, before));
        EXPECT_EQ(type(*context, "am").is_lonely(), !before);
        Config changed = phonetic_config(dir, !before);
        // Switched on in both passes, so get_ansi() shows that the new options arrived whichever
        // way the suggestion mode flips.
        changed.set_ansi_encoding(true);
        context->update_engine(changed);
        EXPECT_TRUE(context->ongoing_input_session());
        const Suggestion next = type(*context, "i");
        EXPECT_EQ(next.is_lonely(), before);
        EXPECT_TRUE(next.get_ansi());
        // A lonely suggestion has no auxiliary text to ask for, so the buffer's content is
        // compared only in the pass that ends with a list.
        if (!next.is_lonely()) {
            EXPECT_EQ(next.get_auxiliary_text(), "ami");
        }
        EXPECT_EQ(context->config(), changed);
    }
}

TEST(TypingContext, LayoutChangeDropsTheTypedWord) {
    TempDir dir;
    const std::string layout = dir.file("layout.json");
    write_file(layout, R"({"layout":{}})");
    const auto context = TypingContext::new_with_config(phonetic_config(dir, true));
    type(*context, "ami");
    ASSERT_TRUE(context->ongoing_input_session());

    // Same directory and options as before, so the layout path is the only difference that can end
    // the session.
    Config fixed = phonetic_config(dir, true);
    ASSERT_TRUE(fixed.set_layout_file_path(layout));
    context->update_engine(fixed);
    EXPECT_FALSE(context->ongoing_input_session());
    EXPECT_EQ(context->config().get_layout_file_path(), layout);

    // Going back to the phonetic layout must not revive the old word: the next "a" gives "a", not
    // "amia".
    context->update_engine(phonetic_config(dir, true));
    EXPECT_FALSE(context->ongoing_input_session());
    EXPECT_EQ(type(*context, "a").get_auxiliary_text(), "a");
}

// A method whose operations run a callback, to call back into its context.
class CallbackMethod : public Method {
public:
    // Both may stay empty, in which case the operation just returns its fixed answer.
    std::function<void()> on_key, on_query;
    Suggestion get_suggestion(KeyCode, Modifiers, std::uint8_t, const Data&,
                              const Config&) override {
        if (on_key) on_key();
        return {};
    }
    void candidate_committed(std::size_t, const Config&) override {}
    void update_engine(const Config&) override {}
    bool ongoing_input_session() const override {
        if (on_query) on_query();
        return true;
    }
    void finish_input_session() override {}
    Suggestion backspace_event(bool, const Data&, const Config&) override { return {}; }
};

TEST(ZorelContextDeathTest, NestedCallIntoTheSameContextStops) {
    auto method = std::make_unique<CallbackMethod>();
    // Taken before the move: moving the unique_ptr hands over the pointer but leaves the object
    // where it is, so the reference stays valid while the context lives.
    CallbackMethod& callbacks = *method;
    TypingContext context(Config(), std::move(method));

    int depth = 0;
    callbacks.on_query = [&] {
        // Only the first entry calls back in. The outer query raises depth to 1 and the nested one
        // to 2, where the recursion stops; without this test it would never end.
        if (++depth == 1) {
            EXPECT_TRUE(context.ongoing_input_session());
        }
    };
    context.ongoing_input_session();  // shared inside shared is allowed
    EXPECT_EQ(depth, 2);

    // Three forbidden nestings follow: a change inside a key, a query inside a key, and a change
    // inside a query. EXPECT_DEATH runs each in a child process, so the context here is still
    // usable for the next one.
    callbacks.on_key = [&] { context.finish_input_session(); };
    EXPECT_DEATH(context.get_suggestion_for_key(key('a'), 0, 0),
                 "already borrowed: the engine context was entered again");
    callbacks.on_key = [&] { context.ongoing_input_session(); };
    EXPECT_DEATH(context.get_suggestion_for_key(key('a'), 0, 0), "already borrowed");
    callbacks.on_query = [&] { context.finish_input_session(); };
    EXPECT_DEATH(context.ongoing_input_session(),
                 "already borrowed: the engine context was changed while it was being queried");
}

}  // namespace
}  // namespace zorel
