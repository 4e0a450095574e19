#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/string.h>

// The test seam of both programs' modal dialogs. While a responder is set, every modal
// dialog that puts its showing under a ModalWatch calls the responder once its modal loop
// runs, and the responder answers through the dialog's own controls, as a person would. A
// dialog still open after the responder's patience is reported and ended as cancelled, so it
// never hangs a test run. The folder and file choosers do not open at all: the responder
// names the choice, or declines as a person cancelling would. Without a responder (the
// programs) nothing of this runs.
namespace platform {

/// What a file chooser is opened with.
struct FileRequest {
  wxString message;
  wxString folder;  // the text of a field that holds a path's bytes (platform::pathFieldText)
  wxString file;  // the name offered
  wxString wildcard = "*";
  bool save = false;
  bool mustExist = false;
  bool multiple = false;
};

class ModalResponder {
 public:
  virtual ~ModalResponder() = default;

  /// The dialog is shown and its modal loop runs: answer it, or leave it to end by itself.
  virtual void OnShown(wxDialog& dialog) = 0;
  /// The dialog was still open when the patience ran out; it is ended as cancelled next.
  virtual void OnUnanswered(wxDialog& dialog) = 0;
  /// The folder chosen in the folder chooser, or nothing for Cancel; the folders are texts of
  /// fields (platform::pathFieldText).
  virtual std::optional<wxString> ChooseFolder(const wxString& message, const wxString& startFolder) = 0;
  /// The paths chosen in a file chooser, or nothing for Cancel; texts of fields, as the folder.
  virtual std::optional<wxArrayString> ChooseFiles(const FileRequest& request) = 0;
  /// How long a shown dialog may stay open.
  virtual std::chrono::milliseconds Patience() const { return std::chrono::seconds(10); }
};

/// Sets the responder that answers every modal dialog from now on; null restores the person.
/// Returns the responder that was set before, so a scope can put it back.
ModalResponder* setModalResponder(ModalResponder* responder);

/// The responder in force, or null.
ModalResponder* modalResponder();

/// Puts one modal showing of a dialog under the responder in force. Made just before the
/// dialog's modal loop and kept for its length, it calls OnShown once the loop runs, and when
/// the dialog is still open after the responder's patience, OnUnanswered and then `cancel`,
/// which ends the dialog as cancelled.
class ModalWatch {
 public:
  ModalWatch(wxDialog& dialog, std::function<void()> cancel);
  ~ModalWatch();
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

 private:
  class Watchdog;
  std::shared_ptr<Watchdog> watchdog_;
};

/// The folder chooser (wxDirDialog), opened in `startFolder` when that is a folder, or the
/// responder's answer; nothing for Cancel. Both folders are the texts of a field that hold a
/// path's bytes (platform::pathFieldText), so a name that is not UTF-8 is chosen as it is. The
/// chooser is no larger than the work area of the owner's display.
std::optional<wxString> chooseFolder(wxWindow* owner, const wxString& message, const wxString& startFolder);

/// The file chooser (wxFileDialog), opened in the request's folder when that is a folder, or the
/// responder's answer; nothing for Cancel. The folder and every path chosen are the texts of
/// fields that hold a path's bytes, as chooseFolder's, and the chooser, as that one, is no
/// larger than the work area of the owner's display.
std::optional<wxArrayString> chooseFiles(wxWindow* owner, const FileRequest& request);

}  // namespace platform
