#pragma once

#include <cstdio>
#include <memory>

/// Closes a C stream.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

/// A C stream closed when it goes out of scope.
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;
