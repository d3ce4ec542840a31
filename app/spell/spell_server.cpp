#include "app/spell/spell_server.h"

#include <cstdlib>
#include <filesystem>

namespace kolmira {

std::string spellDictionaryPath() {
    if (const char* chosen = std::getenv("KOLMIRA_SPELL_DICTIONARY"); chosen && *chosen)
        return chosen;
    const std::string installed = KOLMIRA_DATA_INSTALL_DIR "/data/dictionary.json";
    std::error_code error;
    if (std::filesystem::exists(installed, error)) return installed;
    const std::string inTree = KOLMIRA_SOURCE_DIR "/data/dictionary.json";
    if (std::filesystem::exists(inTree, error)) return inTree;
    return installed;  // missing: the load reports it
}

const KolmiraSpellServerDelegate& spellServerDelegate() {
    // A function-local static is built exactly once, even when several
    // threads ask first at the same moment.
    static const KolmiraSpellServerDelegate delegate(spellDictionaryPath());
    return delegate;
}

void startSpellServer() { (void)spellServerDelegate(); }

}  // namespace kolmira
