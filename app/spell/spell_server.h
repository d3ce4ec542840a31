// SPDX-License-Identifier: GPL-3.0-or-later
// The process's one spell checker. Whatever hosts the service (the Enchant
// provider inside an application, the command line) starts it on first use;
// it maps the prebuilt index (or loads and indexes the list) on the calling
// thread, then is shared read-only by every dictionary handle and thread.
// Nothing runs in the background and nothing is reloaded.
#pragma once

#include "app/spell/spell_server_delegate.h"

#include <string>

namespace kolmira {

// The word list the service loads: $KOLMIRA_SPELL_DICTIONARY when set, else
// the installed "kolmira/data/dictionary.json" of the configured prefix.
std::string spellDictionaryPath();

// The files for a word list: the prebuilt index installed (under the library
// directory, as its byte order is the machine's) or built with it
// ($KOLMIRA_SPELL_INDEX overrides; set empty for none), or "NAME.index"
// beside a list of another name when there is one; "frequency.tsv",
// "english.tsv" (loanwords) and "suffix.json" (the endings of listed stems)
// beside it. KOLMIRA_SPELL_WORD_FORMS=off leaves the endings out, so that
// only listed words are correct.
SpellFiles spellFilesFor(const std::string& wordList);

// The guess order the service uses: $KOLMIRA_SPELL_GUESS_ORDER when it is
// "plain" or "likely", else the shared setting (Likely unless set to plain),
// read afresh at every call.
GuessOrder spellGuessOrder();

// Builds the shared checker if it is not built yet.
void startSpellServer();

// The shared checker, built on first use.
const KolmiraSpellServerDelegate& spellServerDelegate();

}  // namespace kolmira
