/*
 * Compares the embedded pictures with the generator's list from three sides. Every generated
 * picture must load through Picture at its listed size with an alpha channel. Every literal
 * Picture("NAME") in the sources under suite must be generated. Every file in the pictures folder
 * must be a generated one. Two further tests cover null results for unknown names and the
 * transparency of one symbol.
 */
#include "suite/resources/Pictures.h"

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/GeneratedPictures.h"
#include "tests/support/TestFolders.h"

namespace {

// Name and size of every picture the generator draws.
std::map<std::string, wxSize> orbanexPictures() {
  std::map<std::string, wxSize> pictures;
  // The generator gives sizes as width and height pairs; they become wxSize so they compare
  // directly with a bitmap's size.
  for (const auto& [name, size] : generatedPictures("orbanex")) pictures[name] = wxSize(size.first, size.second);
  return pictures;
}

// Every literal name that the program's sources load with Picture("...").
std::set<std::string> namesUsedInSources() {
  // Only names of letters, digits and underscores passed straight as a literal match; a name built
  // at run time or written with spaces inside the call is not found.
  const std::regex use(R"re(Picture\("([A-Za-z0-9_]+)"\))re");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(MORVANTILE_SOURCE_DIR) + "/suite")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    const std::string source = readFile(entry.path());
    for (std::sregex_iterator match(source.begin(), source.end(), use), end; match != end; ++match) {
      // Group 1 is the bare name; the set removes names used more than once.
      names.insert((*match)[1]);
    }
  }
  return names;
}

}  // namespace

TEST(Pictures, EveryGeneratedPictureIsEmbeddedAndDecodesAtItsSize) {
  const std::map<std::string, wxSize> pictures = orbanexPictures();
  // A floor of 60 stops an empty or cut-short list from letting the loop pass with nothing
  // checked.
  ASSERT_GT(pictures.size(), 60u);
  for (const auto& [name, size] : pictures) {
    const wxBitmap picture = Picture(name);
    ASSERT_TRUE(picture.IsOk()) << name;
    EXPECT_EQ(picture.GetSize(), size) << name;
    EXPECT_TRUE(picture.ConvertToImage().HasAlpha()) << name << " has no transparency";
  }
}

TEST(Pictures, EveryNameUsedInTheSourcesExists) {
  const std::map<std::string, wxSize> pictures = orbanexPictures();
  const std::set<std::string> used = namesUsedInSources();
  // A known use must be found, so a wrong folder or regex cannot yield an empty set and pass
  // silently.
  EXPECT_TRUE(used.count("CARPETA")) << "the scan finds the message box's picture";
  for (const std::string& name : used) {
    EXPECT_TRUE(pictures.count(name)) << name << " is used but not generated";
    EXPECT_TRUE(Picture(name).IsOk()) << name;
  }
}

TEST(Pictures, NoPictureFileIsLeftOverFromAnOldDrawing) {
  const std::map<std::string, wxSize> pictures = orbanexPictures();
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(MORVANTILE_SOURCE_DIR) + "/suite/resources/pictures")) {
    // The stem is compared, so any file whose name without its extension is not generated fails,
    // whatever its extension.
    EXPECT_TRUE(pictures.count(entry.path().stem().string())) << entry.path().filename() << " is not generated";
  }
}

TEST(Pictures, AnUnknownNameIsANullPicture) {
  EXPECT_FALSE(Picture("NO_SUCH_PICTURE").IsOk());
  EXPECT_FALSE(Picture("").IsOk());
}

TEST(Pictures, TheCornersAroundASymbolAreTransparent) {
  const wxImage close = Picture("CERRAR").ConvertToImage();
  // At mid height the left edge is fully transparent, while the centre has alpha above 200 of 255.
  EXPECT_EQ(close.GetAlpha(0, close.GetHeight() / 2), 0);
  EXPECT_GT(close.GetAlpha(close.GetWidth() / 2, close.GetHeight() / 2), 200);
}
