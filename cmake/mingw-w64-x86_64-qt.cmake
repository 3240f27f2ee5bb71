# Cross build of the explorer and kelvatar-cli for 64-bit Windows, against the
# Qt that scripts/windows-qt.sh builds (scripts/windows-package.sh uses this):
#   cmake -S . -B build-windows-qt --toolchain cmake/mingw-w64-x86_64-qt.cmake
# KELVATAR_WINDOWS_QT names another Qt for Windows; without it the one in the
# script's cache is taken. moc, rcc and uic come from the installed Qt.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

if(NOT KELVATAR_WINDOWS_QT)
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-qt.sh --where
                    OUTPUT_VARIABLE KELVATAR_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT EXISTS ${KELVATAR_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake)
    message(FATAL_ERROR "Kein Qt für Windows in ${KELVATAR_WINDOWS_QT}: erst scripts/windows-qt.sh ausführen")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${KELVATAR_WINDOWS_QT})
list(APPEND CMAKE_PREFIX_PATH ${KELVATAR_WINDOWS_QT})
# The test programs of try_compile see the same Qt.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVATAR_WINDOWS_QT)

execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
                OUTPUT_VARIABLE host_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${host_multiarch}/cmake)

# Qt's DLLs use MinGW's C++ runtime DLLs, which the package carries; the
# programs use them too, so that one runtime serves the program and Qt.
set(CMAKE_EXE_LINKER_FLAGS_INIT "")
