# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake -DKELVATAR_BUILD_WINDOW=OFF
# The posix flavour of the compiler has std::thread and the other C++ threading.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Libraries and headers come from the MinGW tree, never from the Linux system;
# programs run during the build (none today) would be the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# nlohmann-json is headers only and the same for every platform, so Debian's
# copy serves this build too. It is reached through a folder that holds
# nothing else: /usr/include itself would put Linux's C library headers
# before MinGW's. The package's CMake files find its headers beside them.
set(mingw_shared ${CMAKE_BINARY_DIR}/mingw-shared/usr)
foreach(link include/nlohmann share/cmake/nlohmann_json)
    if(EXISTS /usr/${link} AND NOT EXISTS ${mingw_shared}/${link})
        get_filename_component(parent ${mingw_shared}/${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK /usr/${link} ${mingw_shared}/${link} SYMBOLIC)
    endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_BINARY_DIR}/mingw-shared)

# One program that runs without MinGW's DLLs beside it (libstdc++, winpthread).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
