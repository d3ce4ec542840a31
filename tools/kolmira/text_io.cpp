// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_io.h"

#include "command.h"

#include <iostream>

namespace kolmira::cli {

void convert_text_or_lines(std::string_view command, const std::vector<std::string>& pieces,
                           const TextConversion& convert) {
    if (!pieces.empty()) {
        std::string joined;
        for (const auto& piece : pieces) {
            if (!joined.empty()) joined += ' ';
            joined += piece;
        }
        std::cout << convert(joined) << '\n';
        finish_output(command);
        return;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << convert(line);
        if (!std::cin.eof()) std::cout << '\n';
        std::cout.flush();
        if (!std::cout) break;
    }
    if (std::cin.bad()) {
        std::cerr << "kolmira " << command << ": could not read standard input\n";
        throw ExitStatus{1};
    }
    finish_output(command);
}

void finish_output(std::string_view command) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "kolmira " << command << ": could not write the output\n";
        throw ExitStatus{1};
    }
}

}  // namespace kolmira::cli
