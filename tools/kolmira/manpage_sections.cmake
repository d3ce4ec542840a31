# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the sections of the manual page that come from the program itself:
# every subcommand's own --help (subcommands of subcommands too) and the
# typing guide, as a help2man include file, so that the page never falls
# behind the options.
#   cmake -DKOLMIRA=PROGRAM -DOUTPUT=FILE -P manpage_sections.cmake

# Text shown as it is: backslashes and hyphens escaped, and a line that
# starts with a dot or an apostrophe kept from reading as a request.
function(roff_verbatim text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(run_kolmira out)
  execute_process(COMMAND ${KOLMIRA} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status
                  ENCODING UTF-8)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "kolmira ${ARGN} failed (${status})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The names listed under "Subcommands:" in a help text.
function(subcommands_of help out)
  set(names)
  string(FIND "${help}" "\nSubcommands:\n" at)
  if(NOT at EQUAL -1)
    math(EXPR at "${at} + 13")
    string(SUBSTRING "${help}" ${at} -1 listing)
    # The listing ends at the first blank line (a footer may follow).
    string(FIND "${listing}" "\n\n" end)
    string(SUBSTRING "${listing}" 0 ${end} listing)
    string(REGEX MATCHALL "\n  [a-z][a-z-]*" lines "${listing}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" name)
      list(APPEND names ${name})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(describe_commands path out)
  run_kolmira(help ${path} --help)
  roff_verbatim("${help}" shown)
  string(REPLACE ";" " " title "kolmira;${path}")
  set(text ".SS \"${title}\"\n.nf\n${shown}.fi\n")
  subcommands_of("${help}" names)
  foreach(name IN LISTS names)
    describe_commands("${path};${name}" more)
    string(APPEND text "${more}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_kolmira(top --help)
subcommands_of("${top}" commands)
set(sections "[COMMANDS]\n")
foreach(command IN LISTS commands)
  describe_commands("${command}" text)
  string(APPEND sections "${text}")
endforeach()

run_kolmira(guide help typing)
roff_verbatim("${guide}" guide)
string(APPEND sections "\n[TYPING GUIDE]\n.nf\n${guide}.fi\n")
file(WRITE ${OUTPUT} "${sections}")
