# The portable folder and the installer (packaging/windows). Included from
# this folder's CMakeLists.txt.
add_test(NAME windows.package_test
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR}/calculadora-windows
            ${CMAKE_BINARY_DIR}/calculadora-windows.zip ${CMAKE_OBJDUMP})
set_tests_properties(windows.package_test PROPERTIES TIMEOUT 120)

add_test(NAME windows.installer_test
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/installer_test.sh
            ${CMAKE_BINARY_DIR}/calculadora-${PROJECT_VERSION}-setup.exe
            ${CMAKE_BINARY_DIR}/calculadora-windows $<TARGET_FILE:winholder>)
# It installs into the shared Wine prefix and drives windows on the shared display.
set_tests_properties(windows.installer_test PROPERTIES TIMEOUT 300 RESOURCE_LOCK xserver
    ENVIRONMENT "CALC_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts")
