#pragma once

#include <map>
#include <string>
#include <utility>

/// Name and size (width, height) of every picture scripts/pictures draws for the program
/// ("orbanex" or "tessivane"), from its --list.
std::map<std::string, std::pair<int, int>> generatedPictures(const std::string& program);
