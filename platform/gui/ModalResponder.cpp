#include "platform/gui/ModalResponder.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <utility>

#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include "platform/Cp1252.h"

namespace platform {

namespace {

ModalResponder* current = nullptr;

}  // namespace

ModalResponder* setModalResponder(ModalResponder* responder) { return std::exchange(current, responder); }

ModalResponder* modalResponder() { return current; }

class ModalWatch::Watchdog : public wxTimer {
 public:
  Watchdog(wxDialog& dialog, ModalResponder& responder, std::function<void()> cancel)
      : dialog_(dialog), responder_(responder), cancel_(std::move(cancel)) {}

  // The responder sees the dialog once its loop runs; the patience counts from then, since a
  // busy machine can delay that moment. By then the responder may be gone.
  void shown() {
    if (modalResponder() != &responder_) return;
    StartOnce(static_cast<int>(responder_.Patience().count()));
    responder_.OnShown(dialog_);
  }

  void Notify() override {
    if (!dialog_.IsModal() || modalResponder() != &responder_) return;
    responder_.OnUnanswered(dialog_);
    cancel_();
  }

 private:
  wxDialog& dialog_;
  ModalResponder& responder_;
  std::function<void()> cancel_;
};

ModalWatch::ModalWatch(wxDialog& dialog, std::function<void()> cancel) {
  ModalResponder* responder = modalResponder();
  if (!responder) return;
  watchdog_ = std::make_shared<Watchdog>(dialog, *responder, std::move(cancel));
  dialog.CallAfter([watchdog = std::weak_ptr<Watchdog>(watchdog_)] {
    if (const std::shared_ptr<Watchdog> alive = watchdog.lock()) alive->shown();
  });
}

ModalWatch::~ModalWatch() = default;

namespace {

// The folder goes in through GTK by its bytes: the toolkit reads a folder as UTF-8, and gives
// up on a name that is not.
void openIn(GtkFileChooser* chooser, const wxString& folderField) {
  const std::string folder = pathOfFieldText(folderField);
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }
}

// GTK sizes a chooser by what it kept of the last one, else by a measure of its own, which on
// a 1024 x 768 screen is 1096 x 822; it centres a chooser on its owner and keeps one no larger
// than the monitor on it, but pushes a larger one past every edge, its path bar and its buttons
// out of sight. The largest size it may take is the work area of the owner's display.
void fitWorkArea(wxDialog& chooser, const wxWindow* owner) {
  const wxRect area = (owner ? wxDisplay(owner) : wxDisplay()).GetClientArea();
  GdkGeometry largest{};
  largest.max_width = area.width;
  largest.max_height = area.height;
  gtk_window_set_geometry_hints(GTK_WINDOW(chooser.GetHandle()), nullptr, &largest, GDK_HINT_MAX_SIZE);
}

// Each path comes out through GTK by its bytes: the toolkit reads the chosen names as UTF-8,
// and gives an empty path for a name that is not.
wxArrayString chosenPaths(GtkFileChooser* chooser) {
  wxArrayString paths;
  GSList* chosen = gtk_file_chooser_get_filenames(chooser);
  for (GSList* path = chosen; path; path = path->next) paths.Add(pathFieldText(static_cast<const gchar*>(path->data)));
  g_slist_free_full(chosen, g_free);
  return paths;
}

}  // namespace

// The folder chosen comes out through GTK by its bytes, as a file chooser's paths do.
std::optional<wxString> chooseFolder(wxWindow* owner, const wxString& message, const wxString& startFolder) {
  if (ModalResponder* responder = modalResponder()) return responder->ChooseFolder(message, startFolder);
  wxDirDialog chooser(owner, message);
  GtkFileChooser* folders = GTK_FILE_CHOOSER(chooser.GetHandle());
  openIn(folders, startFolder);
  fitWorkArea(chooser, owner);
  if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  const std::unique_ptr<gchar, decltype(&g_free)> chosen(gtk_file_chooser_get_filename(folders), g_free);
  if (!chosen) return std::nullopt;
  return pathFieldText(chosen.get());
}

std::optional<wxArrayString> chooseFiles(wxWindow* owner, const FileRequest& request) {
  if (ModalResponder* responder = modalResponder()) return responder->ChooseFiles(request);
  long style = request.save ? wxFD_SAVE : wxFD_OPEN;
  if (request.mustExist) style |= wxFD_FILE_MUST_EXIST;
  if (request.multiple) style |= wxFD_MULTIPLE;
  wxFileDialog chooser(owner, request.message, wxString(), request.file, request.wildcard, style);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser.GetHandle());
  openIn(files, request.folder);
  fitWorkArea(chooser, owner);
  if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  return chosenPaths(files);
}

}  // namespace platform
