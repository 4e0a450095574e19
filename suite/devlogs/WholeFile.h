#pragma once

#include <filesystem>
#include <string>

/// Reads the whole file into `bytes` in one piece; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);
