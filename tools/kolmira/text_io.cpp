// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_io.h"

#include "command.h"

#include "app/base/utf8.h"

#include <iostream>

namespace kolmira::cli {

namespace {

// Byte offset of the first malformed stretch of `text`, or npos.
std::size_t firstMalformedByte(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (nextScalar(text, offset) == replacementCharacter &&
            text.substr(start, offset - start) != "\uFFFD")
            return start;
    }
    return std::string_view::npos;
}

// Text that is not UTF-8 is read by the one rule of every Kolmira program:
// each malformed stretch as U+FFFD. The first place is told once, so that a
// wrong encoding does not pass unnoticed.
class Utf8Reader {
public:
    explicit Utf8Reader(std::string_view command) : command_(command) {}
    // `line` counts the lines of standard input from 1; 0 is the text of the arguments.
    std::string read(std::string_view text, std::size_t line) {
        const std::size_t bad = firstMalformedByte(text);
        if (bad == std::string_view::npos) return std::string(text);
        if (!told_) {
            std::cerr << "kolmira " << command_ << ": "
                      << (line ? "line " + std::to_string(line) + " of the input"
                               : std::string("the text"))
                      << " is not UTF-8 (byte " << bad + 1
                      << "); each malformed sequence is read as U+FFFD\n";
            told_ = true;
        }
        return toValidUtf8(text);
    }

private:
    std::string_view command_;
    bool told_ = false;
};

}  // namespace

void convert_text_or_lines(std::string_view command, const std::vector<std::string>& pieces,
                           const TextConversion& convert) {
    if (!pieces.empty()) {
        std::string joined;
        for (const auto& piece : pieces) {
            if (!joined.empty()) joined += ' ';
            joined += piece;
        }
        std::cout << convert(Utf8Reader(command).read(joined, 0)) << '\n';
        finish_output(command);
        return;
    }
    std::string line;
    Utf8Reader reader(command);
    for (std::size_t number = 1; std::getline(std::cin, line); ++number) {
        std::cout << convert(reader.read(line, number));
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
