# Writes OUTPUT, a C++ unit holding the bytes of FILES (a ;-list) by file name, for
# resourceBytes(). Run at build time so that a changed file is embedded again.
set(body "")
set(table "")
set(index 0)
foreach(path IN LISTS FILES)
  get_filename_component(name "${path}" NAME)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
  string(APPEND body "const char kFile${index}[] = \"${bytes}\";\n")
  string(APPEND table "    {\"${name}\", std::string_view(kFile${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from the files of suite/resources; do not edit.
#include <map>
#include <string_view>

namespace {
${body}
const std::map<std::string_view, std::string_view> kFiles = {
${table}};
}  // namespace

std::string_view resourceBytes(std::string_view name) {
  const auto found = kFiles.find(name);
  return found == kFiles.end() ? std::string_view() : found->second;
}
")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
