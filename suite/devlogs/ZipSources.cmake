# The zip writer and its deflate compressor: window-free sources of our own that the
# program's library and the fuzz build (tests/devlogs/fuzz) both compile.
set(DEVLOGS_ZIP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Crc32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeflateBitWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeflateBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeflateState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HuffmanTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZipArchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZipHeaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZipSourceFile.cpp
)
