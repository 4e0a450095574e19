/*
 * Tests profile files read and written with the Windows private-profile rules: lookup, UTF-8 and
 * UTF-16 of either byte order, writes in place that keep encoding, mark and line endings, refusal
 * to write over a file that cannot be read, and the form checks of ProfileFile. Each test gets a
 * fresh folder from TestFolders with test.ini in it; readProfileValue gives no value where
 * readProfileString gives its fallback.
 */
#include "platform/PrivateProfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ProfileFile.h"
#include "tests/support/TestFolders.h"
#include "tests/support/Utf16File.h"
#include "tests/support/UnprivilegedRun.h"

using namespace platform;

namespace {

class PrivateProfileTest : public testing::Test {
 protected:
  TestFolders folders;
  // Declared after folders so that root() is ready when this path is built.
  std::filesystem::path file = folders.root() / "test.ini";
};

}  // namespace

// The mark is skipped, names match whatever their case, spaces around keys and values go, one pair
// of quotes is taken off while the spaces inside stay, the first of two equal keys wins, and a
// second section of the same name is never read.
TEST_F(PrivateProfileTest, ReadsWithTheWindowsRules) {
  writeFile(file,
            "\xEF\xBB\xBF"
            "[Main]\r\n"
            "  Host =  192.168.1.10  \r\n"
            "quoted=\"  spaced value \"\r\n"
            "single='x'\r\n"
            "empty=\r\n"
            "host=second match loses\r\n"
            "[other]\n"
            "host=other section\n"
            "[MAIN]\n"
            "late=a second section of the same name is not read\n");
  struct Row {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Row rows[] = {
      {"main", "HOST", "192.168.1.10"},
      {"Main", "quoted", "  spaced value "},
      {"Main", "single", "x"},
      {"Main", "empty", ""},
      {"Other", "host", "other section"},
      {"Main", "late", std::nullopt},
      {"Main", "missing", std::nullopt},
      {"Missing", "host", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(readProfileValue(file, row.section, row.key), row.value) << row.section << "/" << row.key;
  }
  EXPECT_EQ(readProfileString(file, "Main", "missing", "fallback"), "fallback");
  EXPECT_EQ(readProfileString(folders.root() / "absent.ini", "a", "b", "fallback"), "fallback");
}

TEST_F(PrivateProfileTest, ReadsUtf16FilesWithAByteOrderMark) {
  const std::string text = "[s]\r\nk=env\xC3\xADo\r\n";
  std::string utf16 = "\xFF\xFE";
  // Little-endian UTF-16 by hand: each ASCII byte followed by a zero byte, then í as ED 00, which
  // must come back as its two UTF-8 bytes.
  for (char c : std::string("[s]\r\nk=env")) utf16 += std::string{c, '\0'};
  utf16 += std::string("\xED\x00", 2) + std::string("o\0\r\0\n\0", 6);
  writeFile(file, utf16);
  EXPECT_EQ(readProfileValue(file, "s", "k"), "env\xC3\xADo");
}

TEST_F(PrivateProfileTest, WritesReplaceInPlaceOrAddTheKeyOrTheSection) {
  writeFile(file, "; settings\r\n[pnlConnectar]\r\nip=1.2.3.4\r\nport=8001\r\n\r\n[pnlNDXV3]\r\nip=5.6.7.8\r\n");
  // The write keeps the key as spelled in the call, so ip becomes IP; a new key goes after the
  // section's last key and before its blank line, a new section goes at the end, all with CRLF.
  ASSERT_TRUE(writeProfileString(file, "PNLCONNECTAR", "IP", "10.0.0.1"));
  ASSERT_TRUE(writeProfileString(file, "pnlConnectar", "seed", "42"));
  ASSERT_TRUE(writeProfileString(file, "pnlBuscador", "port", "54345"));
  EXPECT_EQ(readFile(file),
            "; settings\r\n[pnlConnectar]\r\nIP=10.0.0.1\r\nport=8001\r\nseed=42\r\n\r\n"
            "[pnlNDXV3]\r\nip=5.6.7.8\r\n[pnlBuscador]\r\nport=54345\r\n");

  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // After the writes only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrivateProfileTest, WrittenFilesReadBackWithPythonsConfigParser) {
  ASSERT_TRUE(writeProfileString(file, "pnlConnectar", "ip", "192.168.1.50"));
  ASSERT_TRUE(writeProfileString(file, "pnlConnectar", "port", "8001"));
  // This replaces the first port line, so configparser sees 8002 and no repeated key, which it
  // would refuse.
  ASSERT_TRUE(writeProfileString(file, "pnlConnectar", "port", "8002"));
  ASSERT_TRUE(writeProfileString(file, "other", "seed", "123456"));
  int status = 0;
  const std::string output = runCommand(std::string(MORVANTILE_PYTHON) +
                                            " -c 'import configparser,sys; c=configparser.ConfigParser(); "
                                            "c.read(sys.argv[1]); print(c[\"pnlConnectar\"][\"ip\"], "
                                            "c[\"pnlConnectar\"][\"port\"], c[\"other\"][\"seed\"])' " +
                                            file.string(),
                                        &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "192.168.1.50 8002 123456\n");
}

TEST_F(PrivateProfileTest, AWriteThatCannotBeMadeIsReported) {
  writeFile(folders.root() / "plain", "a file, not a folder");
  // The parent path is a regular file, so the folder cannot be made and the write returns false.
  EXPECT_FALSE(writeProfileString(folders.root() / "plain" / "test.ini", "s", "k", "new"));
}


TEST_F(PrivateProfileTest, Utf16OfEitherByteOrderIsReadAndALoneSurrogateSpoilsNothingElse) {
  for (const bool bigEndian : {false, true}) {
    // The emoji is a surrogate pair that must join into one four-byte UTF-8 character, while the
    // lone D800 becomes EF BF BD by itself.
    writeFile(file, utf16File(u"[s]\r\nk=envío 😀 €\r\nlone=é\xD800x\r\n", bigEndian));
    const ProfileFile profile = ProfileFile::read(file);
    EXPECT_EQ(profile.value("s", "k"), "env\xC3\xADo \xF0\x9F\x98\x80 \xE2\x82\xAC") << bigEndian;
    EXPECT_EQ(profile.value("s", "lone"), "\xC3\xA9\xEF\xBF\xBDx") << "é stays é beside the lone surrogate";
    EXPECT_EQ(profile.encoding(), bigEndian ? ProfileEncoding::Utf16BigEndian : ProfileEncoding::Utf16LittleEndian);
  }
}

// Each write keeps the file's encoding and byte-order mark, so that what was read before the
// write still reads after it.
TEST_F(PrivateProfileTest, AWriteKeepsTheFilesEncodingAndMark) {
  struct Row {
    const char* name;
    std::string before;
    std::string after;
  };
  // After a UTF-8 mark the bytes FF FE are text, not a UTF-16 mark; each file also keeps its own
  // line ending, as the LF row shows.
  const Row rows[] = {
      {"UTF-8", "[s]\r\nold=viejo\r\n", "[s]\r\nold=viejo\r\nnew=envío €\r\n"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF[s]\nold=viejo\n", "\xEF\xBB\xBF[s]\nold=viejo\nnew=envío €\n"},
      {"UTF-8 mark before FF FE", "\xEF\xBB\xBF\xFF\xFE\r\n[s]\r\nold=viejo\r\n",
       "\xEF\xBB\xBF\xFF\xFE\r\n[s]\r\nold=viejo\r\nnew=envío €\r\n"},
      {"UTF-16 little-endian", utf16File(u"[s]\r\nold=viejo\r\n", false),
       utf16File(u"[s]\r\nold=viejo\r\nnew=envío €\r\n", false)},
      {"UTF-16 big-endian", utf16File(u"[s]\r\nold=viejo\r\n", true),
       utf16File(u"[s]\r\nold=viejo\r\nnew=envío €\r\n", true)},
  };
  for (const Row& row : rows) {
    writeFile(file, row.before);
    ASSERT_TRUE(writeProfileString(file, "s", "new", "envío €")) << row.name;
    EXPECT_EQ(readFile(file), row.after) << row.name;
    EXPECT_EQ(readProfileValue(file, "s", "old"), "viejo") << row.name;
  }
}

// A file that exists but cannot be read reads as missing, and is never written over.
TEST_F(PrivateProfileTest, AFileThatCannotBeReadIsNotWrittenOver) {
  if (ranAsUnprivilegedUser()) return;  // root reads a file of mode 000
  // The relative target names the link itself, so opening it fails, yet the file counts as
  // existing.
  std::filesystem::create_symlink("test.ini", file);  // a link to itself
  const ProfileFile looped = ProfileFile::read(file);
  EXPECT_TRUE(looped.exists());
  EXPECT_EQ(looped.readProblem(), "Too many levels of symbolic links");
  EXPECT_FALSE(writeProfileString(file, "s", "k", "v"));
  // The refused write leaves the link where it was instead of putting a regular file there.
  EXPECT_TRUE(std::filesystem::is_symlink(file));

  std::filesystem::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(ProfileFile::read(file).readProblem(), "not a regular file") << "a pipe is not waited on";
  EXPECT_FALSE(writeProfileString(file, "s", "k", "v"));

  std::filesystem::remove(file);
  writeFile(file, "[s]\r\nk=guardado\r\n");
  // Mode 000 makes the read fail with Permission denied; the mode is set back below so the
  // unchanged content can be checked.
  chmod(file.c_str(), 0);
  const ProfileFile unreadable = ProfileFile::read(file);
  EXPECT_TRUE(unreadable.exists());
  EXPECT_EQ(unreadable.readProblem(), "Permission denied");
  EXPECT_FALSE(writeProfileString(file, "s", "k", "new"));
  chmod(file.c_str(), 0600);
  EXPECT_EQ(readFile(file), "[s]\r\nk=guardado\r\n");
  EXPECT_FALSE(ProfileFile::read(folders.root() / "absent.ini").exists());
}

TEST(ProfileFile, TellsWhatMakesATextNoFileOfSectionsAndKeys) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string problem;  // empty: a file of sections and keys
  };
  const Row rows[] = {
      {"sections, keys, comments and blanks", "; note\r\n# note\r\n\r\n[s]\r\n  k = v \r\n=empty key\r\n\tk2=\tv\r\n", ""},
      {"a key before any section", "k=v\n[s]\n", ""},
      {"nothing", "", ""},
      {"a line of words", "[s]\r\nk=v\r\nMODO AUTO\r\n", "line 3 is neither a section, a key nor a comment"},
      {"a NUL byte", std::string("[s]\nk=v\0w\n", 10), "line 2 holds the control character 0x00"},
      {"an escape", "[s]\nk=\x1B[1m\n", "line 2 holds the control character 0x1B"},
      {"a lone CR", "[s]\rk=v\n", "line 1 holds the control character 0x0D"},
      {"DEL", "[s]\nk=\x7F\n", "line 2 holds the control character 0x7F"},
      {"Windows-1252 text", "[s]\r\nk=env\xEDo \x80\r\n", ""},
      {"a lone UTF-16 surrogate", utf16File(u"[s]\r\nk=\xDC00\r\n", false), "the UTF-16 text holds a lone surrogate at byte 16"},
      {"half a UTF-16 character", utf16File(u"[s]\r\n", true) + "x", "the UTF-16 text ends in half a character"},
      {"UTF-16 without its mark", std::string("[\0s\0]\0", 6), "line 1 holds the control character 0x00"},
  };
  for (const Row& row : rows) EXPECT_EQ(ProfileFile(row.bytes).formProblem(), row.problem) << row.name;
}
