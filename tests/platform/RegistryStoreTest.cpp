#include "platform/RegistryStore.h"

#include <sys/stat.h>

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
  ASSERT_EQ(store.write("Software\\Morvantile\\Tessivane", "CLAVE_ADMIN", "s3cr3t é"), kRegistryOk);
  const fs::path file = folders.root() / "registry" / "Software" / "Morvantile" / "Tessivane" / "CLAVE_ADMIN";
  EXPECT_EQ(readFile(file), "s3cr3t é");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string text;
  EXPECT_EQ(store.read("software\\MORVANTILE\\tessivane", "clave_admin", text), kRegistryOk);
  EXPECT_EQ(text, "s3cr3t é");

  ASSERT_EQ(store.write("SOFTWARE\\morvantile\\TESSIVANE", "Clave_Admin", "other"), kRegistryOk);
  EXPECT_EQ(readFile(file), "other") << "an existing value keeps its file, whatever the case of the name";
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(RegistryStoreTest, MissingKeysAndValuesAnswerTwo) {
  std::string text = "unchanged";
  EXPECT_EQ(store.read("Software\\Morvantile", "Activo", text), kRegistryNotFound);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(store.remove("Software\\Morvantile", "Activo"), kRegistryNotFound);
  ASSERT_EQ(store.write("Software\\Morvantile", "Activo", "1"), kRegistryOk);
  EXPECT_EQ(store.read("Software\\Morvantile", "Other", text), kRegistryNotFound);
  EXPECT_EQ(store.remove("Software\\Morvantile", "ACTIVO"), kRegistryOk);
  EXPECT_EQ(store.read("Software\\Morvantile", "Activo", text), kRegistryNotFound);
}

TEST_F(RegistryStoreTest, OneTerminatingNulIsDroppedAndNoneIsWritten) {
  writeFile(folders.root() / "registry" / "Software" / "Value", std::string("text\0", 5));
  std::string text;
  ASSERT_EQ(store.read("Software", "Value", text), kRegistryOk);
  EXPECT_EQ(text, "text");
  ASSERT_EQ(store.write("Software", "Other", std::string_view("cut\0here", 8)), kRegistryOk);
  EXPECT_EQ(readFile(folders.root() / "registry" / "Software" / "Other"), "cut");
}

TEST_F(RegistryStoreTest, NamesCannotLeaveTheStore) {
  std::string text;
  for (const char* key : {"Software\\..", "..\\x", "Software/x", "."}) {
    EXPECT_EQ(store.write(key, "v", "1"), kRegistryInvalidName) << key;
    EXPECT_EQ(store.read(key, "v", text), kRegistryInvalidName) << key;
  }
  for (const char* name : {"..", "a/b", "a\\b", ""}) EXPECT_EQ(store.write("Software", name, "1"), kRegistryInvalidName);
  EXPECT_FALSE(fs::exists(folders.root() / "v"));
}

TEST_F(RegistryStoreTest, NewKeysAreForTheirOwnerOnlyAndExistingOnesKeepTheirModes) {
  const fs::path software = folders.root() / "registry" / "Software";
  fs::create_directories(software / "Morvantile");
  fs::permissions(software, fs::perms(0755));
  fs::permissions(software / "Morvantile", fs::perms(0750));
  ASSERT_EQ(store.write("Software\\Morvantile\\Tessivane", "Activo", "1"), kRegistryOk);
  const auto mode = [](const fs::path& folder) { return static_cast<unsigned>(fs::status(folder).permissions()); };
  EXPECT_EQ(mode(software), 0755u) << "a key an administrator opened stays open";
  EXPECT_EQ(mode(software / "Morvantile"), 0750u);
  EXPECT_EQ(mode(software / "Morvantile" / "Tessivane"), 0700u) << "a new key";
}
