#pragma once

#include <string_view>

/// The bytes of a file that ships with the program ("TQLang.ini"); empty when there is none.
std::string_view defaultFileBytes(std::string_view name);
