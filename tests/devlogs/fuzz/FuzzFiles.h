#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "suite/devlogs/ReportSink.h"

class AnalysisNotifier;

// The fuzz input becomes a file, since analysers read their trace from a path: in a private
// folder made once per process below $FUZZ_WORK_DIR (else the temporary folder).

inline const std::filesystem::path& fuzzFolder() {
  static const std::filesystem::path folder = [] {
    const char* work = std::getenv("FUZZ_WORK_DIR");
    const std::filesystem::path parent = work ? std::filesystem::path(work) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    std::string pattern = (parent / "devlogs-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  return folder;
}

/// Writes the input as the trace `name` and returns its path.
inline std::string fuzzTrace(const std::uint8_t* data, std::size_t size, const char* name) {
  const std::filesystem::path file = fuzzFolder() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  return file.string();
}

/// Runs a whole analysis of the input (reading, then the report into lines and its file),
/// with the notices going to `notifier` when one is given.
template <class Analyser>
void analyseFuzzTrace(const std::uint8_t* data, std::size_t size, const char* name,
                      AnalysisNotifier* notifier = nullptr) {
  Analyser analyser(fuzzTrace(data, size, name), notifier);
  ReportLines lines;
  analyser.Report(lines);
}
