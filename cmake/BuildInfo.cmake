# Version, build number and source commit compiled into the program.
execute_process(COMMAND git rev-parse --short=12 HEAD
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE KORVANE_GIT_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
execute_process(COMMAND git rev-list --count HEAD
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE KORVANE_BUILD_NUMBER OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
configure_file(${CMAKE_SOURCE_DIR}/src/Models/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/Models/BuildConfig.h @ONLY)
