# Shared helpers for Cardloom's targets.

# cardloom_warnings(target): the warning set every target of ours builds with.
function(cardloom_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# cardloom_add_test(NAME SOURCES files... LIBS libs... [ENV VAR=VALUE...] [LABELS l...])
# One Qt Test executable registered with CTest; runs offscreen so no display is needed.
function(cardloom_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    cardloom_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}"
        TIMEOUT 300)
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()
