# Fails when a source file includes a layer above its own, or when a layer below the views
# includes a Qt Widgets header. Run as a test:
#   cmake -DSOURCE_DIR=<src> -DQT_INCLUDE_ROOT=<qt6 include dir> [-DEXEMPT=<relative paths>] -P CheckLayers.cmake
# Layers from the bottom: a file may include its own layer and those below it.
cmake_minimum_required(VERSION 3.25)
set(layers Models CWebPBridge Platform Engine State Views App)
set(first_widget_layer Views)

if(NOT SOURCE_DIR OR NOT QT_INCLUDE_ROOT)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR and QT_INCLUDE_ROOT are required")
endif()
list(FIND layers ${first_widget_layer} widget_rank)

set(violations "")
foreach(layer ${layers})
  list(FIND layers ${layer} rank)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.c ${SOURCE_DIR}/${layer}/*.in)
  foreach(file ${files})
    if(file IN_LIST EXEMPT)
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" top "${included}")
      list(FIND layers "${top}" included_rank)
      if(included_rank GREATER rank)
        list(APPEND violations "${file}: ${layer} includes ${included} from the ${top} layer above it")
      elseif(rank LESS widget_rank)
        # <QWidget>, <QtWidgets/QWidget> and the SVG widgets all come from these two modules.
        string(REGEX REPLACE "^(QtWidgets|QtSvgWidgets)/" "" name "${included}")
        if(NOT name STREQUAL included OR EXISTS ${QT_INCLUDE_ROOT}/QtWidgets/${name}
           OR EXISTS ${QT_INCLUDE_ROOT}/QtSvgWidgets/${name})
          list(APPEND violations "${file}: ${layer} includes the widget header ${included}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that cross a layer upward:\n  ${text}")
endif()
