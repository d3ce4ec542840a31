// SPDX-License-Identifier: GPL-3.0-or-later
// Enchant 2 provider "kolmira": answers check and suggest for Bengali from
// the process's shared spell checker. Every dictionary handle (bn, bn_BD,
// bn_IN) points at that one read-only checker, built on the first request.
#include "app/spell/spell_server.h"

#include <enchant-provider.h>
#include <glib.h>
#include <unicode/uchar.h>

#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

constexpr std::array<const char*, 3> languageTags{"bn", "bn_BD", "bn_IN"};

bool servesTag(const char* tag) {
    if (tag == nullptr) return false;
    for (const char* served : languageTags)
        if (std::strcmp(tag, served) == 0) return true;
    return false;
}

const kolmira::KolmiraSpellServerDelegate& checker(EnchantDict* dict) {
    return *static_cast<const kolmira::KolmiraSpellServerDelegate*>(dict->user_data);
}

std::string_view wordOf(const char* word, size_t length) {
    return word == nullptr ? std::string_view() : std::string_view(word, length);
}

// Enchant wants 0 for a correct word, 1 for a misspelled one, negative on error.
int dictCheck(EnchantDict* dict, const char* const word, size_t length) {
    try {
        return checker(dict).isCorrect(wordOf(word, length)) ? 0 : 1;
    } catch (const std::exception& e) {
        enchant_dict_set_error(dict, e.what());
        return -1;
    }
}

char** dictSuggest(EnchantDict* dict, const char* const word, size_t length, size_t* count) {
    *count = 0;
    try {
        const auto guesses = checker(dict).suggestGuesses(wordOf(word, length), kolmira::spellGuessOrder());
        if (guesses.empty()) return nullptr;
        // Enchant frees the list with g_strfreev.
        char** list = g_new0(char*, guesses.size() + 1);
        for (std::size_t i = 0; i < guesses.size(); ++i) list[i] = g_strdup(guesses[i].c_str());
        *count = guesses.size();
        return list;
    } catch (const std::exception& e) {
        enchant_dict_set_error(dict, e.what());
        return nullptr;
    }
}

// Enchant's own test, widened so that a word keeps its joiners: ZWNJ and
// ZWJ shape Bengali conjuncts and may stand inside a word (n == 1) but not
// at its ends. n is 0 at the start of a word, 1 inside, 2 at the end.
int dictIsWordCharacter(EnchantDict*, uint32_t c, size_t n) {
    if (c == 0x200C || c == 0x200D) return n == 1;
    if (c == '\'' || c == 0x2019) return n < 2;
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    if (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK | U_GC_PC_MASK))
        return 1;
    if (mask & U_GC_PD_MASK) return n == 1;
    return 0;
}

// A word list that could not be loaded would flag every Bengali word; the
// provider then has no dictionary, so Enchant asks the next provider.
bool usable() {
    try {
        return kolmira::spellServerDelegate().loaded();
    } catch (const std::exception&) {
        return false;
    }
}

int providerDictionaryExists(EnchantProvider*, const char* const tag) {
    return servesTag(tag) && usable();
}

EnchantDict* providerRequestDict(EnchantProvider* provider, const char* const tag) {
    if (!servesTag(tag)) return nullptr;
    try {
        const auto& checker = kolmira::spellServerDelegate();
        if (!checker.loaded()) {
            enchant_provider_set_error(provider, checker.loadError().c_str());
            return nullptr;
        }
        EnchantDict* dict = g_new0(EnchantDict, 1);
        dict->user_data = const_cast<kolmira::KolmiraSpellServerDelegate*>(&checker);
        dict->check = dictCheck;
        dict->suggest = dictSuggest;
        dict->is_word_character = dictIsWordCharacter;
        return dict;
    } catch (const std::exception& e) {
        enchant_provider_set_error(provider, e.what());
        return nullptr;
    }
}

void providerDisposeDict(EnchantProvider*, EnchantDict* dict) { g_free(dict); }

char** providerListDicts(EnchantProvider*, size_t* count) {
    char** list = g_new0(char*, languageTags.size() + 1);
    for (std::size_t i = 0; i < languageTags.size(); ++i) list[i] = g_strdup(languageTags[i]);
    *count = languageTags.size();
    return list;
}

const char* providerIdentify(EnchantProvider*) { return "kolmira"; }
const char* providerDescribe(EnchantProvider*) { return "Kolmira Bengali spell checker"; }
void providerDispose(EnchantProvider* provider) { g_free(provider); }

}  // namespace

extern "C" __attribute__((visibility("default"))) EnchantProvider* init_enchant_provider(void) {
    EnchantProvider* provider = g_new0(EnchantProvider, 1);
    provider->dispose = providerDispose;
    provider->request_dict = providerRequestDict;
    provider->dispose_dict = providerDisposeDict;
    provider->dictionary_exists = providerDictionaryExists;
    provider->identify = providerIdentify;
    provider->describe = providerDescribe;
    provider->list_dicts = providerListDicts;
    return provider;
}
