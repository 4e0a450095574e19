#include "platform/PrivateProfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

using namespace platform;

namespace {

class PrivateProfileTest : public testing::Test {
 protected:
  TestFolders folders;
  std::filesystem::path file = folders.root() / "test.ini";
};

}  // namespace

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
  for (char c : std::string("[s]\r\nk=env")) utf16 += std::string{c, '\0'};
  utf16 += std::string("\xED\x00", 2) + std::string("o\0\r\0\n\0", 6);
  writeFile(file, utf16);
  EXPECT_EQ(readProfileValue(file, "s", "k"), "env\xC3\xADo");
}

TEST_F(PrivateProfileTest, WritesReplaceInPlaceOrAddTheKeyOrTheSection) {
  writeFile(file, "; settings\r\n[pnlConnectar]\r\nip=1.2.3.4\r\nport=8001\r\n\r\n[pnlNDXV3]\r\nip=5.6.7.8\r\n");
  ASSERT_TRUE(writeProfileString(file, "PNLCONNECTAR", "IP", "10.0.0.1"));
  ASSERT_TRUE(writeProfileString(file, "pnlConnectar", "seed", "42"));
  ASSERT_TRUE(writeProfileString(file, "pnlBuscador", "port", "54345"));
  EXPECT_EQ(readFile(file),
            "; settings\r\n[pnlConnectar]\r\nIP=10.0.0.1\r\nport=8001\r\nseed=42\r\n\r\n"
            "[pnlNDXV3]\r\nip=5.6.7.8\r\n[pnlBuscador]\r\nport=54345\r\n");

  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrivateProfileTest, WrittenFilesReadBackWithPythonsConfigParser) {
  ASSERT_TRUE(writeProfileString(file, "pnlConnectar", "ip", "192.168.1.50"));
  ASSERT_TRUE(writeProfileString(file, "pnlConnectar", "port", "8001"));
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
  EXPECT_FALSE(writeProfileString(folders.root() / "plain" / "test.ini", "s", "k", "new"));
}
