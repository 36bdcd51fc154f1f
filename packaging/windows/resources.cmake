# The Windows resources of calculadora.exe: icon, version information and
# manifest. Included by app/CMakeLists.txt, so it runs in that folder's scope.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CALC_WINRES_DIR ${PROJECT_BINARY_DIR}/winres)
set(CALC_WINRES_ICON ${CALC_WINRES_DIR}/calculadora.ico)
set(CALC_WINRES_MANIFEST ${CALC_WINRES_DIR}/calculadora.manifest)
set(CALC_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)

set(calc_icon_pngs)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND calc_icon_pngs ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/calculadora.png)
endforeach()
add_custom_command(OUTPUT ${CALC_WINRES_ICON}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_ico.py ${CALC_WINRES_ICON}
            ${calc_icon_pngs}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_ico.py ${calc_icon_pngs}
    COMMENT "Windows icon"
    VERBATIM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/calculadora.manifest.in ${CALC_WINRES_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/calculadora.rc.in ${CALC_WINRES_DIR}/calculadora.rc @ONLY)

target_sources(calculadora PRIVATE ${CALC_WINRES_DIR}/calculadora.rc ${CALC_WINRES_ICON})
# windres reads the icon and the manifest itself: no dependency scan sees them.
set_source_files_properties(${CALC_WINRES_DIR}/calculadora.rc PROPERTIES
    OBJECT_DEPENDS "${CALC_WINRES_ICON};${CALC_WINRES_MANIFEST}")
