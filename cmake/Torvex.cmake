# Helpers shared by every folder of the project.

# torvex_pch(target QT|WIDGETS|OPENCV...): heavy library headers through a
# precompiled header of the target.
function(torvex_pch target)
  set(headers <vector> <string> <memory>)
  foreach(kind IN LISTS ARGN)
    if(kind STREQUAL "QT")
      list(APPEND headers <QtCore/QString> <QtCore/QStringList> <QtCore/QHash> <QtCore/QFile>)
    elseif(kind STREQUAL "WIDGETS")
      list(APPEND headers <QtCore/QString> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtGui/QPainter>)
    elseif(kind STREQUAL "OPENCV")
      list(APPEND headers <opencv2/core.hpp> <opencv2/imgproc.hpp>)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# torvex_add_test(name SOURCES a.cpp ... LIBS lib ... [LABELS l ...])
# One GoogleTest executable; the shared test main gives it a QApplication on the
# offscreen platform, a fresh data folder and the message-box recorder.
function(torvex_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE torvex_testmain ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TORVEX_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
    LABELS "${T_LABELS}")
endfunction()
