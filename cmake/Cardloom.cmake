# Shared helpers for Cardloom's targets.

# cardloom_warnings(target): the warning set every target of ours builds with. Model and row
# types are aggregates built with designated initializers (MetaCard{.id = ..., .title = ...});
# the fields left out take their defaults on purpose, so the warning about them is left out.
function(cardloom_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wsuggest-override
        -Wno-missing-field-initializers)
endfunction()

# Tests never ask the maker's site: the application-information document is looked for where
# nothing listens (a test that needs one starts its own local server).
set(CARDLOOM_TEST_APP_INFO_ENV "CARDLOOM_APP_INFO_URL=http://127.0.0.1:9/app_info.json")

# cardloom_add_test(NAME SOURCES files... LIBS libs... [ENV VAR=VALUE...] [LABELS l...])
# One Qt Test executable registered with CTest; runs offscreen so no display is needed.
function(cardloom_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    cardloom_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${CARDLOOM_TEST_APP_INFO_ENV};${T_ENV}"
        TIMEOUT 300)
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# The app has one QML module, `Cardloom` (target cardloom_ui, made in qml/). Each feature adds
# its views (qml/<feature>/QmlFiles.cmake) and its Qt Quick types (src/<feature>/CMakeLists.txt)
# to it with these two.

# cardloom_qml_files(FEATURE files...): QML files of qml/FEATURE, at qrc:/Cardloom/FEATURE/<file>.
# Called from the QmlFiles.cmake that qml/CMakeLists.txt includes: the QML compiler's rules only
# work in the module's own folder.
function(cardloom_qml_files feature)
    set(files)
    foreach(file ${ARGN})
        list(APPEND files ${feature}/${file})
    endforeach()
    qt_target_qml_sources(cardloom_ui QML_FILES ${files})
endfunction()

# cardloom_qml_sources(files...): C++ sources whose types the views use (QML_ELEMENT and friends
# register them with the module, which only happens for the module's own sources).
function(cardloom_qml_sources)
    set(files)
    foreach(file ${ARGN})
        list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    target_sources(cardloom_ui PRIVATE ${files})
    # The generated type registration includes each header by its bare name.
    target_include_directories(cardloom_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# cardloom_add_quick_test(NAME QML_DIR): a Qt Quick Test runner for the tst_*.qml files in QML_DIR
# (relative to the calling folder), with the shared set-up of tests/support.
function(cardloom_add_quick_test name qml_dir)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${qml_dir})
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/support/QuickTestMain.cpp)
    target_link_libraries(${name} PRIVATE cardloom_quick_test_support)
    target_compile_definitions(${name} PRIVATE
        CARDLOOM_TEST_NAME="${name}" CARDLOOM_TEST_QML_DIR="${dir}")
    cardloom_warnings(${name})
    add_test(NAME ${name} COMMAND ${name} -input ${dir})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${CARDLOOM_TEST_APP_INFO_ENV}" TIMEOUT 300)
endfunction()
