/*
 * Points descriptors 1 and 2 at a file and keeps duplicates of the originals until restore puts
 * them back; text() restores first, so the file it reads holds everything written. Flushing stdio
 * before each swap sends buffered text to the destination it was written for.
 */
#include "tests/support/CapturedOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/TestFolders.h"

CapturedOutput::CapturedOutput(const std::filesystem::path& file) : file_(file) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int target = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  savedOut_ = dup(1);
  savedErr_ = dup(2);
  dup2(target, 1);
  dup2(target, 2);
  close(target);
}

CapturedOutput::~CapturedOutput() { restore(); }

std::string CapturedOutput::text() {
  restore();
  return readFile(file_);
}

void CapturedOutput::restore() {
  if (savedOut_ < 0) return;
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut_, 1);
  dup2(savedErr_, 2);
  close(savedOut_);
  close(savedErr_);
  savedOut_ = savedErr_ = -1;
}
