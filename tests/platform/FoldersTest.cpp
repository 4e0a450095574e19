/*
 * Checks the folder helpers: a name match that ignores case and takes each question mark as
 * exactly one byte, a byte-sorted list of a folder's file names, and a search that returns the
 * first listed name that matches. A missing folder gives an empty list and no match.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestFolders.h"

namespace fs = std::filesystem;

TEST(Folders, ANamePatternMatchesWithoutRegardToCaseAndEachQuestionMarkStandsForOneByte) {
  struct Row {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // The match must cover the whole name: "Bulk3.log" is one byte short for "Bulk?3.log", and an
  // empty pattern matches only an empty name.
  const Row rows[] = {
      {"Bulk13.log", "Bulk?3.log", true},  {"BULK13.LOG", "bulk?3.log", true}, {"Bulk103.log", "Bulk?3.log", false},
      {"Bulk3.log", "Bulk?3.log", false},  {"Bulk13.log", "Bulk13.log", true}, {"Bulk13.logx", "Bulk13.log", false},
      {"Bulk13.lo", "Bulk13.log", false},  {"?", "?", true},                    {"", "?", false},
      {"", "", true},                      {"a", "", false},                    {"dolm3.log", "DOLM3.LOG", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(platform::matchesIgnoringCase(row.name, row.pattern), row.matches) << row.name << " ~ " << row.pattern;
  }
}

TEST(Folders, ASearchByPatternFindsTheFirstRegularFileInByteOrderOfTheNames) {
  TestFolders folders;
  const fs::path folder = folders.root() / "logs";
  for (const char* name : {"SCR91.log", "Hopper25.log", "hopper05.log", "Hopper15.LOG", "notes.txt"}) {
    writeFile(folder / name, name);
  }
  fs::create_directory(folder / "Hopper35.log");  // a folder is no trace
  fs::create_symlink(folder / "SCR91.log", folder / "Hopper45.log");

  // Byte order puts every capital before any small letter, so hopper05.log comes after SCR91.log;
  // the link to a file is listed, the folder is not.
  EXPECT_EQ(platform::fileNames(folder),
            (std::vector<std::string>{"Hopper15.LOG", "Hopper25.log", "Hopper45.log", "SCR91.log", "hopper05.log",
                                      "notes.txt"}));
  // Four names fit "Hopper?5.log", and the first of them in the sorted list is Hopper15.LOG.
  EXPECT_EQ(platform::findMatchingIgnoringCase(folder, "Hopper?5.log"), folder / "Hopper15.LOG");
  EXPECT_EQ(platform::findMatchingIgnoringCase(folder, "HOPPER05.LOG"), folder / "hopper05.log");
  EXPECT_EQ(platform::findMatchingIgnoringCase(folder, "Hopper?6.log"), std::nullopt);
  EXPECT_EQ(platform::findMatchingIgnoringCase(folders.root() / "missing", "?"), std::nullopt);
  EXPECT_TRUE(platform::fileNames(folders.root() / "missing").empty());
}
