// The process's one spell checker. Whatever hosts the service (the Enchant
// provider inside an application, the command line) starts it on first use;
// it loads and indexes on the calling thread, then is shared read-only by
// every dictionary handle and thread. Nothing runs in the background and
// nothing is reloaded.
#pragma once

#include "app/spell/spell_server_delegate.h"

#include <string>

namespace kolmira {

// The word list the service loads: $KOLMIRA_SPELL_DICTIONARY when set, else
// the installed "kolmira/data/dictionary.json" of the configured prefix.
std::string spellDictionaryPath();

// Builds the shared checker if it is not built yet.
void startSpellServer();

// The shared checker, built on first use.
const KolmiraSpellServerDelegate& spellServerDelegate();

}  // namespace kolmira
