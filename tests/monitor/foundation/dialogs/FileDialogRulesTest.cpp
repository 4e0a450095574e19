/*
 * Checks the pure rules behind the file dialogs. A filter string becomes the toolkit's wildcard,
 * with each "*.*" pattern turned into "*" while descriptions stay as written. Chosen paths become
 * a result: nothing for none, the path for one, or the folder followed by the file names for
 * several.
 */
#include "monitor/foundation/dialogs/FileDialogRules.h"

#include <gtest/gtest.h>

TEST(FileDialogRules, FiltersPassAsTheToolkitsWildcardWithEveryFileShown) {
  struct Case {
    const char* filter;
    const char* wildcard;
  };
  const Case cases[] = {
      {"All Files|*.*|Exe Files|*.exe", "All Files|*|Exe Files|*.exe"},
      {"Logs|*.log;*.*", "Logs|*.log;*"},
      {"Descripción *.*|*.txt", "Descripción *.*|*.txt"},  // a description stays as written
      {"", ""},
  };
  for (const Case& row : cases) EXPECT_EQ(monitor::wildcardOfFilter(row.filter), row.wildcard) << row.filter;
}

TEST(FileDialogRules, TheResultIsNothingOnePathOrTheFolderThenTheNames) {
  using monitor::ResultadoDialogo;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(monitor::resultOfPaths({})));
  EXPECT_EQ(monitor::resultOfPaths({"/x/conector"}), ResultadoDialogo(std::string("/x/conector")));
  EXPECT_EQ(monitor::resultOfPaths({"/x/a.exe", "/x/b.txt"}),
            ResultadoDialogo(std::vector<std::string>{"/x", "a.exe", "b.txt"}));
}
