/*
 * Tests RegistryStore, which keeps a backslash-separated key as nested folders under its root and
 * each value as a file in its key's folder. Key and value names match in any letter case, and
 * values and new key folders are for their owner only. Names that could step outside the root are
 * refused, and a write that would change nothing leaves the file as it is. Calls answer
 * kRegistryOk, kRegistryNotFound or kRegistryInvalidName.
 */
#include "platform/RegistryStore.h"

#include <sys/stat.h>

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class RegistryStoreTest : public testing::Test {
 protected:
  TestFolders folders;
  RegistryStore store{folders.root() / "registry"};
};

}  // namespace

TEST_F(RegistryStoreTest, AValueIsAFileOfItsKeysFolderWrittenForItsOwnerOnly) {
  // Each backslash-separated part becomes a folder and the value's name becomes the file. The
  // text, UTF-8 included, is stored as its bytes.
  ASSERT_EQ(store.write("Software\\Morvantile\\Tessivane", "CLAVE_ADMIN", "s3cr3t é"), kRegistryOk);
  const fs::path file = folders.root() / "registry" / "Software" / "Morvantile" / "Tessivane" / "CLAVE_ADMIN";
  EXPECT_EQ(readFile(file), "s3cr3t é");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string text;
  // Both names are found even when given in other letters than they were written in.
  EXPECT_EQ(store.read("software\\MORVANTILE\\tessivane", "clave_admin", text), kRegistryOk);
  EXPECT_EQ(text, "s3cr3t é");

  ASSERT_EQ(store.write("SOFTWARE\\morvantile\\TESSIVANE", "Clave_Admin", "other"), kRegistryOk);
  EXPECT_EQ(readFile(file), "other") << "an existing value keeps its file, whatever the case of the name";
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(RegistryStoreTest, MissingKeysAndValuesAnswerTwo) {
  // A read that fails leaves its output string as it was.
  std::string text = "unchanged";
  EXPECT_EQ(store.read("Software\\Morvantile", "Activo", text), kRegistryNotFound);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(store.remove("Software\\Morvantile", "Activo"), kRegistryNotFound);
  ASSERT_EQ(store.write("Software\\Morvantile", "Activo", "1"), kRegistryOk);
  EXPECT_EQ(store.read("Software\\Morvantile", "Other", text), kRegistryNotFound);
  // Removal matches the name in any letter case, as reading does.
  EXPECT_EQ(store.remove("Software\\Morvantile", "ACTIVO"), kRegistryOk);
  EXPECT_EQ(store.read("Software\\Morvantile", "Activo", text), kRegistryNotFound);
}

TEST_F(RegistryStoreTest, OneTerminatingNulIsDroppedAndNoneIsWritten) {
  // A file made outside the store that ends in one NUL byte is read without it.
  writeFile(folders.root() / "registry" / "Software" / "Value", std::string("text\0", 5));
  std::string text;
  ASSERT_EQ(store.read("Software", "Value", text), kRegistryOk);
  EXPECT_EQ(text, "text");
  // Writing stops at the first NUL: of the 8 bytes only "cut" reaches the file, with no NUL after
  // it.
  ASSERT_EQ(store.write("Software", "Other", std::string_view("cut\0here", 8)), kRegistryOk);
  EXPECT_EQ(readFile(folders.root() / "registry" / "Software" / "Other"), "cut");
}

TEST_F(RegistryStoreTest, NamesCannotLeaveTheStore) {
  std::string text;
  // A ".." part, a forward slash and a lone "." are all refused as keys, for writing and reading
  // alike.
  for (const char* key : {"Software\\..", "..\\x", "Software/x", "."}) {
    EXPECT_EQ(store.write(key, "v", "1"), kRegistryInvalidName) << key;
    EXPECT_EQ(store.read(key, "v", text), kRegistryInvalidName) << key;
  }
  // A value name may not be "..", hold either slash or be empty.
  for (const char* name : {"..", "a/b", "a\\b", ""}) EXPECT_EQ(store.write("Software", name, "1"), kRegistryInvalidName);
  EXPECT_FALSE(fs::exists(folders.root() / "v"));
}

TEST_F(RegistryStoreTest, NewKeysAreForTheirOwnerOnlyAndExistingOnesKeepTheirModes) {
  const fs::path software = folders.root() / "registry" / "Software";
  // Two levels are made beforehand with wider modes, so the write creates only the third.
  fs::create_directories(software / "Morvantile");
  fs::permissions(software, fs::perms(0755));
  fs::permissions(software / "Morvantile", fs::perms(0750));
  ASSERT_EQ(store.write("Software\\Morvantile\\Tessivane", "Activo", "1"), kRegistryOk);
  const auto mode = [](const fs::path& folder) { return static_cast<unsigned>(fs::status(folder).permissions()); };
  EXPECT_EQ(mode(software), 0755u) << "a key an administrator opened stays open";
  EXPECT_EQ(mode(software / "Morvantile"), 0750u);
  EXPECT_EQ(mode(software / "Morvantile" / "Tessivane"), 0700u) << "a new key";
}

// A value written as it already stands is left alone: the write and its sync cost more than the
// look, and a watcher of the value is not woken for nothing. Another program's file of the same
// text but open to others is written anew, for its owner only.
TEST_F(RegistryStoreTest, AValueWrittenAsItStandsIsNotWrittenAgain) {
  struct Case {
    const char* name;
    const char* spelling;  // of the value's name, as the writer gives it
    const char* stored;
    unsigned storedMode;
    const char* written;
    bool rewritten;
  };
  // In the fourth row the stored "12" only begins with "1", so the whole text is compared, not a
  // prefix. The fifth row is rewritten only because of its mode.
  const std::vector<Case> cases = {
      {"the same text", "Activo", "1", 0600, "1", false},
      {"the same text, the name in other letters", "ACTIVO", "1250", 0600, "1250", false},
      {"another text", "Activo", "1", 0600, "0", true},
      {"a text that only begins the same", "Activo", "12", 0600, "1", true},
      {"the same text open to others", "Activo", "1", 0644, "1", true},
  };
  const fs::path key = folders.root() / "registry" / "Software" / "Morvantile" / "Tessivane";
  for (const Case& row : cases) {
    // The file on disk keeps the name "Activo", whatever spelling the writer gives.
    const fs::path file = key / "Activo";
    writeFile(file, row.stored);
    fs::permissions(file, fs::perms(row.storedMode));
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0) << row.name;
    ASSERT_EQ(store.write("Software\\Morvantile\\Tessivane", row.spelling, row.written), kRegistryOk) << row.name;
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0) << row.name;
    EXPECT_EQ(readFile(file), row.written) << row.name;
    EXPECT_EQ(after.st_mode & 0777, 0600u) << row.name;
    // An untouched file keeps its inode and its modification time to the nanosecond, so a rewrite
    // must change at least one of them.
    const bool sameFile = after.st_ino == before.st_ino && after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                          after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    EXPECT_EQ(sameFile, !row.rewritten) << row.name;
  }
}
