# The dialog layout generator on Korvane.rc and on copies of it changed one line at a time:
#   cmake -DGENERATOR=cmake/DialogLayouts.cmake -DRC=res/Korvane.rc -DWORK=folder -P this file
# A copy laid out differently but meaning the same gives the same tables; a copy with a line the
# generator does not read fails with that line's number, as the build then does.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(READ "${RC}" original)

set(failures "")

# Runs the generator on `text`; `result` gets its exit code, `output` its message and `tables` the
# header it wrote without its first line (which names the source).
function(generate name text)
  file(WRITE "${WORK}/${name}.rc" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DRC=${WORK}/${name}.rc -DOUT=${WORK}/${name}.h
                          -P ${GENERATOR}
                  RESULT_VARIABLE code ERROR_VARIABLE message OUTPUT_QUIET)
  set(tables "")
  if(code EQUAL 0)
    file(READ "${WORK}/${name}.h" tables)
    string(FIND "${tables}" "\n" first_end)
    math(EXPR first_end "${first_end} + 1")
    string(SUBSTRING "${tables}" ${first_end} -1 tables)
  endif()
  set(result "${code}" PARENT_SCOPE)
  set(output "${message}" PARENT_SCOPE)
  set(tables "${tables}" PARENT_SCOPE)
endfunction()

# `text` is Korvane.rc with `from` replaced by `to`, which must be in it.
function(changed from to)
  string(FIND "${original}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Korvane.rc no longer holds: ${from}")
  endif()
  string(REPLACE "${from}" "${to}" text "${original}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

generate(original "${original}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Korvane.rc itself is refused: ${output}")
endif()
set(expected "${tables}")
# The first control of each dialog, as the front ends take it.
foreach(control IN ITEMS "{ControlKind::kCTEXT, -1, \"Korvane Version 1.0"
                         "{ControlKind::kDEFPUSHBUTTON, 1, \"Convert\", 358, 7, 50, 82}"
                         "{ControlKind::kDEFPUSHBUTTON, IDC_SET, \"Set\", 315, 7, 25, 40}")
  string(FIND "${expected}" "${control}" at)
  if(at EQUAL -1)
    list(APPEND failures "the tables of Korvane.rc lack ${control}")
  endif()
endforeach()

# Indented otherwise, statements split otherwise: the same dialogs.
set(same_cases
  "tab-indented control@@    PUSHBUTTON      \"Set Paths\"@@\tPUSHBUTTON \"Set Paths\""
  "three-space control@@    LTEXT           \"To :\"@@   LTEXT \"To :\""
  "unindented control@@    DEFPUSHBUTTON   \"Set\"@@DEFPUSHBUTTON \"Set\""
  "control on two lines@@    PUSHBUTTON      \"Browse\", IDC_BROWSE_TO, 268, 34, 41, 13@@    PUSHBUTTON \"Browse\", IDC_BROWSE_TO,\n        268, 34, 41, 13"
  "style on two lines@@STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU\nEXSTYLE WS_EX_TOOLWINDOW@@STYLE DS_SETFONT | WS_POPUP |\n    WS_CAPTION | WS_SYSMENU\nEXSTYLE WS_EX_TOOLWINDOW"
  "comment and blank line@@    EDITTEXT        IDC_TO@@    // where the new installation goes\n\n    EDITTEXT        IDC_TO"
)
foreach(case IN LISTS same_cases)
  string(REPLACE "@@" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 from)
  list(GET parts 2 to)
  changed("${from}" "${to}")
  string(MAKE_C_IDENTIFIER "${name}" file)
  generate(${file} "${text}")
  if(NOT result EQUAL 0)
    list(APPEND failures "${name}: refused: ${output}")
  elseif(NOT tables STREQUAL expected)
    list(APPEND failures "${name}: other tables than Korvane.rc's")
  endif()
endforeach()

# One line the generator cannot read, and the number of that line.
set(refused_cases
  "misspelt control@@    PUSHBUTTON      \"Set Paths\"@@    PUSHBUTON       \"Set Paths\"@@PUSHBUTON"
  "control of another kind@@    LTEXT           \"To :\", -1, 7, 36, 15, 8@@    COMBOBOX        IDC_TO, 7, 36, 15, 8@@COMBOBOX"
  "rectangle cut short@@IDC_SETPATHS, 358, 89, 50, 82@@IDC_SETPATHS, 358, 89, 50@@IDC_SETPATHS"
  "word after the rectangle@@IDC_SET, 315, 7, 25, 40@@IDC_SET, 315, 7, 25, 40 \"Set\"@@IDC_SET, 315"
  "continuation without its comma@@IDC_CONSOLE, 7, 7, 342, 164,@@IDC_CONSOLE, 7, 7, 342, 164@@ES_MULTILINE"
  "statement before BEGIN@@CAPTION \"Set Torvels Paths\"@@CAPTION \"Set Torvels Paths\"\nMENU 130@@MENU 130"
  "caption without quotes@@CAPTION \"About Korvane\"@@CAPTION About Korvane@@CAPTION About"
  "dialog without EX@@IDD_SETPATHS DIALOGEX 0, 0, 347, 54@@IDD_SETPATHS DIALOG 0, 0, 347, 54@@IDD_SETPATHS DIALOG"
)
foreach(case IN LISTS refused_cases)
  string(REPLACE "@@" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 from)
  list(GET parts 2 to)
  list(GET parts 3 shown)
  changed("${from}" "${to}")
  # The number of the line that holds what the message must show.
  string(FIND "${text}" "${shown}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks line)
  math(EXPR line "${line} + 1")
  string(MAKE_C_IDENTIFIER "${name}" file)
  generate(${file} "${text}")
  string(REGEX REPLACE "[ \t\n]+" " " output "${output}")
  if(result EQUAL 0)
    list(APPEND failures "${name}: accepted")
  elseif(NOT output MATCHES "${file}\\.rc:${line}: a line of dialog [A-Z_]+ that this generator does not read: .*${shown}")
    list(APPEND failures "${name}: the message does not name line ${line}: ${output}")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "dialog layout generator:\n  ${failures}")
endif()
message(STATUS "dialog layout generator: every case as expected")
