#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Adds `text` to a comma-separated list unless the list already holds it anywhere (a plain
/// substring test, so a text inside a longer entry counts as listed). An empty list takes the
/// text cut to `longest` characters; an addition that would take the list past `longest`
/// characters is left out, so the list keeps whole entries.
void AddToDistinctList(std::string& list, std::string_view text, std::size_t longest);
