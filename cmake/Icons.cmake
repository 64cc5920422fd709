# Material Design icons (npm @mdi/svg, installed by scripts/install-deps.sh) compiled into a
# target as resources under :/Cardloom/icons/<name>.svg.
set(CARDLOOM_MDI_DIR ${PROJECT_SOURCE_DIR}/scripts/npm/node_modules/@mdi/svg/svg)

function(cardloom_add_icons target)
    set(files)
    foreach(name ${ARGN})
        set(source ${CARDLOOM_MDI_DIR}/${name}.svg)
        if(NOT EXISTS ${source})
            message(FATAL_ERROR "Icon ${name} not found in ${CARDLOOM_MDI_DIR}: run scripts/install-deps.sh")
        endif()
        set(copy ${CMAKE_CURRENT_BINARY_DIR}/icons/${name}.svg)
        configure_file(${source} ${copy} COPYONLY)
        set_source_files_properties(${copy} PROPERTIES QT_RESOURCE_ALIAS icons/${name}.svg)
        list(APPEND files ${copy})
    endforeach()
    qt_add_resources(${target} cardloom_icons PREFIX /Cardloom FILES ${files})
endfunction()
