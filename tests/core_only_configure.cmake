# Configures the core alone (CARDLOOM_CORE_ONLY) into BINARY and fails when that looks for
# anything only the interface needs: Qt Quick or Gui, Node.js, Python with fontTools.
#   cmake -DSOURCE=<tree> -DBINARY=<folder> -P core_only_configure.cmake
file(REMOVE_RECURSE ${BINARY})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCARDLOOM_CORE_ONLY=ON
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The core does not configure alone:\n${output}")
endif()
file(STRINGS ${BINARY}/CMakeCache.txt looked_for REGEX "^(NODE_EXECUTABLE|CARDLOOM_PYTHON3|Qt6(Gui|Qml|Quick|Svg|Widgets)_DIR)[:=]")
file(REMOVE_RECURSE ${BINARY})
if(looked_for)
    message(FATAL_ERROR "The core alone looked for what only the interface needs: ${looked_for}")
endif()
message(STATUS "The core configures alone")
