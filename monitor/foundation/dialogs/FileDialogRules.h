#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The rules of the file dialog module mComCTL, without a window.
namespace monitor {

/// The wildcard the toolkit's file dialog takes for a filter of "description|pattern" pairs:
/// the same text, except that the pattern "*.*" becomes "*", which also shows the files
/// without a dot.
std::string wildcardOfFilter(std::string_view filter);

/// What the dialog returns: nothing (cancelled), one path, or the folder followed by the
/// names of several files.
using ResultadoDialogo = std::variant<std::monostate, std::string, std::vector<std::string>>;

/// The result of the paths chosen in the dialog (all in one folder).
ResultadoDialogo resultOfPaths(const std::vector<std::string>& paths);

}  // namespace monitor
