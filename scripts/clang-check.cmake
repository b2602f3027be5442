# Checks that every translation unit of a build also compiles with clang (the
# compiler of the fuzz build): clang's front end runs over each compile
# command of the build's compile_commands.json, in syntax-only mode, so no
# code is generated. Writes a ninja file that runs the checks in parallel and
# runs again only those whose sources or headers changed.
#   cmake -DBUILD=<build folder> -DOUT=<check folder> -P scripts/clang-check.cmake
#   ninja -C <check folder>
if(NOT BUILD OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DBUILD=<build folder> -DOUT=<check folder> -P clang-check.cmake")
endif()
# CMake writes one key per line: "directory", "command", "file".
file(STRINGS "${BUILD}/compile_commands.json" lines REGEX "^  \"(directory|command|file)\": ")
file(MAKE_DIRECTORY "${OUT}")
get_filename_component(OUT "${OUT}" ABSOLUTE)
set(ninja "rule check\n  command = $cmd -fsyntax-only -MD -MF ${OUT}/$out.d && touch ${OUT}/$out\n  depfile = $out.d\n  deps = gcc\n  description = clang $in\n\n")
set(i 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^  \"directory\": \"(.*)\",?$")
    set(directory "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  \"command\": \"(.*)\",?$")
    set(command "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  \"file\": \"(.*)\",?$")
    set(source "${CMAKE_MATCH_1}")
    # A generated source the build has not made yet (a target not built).
    if(NOT EXISTS "${source}")
      continue()
    endif()
    # The compiler becomes clang++; the object output and gcc's
    # precompiled-header check go, and the precompiled header's source is
    # included as a plain header (clang cannot read gcc's compiled one, which
    # its driver would look for beside it).
    string(FIND "${command}" " " space)
    string(SUBSTRING "${command}" ${space} -1 flags)
    string(REGEX REPLACE " -o [^ ]+" "" flags "${flags}")
    string(REPLACE " -Winvalid-pch" "" flags "${flags}")
    string(REPLACE " -fno-gnu-unique" "" flags "${flags}")
    string(REPLACE " -include " " -Xclang -include -Xclang " flags "${flags}")
    # JSON escapes: \\ is one backslash, \" a quote.
    string(REPLACE "\\\\" "@BACKSLASH@" flags "${flags}")
    string(REPLACE "\\\"" "\"" flags "${flags}")
    string(REPLACE "@BACKSLASH@" "\\" flags "${flags}")
    string(REPLACE "$" "$$" flags "${flags}")
    string(REPLACE ":" "$:" escaped "${source}")
    string(REPLACE " " "$ " escaped "${escaped}")
    string(APPEND ninja "build check${i}.stamp: check ${escaped}\n  cmd = cd ${directory} && clang++ -Wno-unknown-warning-option -Wno-unused-command-line-argument${flags}\n\n")
    math(EXPR i "${i} + 1")
  endif()
endforeach()
file(WRITE "${OUT}/build.ninja.new" "${ninja}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}/build.ninja.new" "${OUT}/build.ninja")
file(REMOVE "${OUT}/build.ninja.new")
