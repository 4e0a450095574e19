/*
 * Tests the archive writer from the outside. Each test writes source files under a temporary
 * folder and builds an archive through ZipArchive::Create, ZipHandleAdd and ZipHandleClose. Then
 * tests/devlogs/zip_report.py describes every entry as a tab-separated line, and unzip tests the
 * whole archive. The fixture gives each test one sources folder and one archive path, and
 * writeArchive returns each add's code so a test can check which sources were taken. Other tests
 * drive refusals, a finished archive, a full device and a file-size limit, checking the code,
 * ZipLastError and ZipLastSystemError that each call leaves.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "suite/devlogs/ZipArchive.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TimeZone.h"

namespace {

namespace fs = std::filesystem;

// One entry as python's zipfile reads it (tests/devlogs/zip_report.py).
struct ReportedEntry {
  std::string name;
  // Numbers start at -1 and sizes at 0, but readArchive keeps an entry only when all 14 fields
  // came in, so a kept entry has every field filled.
  int method = -1;
  int flags = -1;
  int createSystem = -1;
  int createVersion = -1;
  int extractVersion = -1;
  std::string crc;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::string dateTime;
  std::string externalAttributes;
  std::string centralExtra;
  std::string localExtra;
  std::string content;  // "same" as its source, or "differs"
};

// What readArchive gathers: the script's first line, one entry per well-formed line after it, and
// unzip's judgement.
struct ZipReport {
  std::string verdict;  // "testzip ok", or what went wrong
  std::vector<ReportedEntry> entries;
  bool unzipAccepts = false;
};

// Empty fields between tabs are kept, but a trailing tab adds none, because getline stops at the
// end: "a\t\tb" gives three fields and "a\t" gives one.
std::vector<std::string> tabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// The script's first output line is the verdict. Each later line must hold 14 tab-separated fields
// in ReportedEntry's order. Afterwards unzip runs its own test of the archive.
ZipReport readArchive(const fs::path& archive, const fs::path& sources) {
  ZipReport report;
  std::istringstream lines(runCommand(std::string(MORVANTILE_PYTHON) + " " + MORVANTILE_SOURCE_DIR +
                                      "/tests/devlogs/zip_report.py '" + archive.string() + "' '" +
                                      sources.string() + "'"));
  std::getline(lines, report.verdict);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f = tabFields(line);
    // A line of any other shape is appended to the verdict, so a test that compares the verdict
    // prints that line instead of losing it.
    if (f.size() != 14) {
      report.verdict += " / " + line;
      continue;
    }
    // std::stoi and std::stoull throw on a field that is not a number, which fails the running
    // test.
    report.entries.push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]),
                              std::stoi(f[5]), f[6], std::stoull(f[7]), std::stoull(f[8]), f[9], f[10], f[11], f[12],
                              f[13]});
  }
  int status = -1;
  // Only unzip's exit status is kept; 0 means its quiet test of every member passed.
  runCommand("unzip -tqq '" + archive.string() + "' >/dev/null 2>&1", &status);
  report.unzipAccepts = status == 0;
  return report;
}

// Prints the four bytes lowest first, as they lie in the file: 0x12345678 gives "78563412". The
// test joins this with the extra fields' hex.
std::string littleEndianHex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                value >> 24);
  return text;
}

// timegm reads the fields as UTC whatever the process's time zone, so the Tokyo zone that one test
// sets moves none of these moments.
std::time_t utcMoment(int year, int month, int day, int hour, int minute, int second) {
  std::tm moment{};
  moment.tm_year = year - 1900;
  moment.tm_mon = month - 1;
  moment.tm_mday = day;
  moment.tm_hour = hour;
  moment.tm_min = minute;
  moment.tm_sec = second;
  return timegm(&moment);
}

// times[0] is the access time and times[1] the modification time, in whole seconds; a failed
// ASSERT here leaves only this helper, not the calling test.
void setFileTimes(const fs::path& file, std::time_t accessed, std::time_t modified) {
  const timespec times[2] = {{accessed, 0}, {modified, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Gives the birth time when the filesystem reports one, otherwise the modification time; the test
// expects the local extra field to carry whichever this returns.
std::time_t creationTime(const fs::path& file) {
  struct statx status {};
  statx(AT_FDCWD, file.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status);
  return (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_mtime.tv_sec;
}

// The fixed seed makes every call of the same size give the same bytes in every run, so compressed
// sizes can be bounded.
std::string randomBytes(std::size_t size) {
  std::mt19937 random(17);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  fs::path source(const std::string& name, const std::string& bytes) {
    const fs::path file = folders.root() / "sources" / name;
    writeFile(file, bytes);
    return file;
  }
  fs::path sources() const { return folders.root() / "sources"; }
  fs::path archivePath() const { return folders.root() / "Logs_A1234_07032024.zip"; }

  // Writes an archive with the given entries (name, source) and returns each add's code.
  std::vector<std::uint32_t> writeArchive(const std::vector<std::pair<std::string, fs::path>>& entries) {
    // A failed Create is only an EXPECT: the adds then reach a null handle, which answers
    // kZipBadArgument as HandlesThatWriteNoArchiveAnswerWithTheirCodes shows.
    std::unique_ptr<ZipHandle> handle = ZipArchive::Create(archivePath());
    EXPECT_TRUE(handle);
    std::vector<std::uint32_t> codes;
    for (const auto& [name, path] : entries) codes.push_back(ZipHandleAdd(handle.get(), name, path));
    EXPECT_EQ(ZipHandleClose(std::move(handle)), kZipOk);
    return codes;
  }

  TestFolders folders;
};

}  // namespace

TEST_F(ZipArchiveTest, SevenDayLogsOfWhichThreeExistGiveThreeEntriesInOrder) {
  source("LOG1.LOG", "monday\r\n");
  source("LOG4.LOG", std::string(5000, 'z'));
  source("LOG6.LOG", randomBytes(3000));
  std::vector<std::pair<std::string, fs::path>> days;
  // Seven days LOG0 to LOG6 are asked for, while only LOG1, LOG4 and LOG6 exist.
  for (int day = 0; day < 7; ++day) {
    const std::string name = "LOG" + std::to_string(day) + ".LOG";
    days.emplace_back(name, sources() / name);
  }
  // The missing days answer 0x200 and the present ones 0; the report then lists only the three
  // present files, in the order they were added.
  EXPECT_EQ(writeArchive(days), (std::vector<std::uint32_t>{0x200, 0, 0x200, 0x200, 0, 0x200, 0}));

  const ZipReport report = readArchive(archivePath(), sources());
  EXPECT_EQ(report.verdict, "testzip ok");
  EXPECT_TRUE(report.unzipAccepts);
  ASSERT_EQ(report.entries.size(), 3u);
  EXPECT_EQ(report.entries[0].name, "LOG1.LOG");
  EXPECT_EQ(report.entries[1].name, "LOG4.LOG");
  EXPECT_EQ(report.entries[2].name, "LOG6.LOG");
  for (const ReportedEntry& entry : report.entries) {
    EXPECT_EQ(entry.content, "same") << entry.name;
    EXPECT_EQ(entry.method, 8) << entry.name;
    EXPECT_EQ(entry.flags, 2) << entry.name;
    EXPECT_EQ(entry.createSystem, 11) << entry.name;
    EXPECT_EQ(entry.createVersion, 23) << entry.name;
    EXPECT_EQ(entry.extractVersion, 20) << entry.name;
  }
  // The CRC is compared as the report's eight hex digits for "monday\r\n".
  EXPECT_EQ(report.entries[0].crc, "80bfbd42");
  EXPECT_EQ(report.entries[1].size, 5000u);
  // 5000 repeated 'z' bytes must shrink to under 100 bytes.
  EXPECT_LT(report.entries[1].compressedSize, 100u);
  // Random bytes stay deflated and grow a little.
  EXPECT_GT(report.entries[2].compressedSize, 3000u);
  // 3000 random bytes cannot shrink, yet the method stays 8; the deflate stream wraps them with
  // only a few bytes of overhead, under 16.
  EXPECT_LT(report.entries[2].compressedSize, 3016u);
}

TEST_F(ZipArchiveTest, HeadersCarryUtcTimesAttributesAndBothTimestampFields) {
  // With the process in Tokyo's zone, the expected header time equals the UTC write time, so a
  // local-time header would fail.
  const TimeZone tokyo("Asia/Tokyo");
  const fs::path readOnly = source("LOG0.LOG", "sunday");
  const fs::path writable = source("LOG1.LOG", "monday");
  const fs::path old = source("OLD.LOG", "before DOS times began");
  const std::time_t written = utcMoment(2024, 3, 7, 10, 0, 31);
  const std::time_t read = utcMoment(2024, 3, 8, 1, 2, 3);
  // The same access and modification times go on both files, so their entries can differ only in
  // the attributes.
  setFileTimes(readOnly, read, written);
  setFileTimes(writable, read, written);
  // 1975 is before DOS dates begin in 1980, so this entry's header must show 1980-01-01 00:00:00.
  setFileTimes(old, read, utcMoment(1975, 6, 1, 12, 0, 0));
  fs::permissions(readOnly, fs::perms::owner_read);
  fs::permissions(writable, fs::perms::owner_read | fs::perms::owner_write);

  writeArchive({{"LOG0.LOG", readOnly}, {"LOG1.LOG", writable}, {"OLD.LOG", old}});
  const ZipReport report = readArchive(archivePath(), sources());
  ASSERT_EQ(report.verdict, "testzip ok");
  EXPECT_TRUE(report.unzipAccepts);
  ASSERT_EQ(report.entries.size(), 3u);
  // Written at 10:00:31 and shown as 10:00:30, because DOS times count seconds in steps of two.
  EXPECT_EQ(report.entries[0].dateTime, "2024-03-07 10:00:30");
  // The read-only and the writable file are expected to differ in these attribute values, and only
  // in them.
  EXPECT_EQ(report.entries[0].externalAttributes, "81000021");
  EXPECT_EQ(report.entries[1].externalAttributes, "81800020");
  EXPECT_EQ(report.entries[2].dateTime, "1980-01-01 00:00:00");

  // The central extra field carries only the modification time. The local one adds the access and
  // creation times, each as four little-endian bytes of the seconds cut to 32 bits.
  const std::string modified = littleEndianHex(static_cast<std::uint32_t>(written));
  EXPECT_EQ(report.entries[0].centralExtra, "5554050007" + modified);
  EXPECT_EQ(report.entries[0].localExtra, "55540d0007" + modified + littleEndianHex(static_cast<std::uint32_t>(read)) +
                                              littleEndianHex(static_cast<std::uint32_t>(creationTime(readOnly))));
}

TEST_F(ZipArchiveTest, CompressedLookingNamesAreStoredAndFolderSeparatorsTurned) {
  struct Case {
    std::string name;
    int method;
    int flags;
    std::string stored;
  };
  // Names ending in .ZIP, .Tgz or .gz, in any letter case, are stored (method 0, flags 0); all
  // others are deflated, including a name with a dot only in its folder part. A backslash is
  // stored as '/'.
  const std::vector<Case> cases = {
      {"a.ZIP", 0, 0, "a.ZIP"},
      {"x.Tgz", 0, 0, "x.Tgz"},
      {"day.gz", 0, 0, "day.gz"},
      {"LOG0.LOG", 8, 2, "LOG0.LOG"},
      {"dir\\LOG3.LOG", 8, 2, "dir/LOG3.LOG"},
      {"dir.old/file", 8, 2, "dir.old/file"},
      {"README", 8, 2, "README"},
  };
  std::vector<std::pair<std::string, fs::path>> entries;
  for (const Case& c : cases) {
    // The source file is named after the stored name's last part: "dir/LOG3.LOG" gives "LOG3.LOG",
    // and a name without '/' makes rfind give npos, whose +1 is 0, the whole name.
    const std::string base = c.stored.substr(c.stored.rfind('/') + 1);
    // The repeated text gives deflate something to shrink, while each name makes each content
    // distinct.
    entries.emplace_back(c.name, source(base, "the same text, the same text, the same text: " + c.name));
  }
  EXPECT_EQ(writeArchive(entries), std::vector<std::uint32_t>(cases.size(), 0));

  const ZipReport report = readArchive(archivePath(), sources());
  ASSERT_EQ(report.verdict, "testzip ok");
  EXPECT_TRUE(report.unzipAccepts);
  ASSERT_EQ(report.entries.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(report.entries[i].name, cases[i].stored) << cases[i].name;
    EXPECT_EQ(report.entries[i].method, cases[i].method) << cases[i].name;
    EXPECT_EQ(report.entries[i].flags, cases[i].flags) << cases[i].name;
    EXPECT_EQ(report.entries[i].content, "same") << cases[i].name;
    // A stored entry's compressed size equals its size.
    if (cases[i].method == 0) {
      EXPECT_EQ(report.entries[i].compressedSize, report.entries[i].size) << cases[i].name;
    }
  }
}

TEST_F(ZipArchiveTest, EmptySourceIsTheTwoByteStream) {
  writeArchive({{"LOG2.LOG", source("LOG2.LOG", "")}});
  const ZipReport report = readArchive(archivePath(), sources());
  ASSERT_EQ(report.entries.size(), 1u);
  // An empty source still gets a two-byte deflate stream, with size 0 and CRC 0, the CRC-32 of
  // nothing.
  EXPECT_EQ(report.entries[0].compressedSize, 2u);
  EXPECT_EQ(report.entries[0].size, 0u);
  EXPECT_EQ(report.entries[0].crc, "00000000");
  EXPECT_TRUE(report.unzipAccepts);
}

TEST_F(ZipArchiveTest, ProgramsOfTheDosFamilyGetTheExecuteBit) {
  std::string program(200, '\0');
  // The file starts with "MZ", and the little-endian 32-bit pointer at byte 60 (0x3C) names offset
  // 128, where the four bytes "PE\0\0" are placed.
  program[0] = 'M';
  program[1] = 'Z';
  program[60] = static_cast<char>(128);
  program.replace(128, 4, std::string("PE\0\0", 4));
  // A copy whose pointer bytes are changed so that they no longer point inside the 200-byte file.
  std::string pointsOutside = program;
  pointsOutside[60] = static_cast<char>(0xF0);  // 240 + 52 lies past the end
  pointsOutside[63] = static_cast<char>(0x7F);
  writeArchive({{"TOOL.EXE", source("TOOL.EXE", program)},
                {"ODD.EXE", source("ODD.EXE", pointsOutside)},
                {"MZ.TXT", source("MZ.TXT", "MZ")}});
  const ZipReport report = readArchive(archivePath(), sources());
  EXPECT_TRUE(report.unzipAccepts);
  ASSERT_EQ(report.entries.size(), 3u);
  // Only TOOL.EXE, whose pointer reaches a PE signature inside the file, gets the execute-bit
  // attributes; the other two match the plain writable file of the earlier test.
  EXPECT_EQ(report.entries[0].externalAttributes, "81c00020");
  EXPECT_EQ(report.entries[1].externalAttributes, "81800020");
  EXPECT_EQ(report.entries[2].externalAttributes, "81800020");
}

TEST_F(ZipArchiveTest, AnArchiveWithoutEntriesIsTheTwentyTwoByteEndRecord) {
  writeArchive({});
  // An empty archive is only the end record: its four-byte signature and 18 zero bytes, 22 bytes
  // in all.
  EXPECT_EQ(readFile(archivePath()), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  const ZipReport report = readArchive(archivePath(), sources());
  EXPECT_EQ(report.verdict, "testzip ok");
  EXPECT_TRUE(report.entries.empty());
}

TEST_F(ZipArchiveTest, RefusedArgumentsAndSourcesWriteNothing) {
  const fs::path day = source("LOG0.LOG", "sunday");
  // A FIFO and a folder can be named but not read as a file; both answer kZipCannotOpen with
  // system error 0.
  mkfifo((folders.root() / "fifo").c_str(), 0600);
  const int sparse = open((folders.root() / "huge").c_str(), O_WRONLY | O_CREAT, 0600);
  // A sparse file of 2^32 bytes, one more than a 32-bit size field holds, which takes no disk
  // space.
  ASSERT_EQ(ftruncate(sparse, off_t{1} << 32), 0);
  close(sparse);

  std::unique_ptr<ZipHandle> handle = ZipArchive::Create(archivePath());
  ASSERT_TRUE(handle);
  struct Case {
    std::string name;
    fs::path source;
    std::uint32_t code;
    int systemError;  // what the system said of it, where it said something
  };
  // Empty, 256-byte and 260-byte names and an empty source path are refused as arguments before
  // any file is opened; a missing source carries the system's ENOENT.
  const std::vector<Case> cases = {
      {"", day, kZipBadArgument, 0},
      {std::string(256, 'n'), day, kZipBadArgument, 0},
      {std::string(130, 'x') + "\xC3\xB1" + std::string(128, 'y'), day, kZipBadArgument, 0},  // 255 letters, 260 bytes
      {"LOG0.LOG", fs::path(), kZipBadArgument, 0},
      {"LOG0.LOG", folders.root() / "missing", kZipCannotOpen, ENOENT},
      {"FIFO", folders.root() / "fifo", kZipCannotOpen, 0},
      {"FOLDER", sources(), kZipCannotOpen, 0},
      {"HUGE", folders.root() / "huge", kZipBadArgument, EFBIG},
  };
  // Each case checks the code both as returned and in ZipLastError. The system error must read 0
  // where the system said nothing, so a refusal must not leave a previous case's error behind.
  for (const Case& c : cases) {
    EXPECT_EQ(ZipHandleAdd(handle.get(), c.name, c.source), c.code) << c.name.substr(0, 20);
    EXPECT_EQ(ZipLastError, c.code);
    EXPECT_EQ(ZipLastSystemError, c.systemError) << c.name.substr(0, 20);
  }
  // 255 single-byte letters are the longest name here that is accepted.
  EXPECT_EQ(ZipHandleAdd(handle.get(), std::string(255, 'n'), day), kZipOk);
  EXPECT_EQ(ZipHandleClose(std::move(handle)), kZipOk);
  // The empty sources path is passed because the one entry's content is not compared; the refusals
  // must leave no trace, only one whole entry.
  const ZipReport report = readArchive(archivePath(), fs::path());
  EXPECT_EQ(report.verdict, "testzip ok");
  EXPECT_TRUE(report.unzipAccepts);
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_EQ(report.entries[0].name, std::string(255, 'n'));
}

// The end record counts the entries in 16 bits: the 65,536th is refused before anything of it
// is written, and the archive holds the 65,535 whole.
TEST_F(ZipArchiveTest, AnArchiveTakesAtMost65535Entries) {
  const fs::path empty = source("empty.gz", "");  // stored, so each entry costs little
  std::unique_ptr<ZipHandle> handle = ZipArchive::Create(archivePath());
  ASSERT_TRUE(handle);
  // 65535 adds of an empty stored file must all succeed; the first failing number is printed.
  for (int entry = 0; entry < 65535; ++entry) {
    ASSERT_EQ(ZipHandleAdd(handle.get(), std::to_string(entry) + ".gz", empty), kZipOk) << entry;
  }
  const auto size = fs::file_size(archivePath());
  // The 65,536th add is refused and the archive's size stays the same.
  EXPECT_EQ(ZipHandleAdd(handle.get(), "65535.gz", empty), kZipBadArgument);
  EXPECT_EQ(fs::file_size(archivePath()), size);
  EXPECT_EQ(ZipHandleClose(std::move(handle)), kZipOk);
  // Python's zipfile reads the directory (not each member: that would take seconds); unzip
  // tests every member.
  const std::string script =
      "import sys, zipfile\n"
      "names = zipfile.ZipFile(sys.argv[1]).namelist()\n"
      "print(len(names), names[-1])\n";
  // Prints the count and the last name, which is the 65,535th entry's "65534.gz" because numbering
  // starts at 0.
  EXPECT_EQ(runCommand(std::string(MORVANTILE_PYTHON) + " -c '" + script + "' '" + archivePath().string() + "'"),
            "65535 65534.gz\n");
  int status = -1;
  runCommand("unzip -tqq '" + archivePath().string() + "'", &status);
  EXPECT_EQ(status, 0);
}

TEST_F(ZipArchiveTest, HandlesThatWriteNoArchiveAnswerWithTheirCodes) {
  // Create in a folder that does not exist gives no handle and leaves kZipCannotOpen.
  EXPECT_EQ(ZipArchive::Create(folders.root() / "no-folder" / "x.zip"), nullptr);
  EXPECT_EQ(ZipLastError, kZipCannotOpen);
  EXPECT_EQ(ZipHandleAdd(nullptr, "LOG0.LOG", source("LOG0.LOG", "x")), kZipBadArgument);
  EXPECT_EQ(ZipHandleClose(nullptr), kZipBadArgument);
  EXPECT_EQ(ZipLastError, kZipBadArgument);

  std::unique_ptr<ZipHandle> other = ZipArchive::Create(archivePath());
  ASSERT_TRUE(other);
  // Any other kind makes the handle one that does not write, so both add and close answer
  // kZipNotWriting.
  other->kind = 7;
  EXPECT_EQ(ZipHandleAdd(other.get(), "LOG0.LOG", sources() / "LOG0.LOG"), kZipNotWriting);
  EXPECT_EQ(ZipHandleClose(std::move(other)), kZipNotWriting);
}

TEST_F(ZipArchiveTest, NothingIsAddedOnceTheArchiveIsFinished) {
  std::unique_ptr<ZipHandle> handle = ZipArchive::Create(archivePath());
  ASSERT_TRUE(handle);
  // Finish writes the 22-byte end record. After it, adds answer kZipFinished and write nothing,
  // while close still succeeds.
  ASSERT_EQ(handle->archive->Finish(), kZipOk);
  const auto size = fs::file_size(archivePath());
  EXPECT_EQ(ZipHandleAdd(handle.get(), "LOG0.LOG", source("LOG0.LOG", "late")), kZipFinished);
  EXPECT_EQ(fs::file_size(archivePath()), size);
  EXPECT_EQ(ZipHandleClose(std::move(handle)), kZipOk);
  EXPECT_EQ(size, 22u);
}

TEST(ZipArchiveOnAFullDisk, EveryWriteFails) {
  // /dev/full opens like a file but fails every write with ENOSPC, so Create succeeds and every
  // later write fails.
  std::unique_ptr<ZipHandle> handle = ZipArchive::Create("/dev/full");
  ASSERT_TRUE(handle);
  TestFolders folders;
  writeFile(folders.root() / "LOG0.LOG", "sunday");
  writeFile(folders.root() / "a.zip", "stored");
  EXPECT_EQ(ZipHandleAdd(handle.get(), "LOG0.LOG", folders.root() / "LOG0.LOG"), kZipWriteFailed);
  EXPECT_EQ(ZipLastSystemError, ENOSPC);
  // a.zip is stored rather than deflated, so this checks the stored path's write failure as well.
  EXPECT_EQ(ZipHandleAdd(handle.get(), "a.zip", folders.root() / "a.zip"), kZipWriteFailed);
  EXPECT_EQ(ZipLastSystemError, ENOSPC);
  EXPECT_EQ(ZipHandleClose(std::move(handle)), kZipWriteFailed);
  EXPECT_EQ(ZipLastSystemError, ENOSPC) << "the directory does not fit either";
}

// A file-size limit lets the headers through and stops the entry data part way.
TEST_F(ZipArchiveTest, AnEntryWhoseDataCannotAllBeWrittenFails) {
  const fs::path big = source("LOG0.LOG", randomBytes(100000));
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // The soft limit drops to 3000 bytes while the hard limit stays, so setrlimit can restore the
  // previous values below.
  const rlimit limited = {3000, previous.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::unique_ptr<ZipHandle> handle = ZipArchive::Create(archivePath());
  const std::uint32_t deflated = ZipHandleAdd(handle.get(), "LOG0.LOG", big);
  // Read at once, since the next add sets ZipLastSystemError again.
  const int deflatedError = ZipLastSystemError;
  const std::uint32_t stored = ZipHandleAdd(handle.get(), "LOG0.gz", big);
  const std::uint32_t closed = ZipHandleClose(std::move(handle));
  // Limits and handler are put back before any expectation runs, so gtest's output and later tests
  // write freely.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(deflated, kZipWriteFailed);
  EXPECT_EQ(deflatedError, EFBIG);
  EXPECT_EQ(stored, kZipWriteFailed);
  EXPECT_EQ(closed, kZipWriteFailed);
  // The archive ends exactly at the 3000-byte limit.
  EXPECT_EQ(fs::file_size(archivePath()), 3000u);
}
