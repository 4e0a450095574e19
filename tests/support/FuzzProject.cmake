# What every fuzz project of the test suite shares (included right after its project()): C++20,
# ccache when it is there, MORVANTILE_SOURCE_DIR, clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer on every source, and wxBase's flags and libraries (WX_CXXFLAGS,
# WX_BASE_LIBS) for the sources that speak its strings. A target links with
# `target_link_options(<target> PRIVATE -fsanitize=fuzzer,address,undefined)`. The platform's
# folders, ini files and text encodings, which most fuzzed readers stand on, are listed once in
# FUZZ_PLATFORM_FILE_SOURCES.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

get_filename_component(MORVANTILE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

add_compile_options(-Wall -Wextra -g -O1 -fno-omit-frame-pointer
                    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)

find_program(WX_CONFIG wx-config REQUIRED)
execute_process(COMMAND ${WX_CONFIG} --cxxflags OUTPUT_VARIABLE WX_CXXFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs base OUTPUT_VARIABLE WX_BASE_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(WX_CXXFLAGS UNIX_COMMAND "${WX_CXXFLAGS}")
separate_arguments(WX_BASE_LIBS UNIX_COMMAND "${WX_BASE_LIBS}")

set(FUZZ_PLATFORM_FILE_SOURCES
  ${MORVANTILE_SOURCE_DIR}/platform/AtomicFile.cpp
  ${MORVANTILE_SOURCE_DIR}/platform/CLocaleFormat.cpp
  ${MORVANTILE_SOURCE_DIR}/platform/Cp1252.cpp
  ${MORVANTILE_SOURCE_DIR}/platform/Folders.cpp
  ${MORVANTILE_SOURCE_DIR}/platform/PrivateProfile.cpp
  ${MORVANTILE_SOURCE_DIR}/platform/ProfileFile.cpp)
