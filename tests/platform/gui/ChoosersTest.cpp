// The toolkit's own file chooser, as the programs open it, chosen in through GTK: every file
// chosen comes out by the bytes that name it, in a folder whose name no text reads.

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <wx/timer.h>

#include "platform/Cp1252.h"
#include "platform/gui/ModalResponder.h"
#include "tests/support/TestFolders.h"
#include "tests/support/Waiting.h"

namespace {

// What a chooser keeps of its last showing (its size, its folder) stays in this process, off
// the user's own settings.
const bool keptInMemory = g_setenv("GSETTINGS_BACKEND", "memory", TRUE);

std::set<std::string> chosenNames(GtkFileChooser* chooser) {
  std::set<std::string> names;
  GSList* chosen = gtk_file_chooser_get_filenames(chooser);
  for (GSList* name = chosen; name; name = name->next) names.insert(static_cast<const char*>(name->data));
  g_slist_free_full(chosen, g_free);
  return names;
}

// The chooser's list of files: its one tree view.
GtkTreeView* listOf(GtkWidget* widget) {
  if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkTreeView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child && !found; child = child->next) found = listOf(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

GtkFileChooser* shownChooser() {
  GtkFileChooser* shown = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window; window = window->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(window->data) && gtk_widget_get_mapped(GTK_WIDGET(window->data))) {
      shown = GTK_FILE_CHOOSER(window->data);
    }
  }
  g_list_free(windows);
  return shown;
}

// A person's hand on the chooser once it shows: it selects every file of the folder, as
// Control+A in the list does, and presses Open once the chooser holds the files it should; a
// chooser that never holds them is cancelled at a hang's deadline, so the test fails rather than hangs.
class ChooserHand : public wxTimer {
 public:
  explicit ChooserHand(std::set<std::string> files) : files_(std::move(files)) { Start(50); }

  void Notify() override {
    GtkFileChooser* chooser = shownChooser();
    if (!chooser) return;
    if (!shown_) {
      shown_ = true;
      since_ = std::chrono::steady_clock::now();
    }
    if (GtkTreeView* list = listOf(GTK_WIDGET(chooser))) {
      gtk_tree_selection_select_all(gtk_tree_view_get_selection(list));
    }
    const bool held = chosenNames(chooser) == files_;
    if (held || std::chrono::steady_clock::now() - since_ > kWaitSeconds) {
      Stop();
      gtk_dialog_response(GTK_DIALOG(chooser), held ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    }
  }

 private:
  std::set<std::string> files_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace

TEST(ChoosersTest, EveryFileChosenComesOutByTheBytesThatNameIt) {
  ASSERT_TRUE(keptInMemory);
  const TestFolders folders;
  const std::filesystem::path folder = folders.root() / "ra\xc3\xadz-\xe9";
  const std::set<std::string> files{(folder / "LOG1.LOG").native(), (folder / "ndxV2.110.0.bin").native()};
  for (const std::string& file : files) writeFile(file, "x");
  platform::FileRequest request;
  request.message = "Seleccionar";
  request.folder = platform::pathFieldText(folder.native());
  request.multiple = true;

  ChooserHand hand(files);
  const std::optional<wxArrayString> chosen = platform::chooseFiles(nullptr, request);

  ASSERT_TRUE(chosen) << "the chooser did not come to hold the files";
  std::set<std::string> paths;
  for (const wxString& path : *chosen) paths.insert(platform::pathOfFieldText(path));
  EXPECT_EQ(paths, files);
}
