# Shows that CheckLayers.cmake catches what it is for: a small tree that keeps the rules passes,
# and each planted violation alone makes it fail.
#   cmake -DWORK_DIR=<scratch dir> -DQT_WIDGETS_DIR=<dir> -DQT_SVG_WIDGETS_DIR=<dir> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

function(run_check tree expect_pass)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DQT_WIDGETS_DIR=${QT_WIDGETS_DIR} -DQT_SVG_WIDGETS_DIR=${QT_SVG_WIDGETS_DIR} ${ARGN} -P ${check}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect_pass AND NOT result EQUAL 0)
    message(FATAL_ERROR "a tree that keeps the layers was refused:\n${output}")
  elseif(NOT expect_pass AND result EQUAL 0)
    message(FATAL_ERROR "a violation was not caught: ${case}")
  endif()
endfunction()

function(legal_tree tree)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/Models/Size.h "#pragma once\n#include <QSizeF>\n")
  file(WRITE ${tree}/Platform/Screen.cpp "#include \"Models/Size.h\"\n#include <QGuiApplication>\n")
  file(WRITE ${tree}/Engine/Capture.cpp "#include \"Platform/Screen.h\"\n#include \"Models/Size.h\"\n")
  file(WRITE ${tree}/State/Coordinator.cpp
       "#include \"Engine/Capture.h\"\n#include \"State/Presenter.h\"\n#include \"State/CoordinatorTasks.h\"\n")
  file(WRITE ${tree}/State/Coordinator.h "#pragma once\n")
  # A type's private part may include the type: no circle.
  file(WRITE ${tree}/State/CoordinatorTasks.h "#include \"State/Coordinator.h\"\n")
  file(WRITE ${tree}/Views/Window.cpp "#include \"State/Coordinator.h\"\n#include <QWidget>\n")
  file(WRITE ${tree}/App/main.cpp "#include \"Views/Window.h\"\n#include <QApplication>\n")
endfunction()

set(tree ${WORK_DIR}/layers)
legal_tree(${tree})
run_check(${tree} TRUE)

# file, planted line
set(violations
    "Platform/Screen.cpp|#include \"Engine/Capture.h\""
    "Models/Size.h|  #  include \"Engine/CanvasGeometry.h\""
    "State/Coordinator.cpp|#include \"Views/Window.h\""
    "Views/Window.cpp|#include \"App/KorvaneLauncher.h\""
    "State/Coordinator.cpp|#include <QSystemTrayIcon>"
    "Engine/Capture.cpp|#include <QtWidgets/QFileDialog>"
    "Platform/Screen.cpp|#include <QSvgWidget>"
    # include circles: directly, and through the coordinator's private part
    "State/Presenter.cpp|#include \"State/Coordinator.h\""
    "State/Presenter.cpp|#include \"State/CoordinatorTasks.h\"")
foreach(case ${violations})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  legal_tree(${tree})
  file(APPEND ${tree}/${file} "${line}\n")
  run_check(${tree} FALSE)
  # The same file left out of the check passes again.
  run_check(${tree} TRUE -DEXEMPT=${file})
endforeach()
file(REMOVE_RECURSE ${tree})
