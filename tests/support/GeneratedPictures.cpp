/*
 * Runs the pictures script with --list and reads its output as pairs of whitespace-separated
 * words, a name and then a WIDTHxHEIGHT size: "icon 32x24" gives {32, 24}. A nonzero exit or an
 * unreadable size adds a test failure but does not stop the test.
 */
#include "tests/support/GeneratedPictures.h"

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

std::map<std::string, std::pair<int, int>> generatedPictures(const std::string& program) {
  int status = -1;
  const std::string listing =
      runCommand(std::string(MORVANTILE_PYTHON) + " " + MORVANTILE_SOURCE_DIR + "/scripts/pictures --list " + program,
                 &status);
  EXPECT_EQ(status, 0) << listing;
  std::map<std::string, std::pair<int, int>> pictures;
  std::istringstream lines(listing);
  std::string name, size;
  while (lines >> name >> size) {
    int width = 0, height = 0;
    EXPECT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << name;
    pictures[name] = {width, height};
  }
  return pictures;
}
