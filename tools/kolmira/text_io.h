// SPDX-License-Identifier: GPL-3.0-or-later
// Text in and out for the commands that convert text: the pieces given on the
// command line, or standard input line by line, and a checked end of output.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kolmira::cli {

using TextConversion = std::function<std::string(std::string_view)>;

// Prints `convert` of `pieces` joined by spaces; without pieces, converts
// standard input line by line (each line printed as soon as it is complete, a
// missing final line break kept missing). Text that is not UTF-8 is read
// with each malformed sequence as U+FFFD, and the first such place is told on
// standard error. A read or write failure ends the
// program with status 1 after saying so as "kolmira <command>: ...".
void convert_text_or_lines(std::string_view command, const std::vector<std::string>& pieces,
                           const TextConversion& convert);

// Flushes standard output; when the output could not be written, says so and
// ends the program with status 1.
void finish_output(std::string_view command);

}  // namespace kolmira::cli
