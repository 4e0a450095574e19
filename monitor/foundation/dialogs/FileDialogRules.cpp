/*
 * Prepares a file dialog from "description|patterns|…" filter texts and a mode letter, and turns
 * the chosen paths into a dialog result. wildcardOfFilter keeps descriptions as they are and turns
 * each "*.*" pattern into "*". prepareFileDialog fills the record and marks it prepared, and
 * resultOfPaths gives nothing, one path, or a folder followed by file names.
 */
#include "monitor/foundation/dialogs/FileDialogRules.h"

#include <filesystem>

namespace monitor {

namespace {

// Patterns are the odd fields of the filter; several in one field are separated by ';'.
std::string widenedPatterns(std::string_view patterns) {
  std::string result;
  std::size_t start = 0;
  while (true) {
    // A missing ';' gives npos, and substr then takes the rest: "*.txt;*.*" becomes "*.txt;*".
    const std::size_t end = patterns.find(';', start);
    const std::string_view pattern = patterns.substr(start, end - start);
    result += pattern == "*.*" ? std::string_view("*") : pattern;
    if (end == std::string_view::npos) return result;
    result += ';';
    start = end + 1;
  }
}

}  // namespace

std::string wildcardOfFilter(std::string_view filter) {
  std::string wildcard;
  std::size_t start = 0;
  for (int field = 0;; ++field) {
    const std::size_t end = filter.find('|', start);
    const std::string_view text = filter.substr(start, end - start);
    wildcard += field % 2 == 1 ? widenedPatterns(text) : std::string(text);
    if (end == std::string_view::npos) return wildcard;
    wildcard += '|';
    start = end + 1;
  }
}

void prepareFileDialog(FileDialogRecord& record, std::string_view mode, std::string_view title,
                       std::string_view filter, std::string_view folder, std::string_view file, bool multiple) {
  // Mode "A" opens: the file must exist and no starting name is given; any other mode keeps
  // `file`.
  const bool opening = mode == "A";
  record.mustExist = opening;
  record.multiple = multiple;
  record.title = title;
  record.wildcard = wildcardOfFilter(filter);
  record.file = opening ? std::string() : std::string(file);
  // An empty folder leaves the record's folder as it was.
  if (!folder.empty()) record.folder = folder;
  record.prepared = true;
}

ResultadoDialogo resultOfPaths(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::monostate{};
  if (paths.size() == 1) return paths.front();
  // Several paths give the first path's folder, then each file name: {"/a/x.txt", "/a/y.txt"}
  // gives {"/a", "x.txt", "y.txt"}.
  std::vector<std::string> list{std::filesystem::path(paths.front()).parent_path().string()};
  for (const std::string& path : paths) list.push_back(std::filesystem::path(path).filename().string());
  return list;
}

}  // namespace monitor
