#include "app/spell/spell_server.h"

#include <cstdlib>
#include <filesystem>

namespace kolmira {

std::string spellDictionaryPath() {
    if (const char* chosen = std::getenv("KOLMIRA_SPELL_DICTIONARY"); chosen && *chosen)
        return chosen;
    // The installed list only: a checker never guesses at a source tree.
    return KOLMIRA_DATA_INSTALL_DIR "/data/dictionary.json";
}

const KolmiraSpellServerDelegate& spellServerDelegate() {
    // A function-local static is built exactly once, even when several
    // threads ask first at the same moment.
    static const KolmiraSpellServerDelegate delegate(spellDictionaryPath());
    return delegate;
}

void startSpellServer() { (void)spellServerDelegate(); }

}  // namespace kolmira
