#include "platform/gui/ModalResponder.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <utility>

#include <wx/dirdlg.h>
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

// The folder goes in and comes out through GTK by its bytes: wxDirDialog reads the chosen name
// as UTF-8, and gives an empty path for a name that is not.
std::optional<wxString> chooseFolder(wxWindow* owner, const wxString& message, const wxString& startFolder) {
  if (ModalResponder* responder = modalResponder()) return responder->ChooseFolder(message, startFolder);
  wxDirDialog chooser(owner, message);
  GtkFileChooser* folders = GTK_FILE_CHOOSER(chooser.GetHandle());
  const std::string start = pathOfFieldText(startFolder);
  std::error_code error;
  if (!start.empty() && std::filesystem::is_directory(start, error)) {
    gtk_file_chooser_set_current_folder(folders, start.c_str());
  }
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
  wxFileDialog chooser(owner, request.message, request.folder, request.file, request.wildcard, style);
  if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  wxArrayString paths;
  chooser.GetPaths(paths);
  return paths;
}

}  // namespace platform
