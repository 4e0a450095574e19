/*
 * Table-driven checks of the firmware rules. They cover parsing the version answer and choosing
 * the request path and image names by major version. They also cover recognising downloaded image
 * names and suffixes, estimating install minutes, and deciding which files can be installed. The
 * rest tell documents and pages from images by content type or by first bytes. The file tests
 * build a temporary folder, and the last test shows hasKeptImage deleting a kept file that is not
 * an image.
 */
#include "suite/links/cloud/FirmwareRules.h"

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

TEST(FirmwareRules, OnlyAnOkAnswerOfThreeDigitGroupsIsAVersion) {
  struct Row {
    long status;
    const char* body;
    std::optional<std::string> version;
  };
  // Per these rows, only status 200 yields a version. The body must be exactly three dot-separated
  // digit groups of at most nine digits. Trailing whitespace is trimmed, but leading whitespace is
  // refused, so 123456789 passes as a group and 1234567890 does not.
  const Row rows[] = {
      {200, "3.2.6", "3.2.6"},
      {200, "3.2.6\n", "3.2.6"},
      {200, "2.110.0\r\n \t", "2.110.0"},
      {200, "123456789.0.987654321", "123456789.0.987654321"},
      {200, "3.2", std::nullopt},
      {200, "3.2.6.1", std::nullopt},
      {200, "3..6", std::nullopt},
      {200, "3.2.", std::nullopt},
      {200, " 3.2.6", std::nullopt},
      {200, "3.2.6 beta", std::nullopt},
      {200, "3.2.-6", std::nullopt},
      {200, "1234567890.0.0", std::nullopt},
      {200, "../x", std::nullopt},
      {200, "../../etc/passwd.1.2", std::nullopt},
      {200, "3.2.6/../../x", std::nullopt},
      {200, "<html><body>3.2.6</body></html>", std::nullopt},
      {200, "", std::nullopt},
      {200, "\n", std::nullopt},
      {404, "3.2.6", std::nullopt},
      {500, "3.2.6", std::nullopt},
      {301, "3.2.6", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(versionFromAnswer(row.status, row.body), row.version) << row.status << " \"" << row.body << '"';
  }
  // The explicit length of 6 keeps the NUL inside the view, so a NUL inside a group must be
  // refused.
  EXPECT_FALSE(versionFromAnswer(200, std::string_view("3.2\0.6", 6)));
}

TEST(FirmwareRules, AMajor3ControllerAsksTheSecondVersionList) {
  // Only major version 3 selects the second list, and an empty, unparsable version falls back to
  // the first list.
  EXPECT_EQ(versionRequestPath(parseVersion("3.2.5")), "/FW/lastVersion2.php");
  EXPECT_EQ(versionRequestPath(parseVersion("2.109.5")), "/FW/lastVersion.php");
  EXPECT_EQ(versionRequestPath(parseVersion("4.0.0")), "/FW/lastVersion.php");
  EXPECT_EQ(versionRequestPath(parseVersion("")), "/FW/lastVersion.php");
}

TEST(FirmwareRules, ImagesOfMajor3AreTheNewerControllersImages) {
  // Only a major of exactly 3 gets the FWNDXV prefix, so 30.1.7 keeps ndxV. The start-screen name
  // uses ndxV even for major 3.
  EXPECT_EQ(firmwareImageName(parseVersion("3.1.7")), "FWNDXV3.1.7.bin");
  EXPECT_EQ(firmwareImageName(parseVersion("2.114.0")), "ndxV2.114.0.bin");
  EXPECT_EQ(firmwareImageName(parseVersion("30.1.7")), "ndxV30.1.7.bin");
  EXPECT_EQ(startScreenImageName("2.114.0"), "ndxV2.114.0.bin");
  EXPECT_EQ(startScreenImageName("3.1.7"), "ndxV3.1.7.bin");
}

TEST(FirmwareRules, ADownloadedImageIsNamedByItsPrefixAndAServersVersion) {
  struct Row {
    const char* name;
    bool downloaded;
  };
  // A downloaded name must start with ndxV or FWNDXV, have exactly three numeric groups of at most
  // nine digits, and end in lowercase .bin. All of this is matched case-sensitively.
  const Row rows[] = {
      {"ndxV2.114.0.bin", true},  {"FWNDXV3.1.7.bin", true},   {"ndxV123456789.0.1.bin", true},
      {"ndxV2.114.bin", false},   {"ndxV2.114.0.1.bin", false}, {"ndxV2.114.0 .bin", false},
      {"ndxV2.114.0.BIN", false}, {"NDXV2.114.0.bin", false},   {"fwndxv3.1.7.bin", false},
      {"ndxV.bin", false},        {"custom.bin", false},        {"ndxV1234567890.0.1.bin", false},
  };
  for (const Row& row : rows) EXPECT_EQ(isDownloadedImageName(row.name), row.downloaded) << row.name;
}

TEST(FirmwareRules, OnlyTheThreeLowerCaseSuffixesAreImages) {
  struct Row {
    const char* path;
    bool image;
  };
  // The suffix must end the path exactly and be lowercase. A bare .bin counts, but a bare bin does
  // not.
  const Row rows[] = {
      {"/fw/ndxV2.114.0.bin", true}, {"/fw/x.bv1", true},           {"/fw/x.cf1", true},
      {".bin", true},                {"/fw/ndxV2.114.0.BIN", false}, {"/fw/x.Bv1", false},
      {"/fw/x.bin.txt", false},      {"/fw/xbin", false},            {"/fw/x.bi", false},
      {"bin", false},                {"", false},                    {"/fw/x.bin ", false},
  };
  for (const Row& row : rows) EXPECT_EQ(hasFirmwareSuffix(row.path), row.image) << row.path;
}

TEST(FirmwareRules, AnInstallTakesAMinutePer231600BytesAndAtLeastOne) {
  struct Row {
    std::uintmax_t size;
    const char* path;
    unsigned minutes;
  };
  // Minutes are size / 231600 rounded down, with a minimum of one: 463199 gives 1, 463200 gives 2
  // and 2316000 gives 10. A path containing uppercase FWNDX anywhere, even as a folder name, takes
  // 1 minute whatever its size. A path with lowercase fwndx is timed by size.
  const Row rows[] = {
      {0, "/fw/ndxV2.bin", 1},           {1, "/fw/ndxV2.bin", 1},
      {231599, "/fw/ndxV2.bin", 1},      {231600, "/fw/ndxV2.bin", 1},
      {463199, "/fw/ndxV2.bin", 1},      {463200, "/fw/ndxV2.bin", 2},
      {500000, "/fw/ndxV2.bin", 2},      {2316000, "/fw/ndxV2.bin", 10},
      {2316000, "/fw/FWNDXV3.1.7.bin", 1}, {463200, "/FWNDX/a.bin", 1},
      {463200, "/fw/fwndxV3.bin", 2},
  };
  for (const Row& row : rows) EXPECT_EQ(installMinutes(row.size, row.path), row.minutes) << row.size << ' ' << row.path;
}

TEST(FirmwareRules, OnlyAnExistingFileOfAtLeastOneByteIsInstalled) {
  const TestFolders folders;
  const std::filesystem::path fw = folders.root() / "fw";
  writeFile(fw / "ndxV2.114.0.bin", std::string(463200, 'x'));
  writeFile(fw / "empty.bin", "");
  writeFile(fw / "image.BIN", "x");
  std::filesystem::create_directories(fw / "folder.bin");
  // The link's own name carries the .cf1 suffix while its size is the target's, so links are
  // followed.
  std::filesystem::create_symlink(fw / "ndxV2.114.0.bin", fw / "link.cf1");
  EXPECT_EQ(installableImageSize(fw / "ndxV2.114.0.bin"), 463200u);
  EXPECT_EQ(installableImageSize(fw / "link.cf1"), 463200u);
  // Empty, uppercase-suffixed, directory, missing and suffixless paths all yield no size.
  EXPECT_EQ(installableImageSize(fw / "empty.bin"), std::nullopt);
  EXPECT_EQ(installableImageSize(fw / "image.BIN"), std::nullopt);
  EXPECT_EQ(installableImageSize(fw / "folder.bin"), std::nullopt);
  EXPECT_EQ(installableImageSize(fw / "missing.bin"), std::nullopt);
  EXPECT_EQ(installableImageSize(fw), std::nullopt);
}

TEST(FirmwareRules, AnAnswerMarkedAsTextHtmlJsonOrXmlIsADocumentNotAnImage) {
  struct Row {
    const char* contentType;
    bool document;
  };
  // Matching ignores case and any parameters after a semicolon. Text types and json or xml types,
  // including +json and +xml suffixes, count as documents; octet-stream, macbinary and an empty
  // type do not.
  const Row rows[] = {
      {"text/html", true},
      {"text/html; charset=UTF-8", true},
      {"TEXT/HTML", true},
      {"text/plain", true},
      {"application/xhtml+xml", true},
      {"application/json", true},
      {"Application/JSON; charset=utf-8", true},
      {"application/problem+json", true},
      {"application/xml", true},
      {"application/octet-stream", false},
      {"application/macbinary", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(isDocumentContentType(row.contentType), row.document) << row.contentType;
}

// However the body arrives in pieces, its first bytes after the blanks decide.
TEST(FirmwareRules, ABodyThatBeginsAsAPageIsAPageWhateverItsHeadersSay) {
  struct Row {
    std::string body;
    bool page;
  };
  // Leading spaces, tabs, CR, LF, FF and VT are skipped, and then <html, <!doctype or <?xml must
  // follow, in any letter case. 70000 blanks before <html still count, so skipped blanks must not
  // fill up the collected start. An incomplete <htm, a leading NUL or any other tag is not a page.
  const Row rows[] = {
      {"<html><head><title>502 Bad Gateway</title></head><body>upstream error</body></html>\n", true},
      {"<!DOCTYPE html><html></html>", true},
      {"<?xml version=\"1.0\"?><error/>", true},
      {"<HtMl>", true},
      {"<!doctype html>", true},
      {"<?XML", true},
      {" \t\r\n\f\v<html>", true},
      {std::string(70000, ' ') + "<html>", true},
      {"<htm", false},
      {"x<html>", false},
      {"<head><title>x</title></head>", false},
      {"<hello>", false},
      {std::string("\0<html>", 7), false},
      {"\x7f" "ELF\x02\x01", false},
      {"", false},
      {"   ", false},
  };
  for (const Row& row : rows) {
    const std::string label = row.body.substr(0, 40);
    // Pieces of 1 and 3 bytes split the markers across several collectBodyStart calls.
    for (std::size_t piece : {row.body.size() + 1, std::size_t{1}, std::size_t{3}}) {
      std::string start;
      for (std::size_t at = 0; at < row.body.size(); at += piece) {
        collectBodyStart(start, std::string_view(row.body).substr(at, piece));
      }
      EXPECT_EQ(isPageBodyStart(start), row.page) << label << " in pieces of " << piece;
    }
  }
}

TEST(FirmwareRules, WhatCannotBeAnImageGivesWayToTheImageAndAKeptImageStays) {
  TestFolders folders;
  const std::filesystem::path image = folders.root() / "ndxV2.110.0.bin";
  EXPECT_FALSE(hasKeptImage(image)) << "nothing kept";
  // A page, a JSON error and a plain text error are each judged not to be an image and are removed
  // from disk.
  for (const char* kept : {"\r\n<!DOCTYPE html><html><body>upstream error</body></html>",
                           R"({"error":"not_found","message":"no file"})", "File not found\n"}) {
    writeFile(image, kept);
    EXPECT_FALSE(hasKeptImage(image)) << kept;
    EXPECT_FALSE(std::filesystem::exists(image)) << kept << ": kept no longer";
  }
  // The control bytes and NULs make this body binary, so it is kept unchanged.
  const std::string bytes = "\x01\x02 an image" + std::string(2000, '\0');
  writeFile(image, bytes);
  EXPECT_TRUE(hasKeptImage(image));
  EXPECT_TRUE(readFile(image) == bytes);
}
