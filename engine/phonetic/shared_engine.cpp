// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phonetic/shared_engine.h"

#include "engine/casual/casual_search.h"
#include "engine/casual/word_frequency.h"
#include "engine/casual/word_pairs.h"
#include "engine/data/data.h"
#include "engine/model/spelling_model.h"
#include "engine/parser/parser.h"
#include "engine/search/word_search.h"
#include "engine/userdata/background_writer.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace zorel {
namespace {

// A problem as the front end tells it: the system's reason first, so that a
// narrow status line still shows it.
std::string described(const std::optional<FileProblem>& problem) {
    return problem ? problem->reason + ": " + problem->path : std::string();
}

// The engines of the process by user directory. An engine lives while a
// context (or preload) holds it; the next context after the last one went
// reads the files afresh.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<SharedEngine>, std::less<>> engines;
    std::vector<std::shared_ptr<SharedEngine>> kept;

    static Registry& instance() {
        static Registry registry;
        return registry;
    }
};

}  // namespace

std::shared_ptr<SharedEngine> SharedEngine::for_config(const Config& config) {
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.mutex);
    std::weak_ptr<SharedEngine>& slot = registry.engines[config.get_user_dir()];
    if (auto engine = slot.lock()) return engine;
    auto engine = std::make_shared<SharedEngine>(config);
    slot = engine;
    return engine;
}

std::shared_ptr<SharedEngine> SharedEngine::in_memory() {
    return std::make_shared<SharedEngine>(Config(), /*with_files=*/false);
}

void SharedEngine::preload(const Config& config) {
    // The process-wide built-in tables first: each is built once, on first use.
    Data data;
    WordSearch search;
    (void)search.suggest("ami");
    (void)Parser::phonetic().convert("ami");

    if (config.get_casual_typing()) {
        (void)CasualSearch::builtin().search("ami", 1);
        (void)WordFrequency::builtin().level("আমি");
        (void)EnglishWords::builtin().find("phone");
        (void)WordPairs::builtin().affinity("আমি", "তুমি");
        // Mapped and checked once per process, then shared by every context.
        if (config.get_spelling_model())
            (void)SpellingModel::open_shared(config.get_spelling_model_file());
    }

    std::shared_ptr<SharedEngine> engine = for_config(config);
    if (config.get_casual_typing()) {
        const auto guard = engine->lock();
        (void)engine->learned();
    }
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.mutex);
    for (const auto& kept : registry.kept)
        if (kept == engine) return;
    registry.kept.push_back(std::move(engine));
}

SharedEngine::SharedEngine(const Config& config, bool with_files)
    : user_dir_(config.get_user_dir()),
      learned_path_(config.get_user_word_frequency()),
      with_files_(with_files),
      selections_(with_files ? config.get_user_phonetic_selection_data() : std::string()) {
    if (with_files_) selections_.load();
}

SharedEngine::~SharedEngine() = default;

const LearnedWords& SharedEngine::learned() {
    if (with_files_ && !learned_loaded_) {
        learned_.load(learned_path_);
        learned_loaded_ = true;
    }
    return learned_;
}

void SharedEngine::refresh() {
    if (!with_files_) return;
    const auto guard = lock();
    selections_.refresh();
    if (learned_loaded_) learned_.refresh();
}

bool SharedEngine::record_selection(const std::string& key, const std::string& value,
                                    std::string& error) {
    const auto guard = lock();
    if (!with_files_) {
        selections_.table().insert_or_assign(key, value);
        return true;
    }
    const auto chosen = [value](const std::string*) { return value; };
    switch (selections_.try_update(key, chosen)) {
        case JournaledTable::Attempt::Written:
            if (selections_.compaction_due())
                rewrite_later(selections_, nullptr, selections_rewrite_posted_);
            return true;
        case JournaledTable::Attempt::Busy:
            // Offered at once; written when the lock is free.
            selections_.table().insert_or_assign(key, value);
            write_later(selections_, key, chosen);
            return true;
        case JournaledTable::Attempt::Failed: break;
    }
    // A failed write (missing or read-only directory) keeps the choice in
    // memory; typing goes on, and the reason is told.
    error = selections_.problem() ? described(selections_.problem())
                                  : std::strerror(errno) + std::string(": ") + selections_.path();
    return false;
}

std::string SharedEngine::file_problem() {
    const auto guard = lock();
    return described(selections_.problem());
}

std::string SharedEngine::learned_problem() { return described(learned_.problem()); }

JournaledTable& SharedEngine::learned_table() {
    (void)learned();
    return *learned_.table();
}

bool SharedEngine::record_learned(std::string_view word, std::string& error) {
    if (!with_files_ || word.empty()) return true;
    const auto guard = lock();
    JournaledTable& table = learned_table();
    const std::string key(word);
    switch (table.try_update(key, LearnedWords::counted_once_more)) {
        case JournaledTable::Attempt::Written: break;
        case JournaledTable::Attempt::Failed:  // counted in memory all the same
            error = described(table.problem());
            break;
        case JournaledTable::Attempt::Busy:
            // Counted once the lock is free, after what others counted.
            write_later(table, key, LearnedWords::counted_once_more);
            return true;
    }
    if (table.table().size() > LearnedWords::MAX_WORDS || table.compaction_due())
        rewrite_later(
            table, [key](StringMap& words) { LearnedWords::prune(words, key); },
            learned_rewrite_posted_);
    return error.empty();
}

void SharedEngine::write_later(JournaledTable& table, const std::string& key,
                               JournaledTable::Next next) {
    BackgroundWriter::instance().post(
        [self = shared_from_this(), &table, key, next = std::move(next)] {
            // The lock is waited for without the tables' mutex: typing goes on.
            const JournaledTable::Hold hold = table.hold();
            const auto guard = self->lock();
            table.update_held(hold, key, next);
        });
}

void SharedEngine::rewrite_later(JournaledTable& table, Prune prune, bool& posted) {
    if (posted) return;
    posted = true;
    BackgroundWriter::instance().post(
        [self = shared_from_this(), &table, prune = std::move(prune), &posted] {
            const JournaledTable::Hold hold = table.hold();
            std::optional<JournaledTable::Rewrite> rewrite;
            {
                const auto guard = self->lock();
                posted = false;
                rewrite = table.prepare_rewrite(hold, prune);
            }
            if (!rewrite) return;
            // Written and flushed without the tables' mutex: typing goes on.
            table.write_rewrite(hold, *rewrite);
            const auto guard = self->lock();
            table.finish_rewrite(hold, *rewrite);
        });
}

}  // namespace zorel
