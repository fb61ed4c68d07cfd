# Checks that the manual page of framewright-cli documents what the program's
# own --help says: every command named in `framewright-cli --help` has a
# section of its own, and every option in the program's and each command's
# --help appears in the page (a command's options in that command's section).
# Both manual pages carry the sections a reader looks for.
#   cmake -DFW_CLI=... -DFW_CLI_PAGE=...roff -DFW_PAGES=roff;roff... -P this

# The page as text: roff's escaped minus and font changes taken out.
function(read_page path out)
  file(READ "${path}" text)
  string(REPLACE "\\-" "-" text "${text}")
  string(REGEX REPLACE "\\\\f[BIRP]" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(help_of out)
  execute_process(COMMAND "${FW_CLI}" ${ARGN} --help RESULT_VARIABLE rc
    OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "framewright-cli ${ARGN} --help failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(options_of text out)
  string(REGEX MATCHALL "--[a-z][a-z-]*" found "${text}")
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(page ${FW_PAGES})
  read_page("${page}" text)
  foreach(heading NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES)
    if(NOT text MATCHES "\n\\.SH \"?${heading}\"?\n")
      message(FATAL_ERROR "${page} has no ${heading} section")
    endif()
  endforeach()
  # Each example command stands on its own line: in a block that is not
  # filled, where man would join it with the next.
  string(FIND "${text}" "\n.SH EXAMPLES\n" at)
  string(SUBSTRING "${text}" ${at} -1 examples)
  string(SUBSTRING "${examples}" 1 -1 examples)
  string(REGEX REPLACE "\n\\.SH .*" "" examples "${examples}")
  string(REPLACE ";" "<semicolon>" examples "${examples}")
  string(REPLACE "\n" ";" lines "${examples}")
  set(filled ON)
  foreach(line IN LISTS lines)
    if(line STREQUAL ".nf")
      set(filled OFF)
    elseif(line STREQUAL ".fi")
      set(filled ON)
    elseif(filled AND line MATCHES "^framewright")
      message(FATAL_ERROR "${page}: the example \"${line}\" is filled into one line with others")
    endif()
  endforeach()
endforeach()

read_page("${FW_CLI_PAGE}" page)
help_of(program)

# The commands are the indented words under "Commands:".
string(FIND "${program}" "\nCommands:\n" at)
if(at LESS 0)
  message(FATAL_ERROR "framewright-cli --help lists no commands:\n${program}")
endif()
string(SUBSTRING "${program}" ${at} -1 listing)
string(REGEX MATCHALL "\n  [a-z][a-z-]*" commands "${listing}")
list(TRANSFORM commands STRIP)
if(commands STREQUAL "")
  message(FATAL_ERROR "framewright-cli --help lists no commands:\n${program}")
endif()

options_of("${program}" options)
foreach(option ${options})
  string(FIND "${page}" "${option}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the manual page does not document framewright-cli ${option}")
  endif()
endforeach()

foreach(command ${commands})
  string(FIND "${page}" "\n.SS ${command}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the manual page has no section for the command ${command}")
  endif()
  # The section runs to the next section or subsection.
  string(SUBSTRING "${page}" ${at} -1 section)
  string(SUBSTRING "${section}" 1 -1 section)
  string(REGEX REPLACE "\n\\.S[HS] .*" "" section "${section}")
  help_of(command_help ${command})
  options_of("${command_help}" command_options)
  list(REMOVE_ITEM command_options --help)
  foreach(option ${command_options})
    string(FIND "${section}" "${option}" at)
    if(at LESS 0)
      message(FATAL_ERROR
        "the manual page's section on ${command} does not document ${option}")
    endif()
  endforeach()
endforeach()
message(STATUS "documented: ${commands}")

# The editor's --help gives the usage, the argument and the options, as the
# command-line tool's does, and its page documents each option.
if(FW_EDITOR)
  execute_process(COMMAND "${FW_EDITOR}" --help RESULT_VARIABLE rc
    OUTPUT_VARIABLE editor_help ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT editor_help MATCHES "^usage: framewright \\[FILE\\.ifl\\]\n")
    message(FATAL_ERROR "framewright --help gives no usage (${rc}): ${editor_help}${err}")
  endif()
  options_of("${editor_help}" editor_options)
  read_page("${FW_EDITOR_PAGE}" editor_page)
  foreach(option FILE.ifl --help --version)
    string(FIND "${editor_help}" "\n  ${option} " at)
    if(at LESS 0)
      message(FATAL_ERROR "framewright --help does not describe ${option}:\n${editor_help}")
    endif()
  endforeach()
  foreach(option ${editor_options})
    string(FIND "${editor_page}" "${option}" at)
    if(at LESS 0)
      message(FATAL_ERROR "the manual page does not document framewright ${option}")
    endif()
  endforeach()
endif()
