// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira help: guides to read in the terminal. `kolmira help typing` is the
// typing guide that README.md shows too (its examples are checked there).
#include "command.h"
#include "text_io.h"

#include <iostream>
#include <string>

namespace {

// Prints either the typing guide held here or the program's own option listing, chosen by the
// topic word. Setup only registers the command; the choice is made in the callback, once parsing
// has filled the topic. The guide is a raw literal, so its spacing and line breaks print as
// written, and a closing parenthesis directly followed by a double quote would end it.
constexpr const char* typingGuide =
    R"(Typing guide: what to type for the letters and signs that are less obvious.
Each example is typed as shown on the left of the arrow.

Keys      Bengali             Examples
T  Th     ট  ঠ                Taka → টাকা   Thakur → ঠাকুর
D  Dh     ড  ঢ                Dim → ডিম   Dhaka → ঢাকা
N         ণ                   karoN → কারণ
R  Rh     ড়  ঢ়                baRi → বাড়ি   aShaRh → আষাঢ়
S  Sh     শ  ষ                Sobdo → শব্দ   bhaSha → ভাষা
z  Y      য  য়                zodi → যদি   Yoto → য়ত
Ng  NG    ঙ  ঞ                aNgul → আঙুল   oNGjon → অঞ্জন
I  U      ◌ী  ◌ূ  (ঈ  ঊ)        nodI → নদী   dUr → দূর
O  OI OU  ◌ো  ◌ৈ  ◌ৌ  (ও ঐ ঔ)   bhalO → ভালো   bOI → বৈ   mOU → মৌ
t``       ৎ                   hoThat`` → হঠাৎ
^         ◌ঁ  chandrabindu     ca^d → চাঁদ
ng        ◌ং  anusvara         bangla → বাংলা
:         ◌ঃ  visarga          du:kho → দুঃখ
y  Z      ◌্য  ya-phala         bykti → ব্যক্তি   SZamol → শ্যামল
w         ◌্ব  ba-phala         bishw → বিশ্ব
rr        র্  reph              dhorrmo → ধর্ম   korrNo → কর্ণ
r         ◌্র  ra-phala         prem → প্রেম
rri       ঋ  ◌ৃ                rriShi → ঋষি   grriho → গৃহ
kkh kSh   ক্ষ                  rokkha → রক্ষা
kk nd …   consonants typed together join: kk → ক্ক   bondhu → বন্ধু
,,        ◌্  hasanta, with a ZWNJ so the letters stay apart: bak,, → বাক্‌   k,,k → ক্‌ক
`         ends a key without a letter: k`h → কহ   kh → খ
0 … 9  $  ০ … ৯  ৳             2024 → ২০২৪   $500 → ৳৫০০
.  ..     ।  ।।  danda          ami. → আমি।   3.5 → ৩.৫
)";

void setup_help(CLI::App& app) {
    auto topic = std::make_shared<std::string>();
    auto* command = app.add_subcommand(
        "help", "Guides: 'kolmira help typing' shows what to type for each letter");
    // The check applies only to a topic that was given, so leaving it out passes and keeps the
    // string empty. A further guide needs its name here and a branch in the callback, where any
    // topic that is not empty prints the typing guide.
    command->add_option("topic", *topic, "typing (the typing guide); none: the program's options")
        ->check(CLI::IsMember({"typing"}));
    command->callback([&app, topic] {
        if (topic->empty())
            std::cout << app.help();
        else
            std::cout << typingGuide;
        kolmira::cli::finish_output("help");
    });
}

}  // namespace

// The macro defines a static object whose constructor adds the entry to the registry. It pastes
// the setup name into the object's name, so that argument has to be a plain identifier.
KOLMIRA_REGISTER_COMMAND("help", setup_help);
