#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "suite/controls/FittedLabel.h"
#include "suite/controls/StyledControls.h"

class Plantilla;
class ProgressJobContext;
class ProgressWorker;
class QZButton;
class QZGauge;
class QZShape;

/// What the message box shows and asks for.
enum class MessageBoxMode : int {
  Message = 0,            // message and one to three buttons
  Progress = 1,           // gauge and job line; runs a job, no buttons
  FolderField = 2,        // folder field with a chooser
  FirmwareFileField = 3,  // firmware file field with a chooser
  SerialField = 4,        // machine serial: at most 8 ASCII letters and digits
  LongText = 5,           // a tall page of text
  EmailField = 6,         // free text
  PinField = 7,           // PIN: at most 4 ASCII letters and digits
};

/// The buttons of a message (mode 0); the second button accepts exactly as OK.
enum class MessageBoxButtons : int { OkOnly = 0, CancelOk = 1, CancelSecondOk = 2 };

/// The job a progress dialog runs on its worker thread: the download of the chosen day logs
/// (LogCommands::downloadDeviceLogs), or their mail to support (the LogMailer of screen 9).
enum class ProgressJob : int { DownloadDayLogs = 0, MailDayLogs = 1 };

/// The work of a progress dialog, run on its worker thread; true when it succeeded.
using ProgressJobWork = std::function<bool(ProgressJobContext&)>;

/// Orbanex's one modal dialog: a borderless window over the whole main window with a title
/// band and a body that shows a message, a one-line field, a page of text or a progress
/// gauge. The caller creates it on the heap, calls ShowModal, reads `accepted` and
/// `resultText`, and calls Destroy (or uses ShowMessageBox, which does all four).
///
/// In the progress mode the job starts with the dialog, and its end (a full gauge, the end
/// text, `accepted` set to the job's result) ends the modal loop by itself.
class pnlMessageBox : public wxDialog {
 public:
  /// Builds the dialog for `mode`; `buttons` counts in mode 0 only and `job` in mode 1 only;
  /// `text` is the message, the page or the field's first text.
  pnlMessageBox(Plantilla* parent, MessageBoxMode mode, MessageBoxButtons buttons, ProgressJob job,
                const wxString& title, const wxString& text, const wxString& okLabel, const wxString& secondLabel);
  /// A progress dialog that runs the caller's own work, with the download job's text.
  pnlMessageBox(Plantilla* parent, const wxString& title, ProgressJobWork work);
  /// Waits for a job that still runs before any window of the dialog goes.
  ~pnlMessageBox() override;

  /// Runs the modal loop; while a test's responder is set (platform/gui/ModalResponder.h),
  /// hands the dialog to it and ends the loop as cancelled when it stays unanswered.
  int ShowModal() override;

  MessageBoxMode GetMode() const { return mode; }
  ProgressJob GetJob() const { return job; }
  wxString GetTitleText() const { return titleLabel->GetLabelText(); }
  /// The message or page of modes 0 and 5; empty in the other modes.
  wxString GetBodyText() const;
  /// The field the message or page scrolls in when the body cannot hold it whole; null otherwise.
  wxTextCtrl* ScrolledText() const { return scrolledText; }

  // The dialog's controls; null where the mode has none.
  QZShape* TitleBand() const { return titleBand; }
  QZShape* Body() const { return body; }
  QZGauge* Gauge() const { return gauge; }
  wxStaticText* JobLabel() const { return jobLabel; }
  wxStaticText* FieldLabel() const { return fieldLabel; }
  wxTextCtrl* Field() const { return field; }
  QZButton* ChooseButton() const { return chooseButton; }
  QZButton* OkButton() const { return okButton; }
  QZButton* CancelButton() const { return cancelButton; }
  QZButton* SecondButton() const { return secondButton; }

  /// True once OK or the second button closed the dialog (mode 1: the job succeeded).
  bool accepted = false;
  /// The field's text when accepted in a mode with a field; empty otherwise.
  wxString resultText;

 private:
  pnlMessageBox(Plantilla* parent, MessageBoxMode mode, MessageBoxButtons buttons, ProgressJob job,
                const wxString& title, const wxString& text, const wxString& okLabel, const wxString& secondLabel,
                ProgressJobWork work);

  void BuildTitle(const wxString& title);
  void BuildMessage(MessageBoxButtons buttons, const wxString& text, const wxString& okLabel,
                    const wxString& secondLabel);
  void BuildProgress();
  void BuildChooserField(const wxString& text, const wxString& okLabel);
  void BuildCaptionField(const wxString& text, const wxString& okLabel);
  void BuildLongText(const wxString& text, const wxString& okLabel);
  void BuildBody(const wxPoint& position, const wxSize& size);
  void ShowText(const wxString& text, const wxRect& box, const wxFont& font);
  void BuildField(const wxPoint& framePosition, const wxSize& frameSize, const wxString& text);
  QZButton* AddButton(const wxPoint& position, const ButtonLook& look, const wxString& label,
                      void (pnlMessageBox::*onClick)(wxCommandEvent&));
  void AddCancelAndOk(const wxPoint& cancelPosition, const wxPoint& okPosition, const wxString& okLabel);
  void StartJob();
  ProgressJobWork JobToRun() const;
  void EndJob(bool result);

  void OnFieldFocus(wxFocusEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnChooseLogFolder(wxCommandEvent& event);
  void OnChooseFirmware(wxCommandEvent& event);
  bool HasFilter() const;
  void OnTextFilter(wxCommandEvent& event);
  void FilterField();

  Plantilla* owner;
  MessageBoxMode mode;
  QZShape* titleBand = nullptr;
  FittedLabel* titleLabel = nullptr;
  QZShape* body = nullptr;
  QZGauge* gauge = nullptr;
  FittedLabel* jobLabel = nullptr;
  wxStaticText* fieldLabel = nullptr;
  wxTextCtrl* field = nullptr;
  wxTextCtrl* scrolledText = nullptr;
  QZButton* chooseButton = nullptr;
  QZButton* okButton = nullptr;
  QZButton* cancelButton = nullptr;
  QZButton* secondButton = nullptr;
  ProgressJob job;
  ProgressJobWork work;  // the caller's own job, else the one `job` names
  wxString cancelLabel;
  bool jobEnded = false;  // the end came before the modal loop
  std::unique_ptr<ProgressWorker> worker;
};

/// What a closed message box gives its caller.
struct MessageBoxResult {
  bool accepted = false;
  wxString resultText;
};

/// Shows a progress dialog over the main window that runs `work` on its worker thread, and
/// gives the work's result once the dialog has closed.
bool RunProgressJob(Plantilla* parent, const wxString& title, ProgressJobWork work);
/// The same for one of the program's own jobs.
bool RunProgressJob(Plantilla* parent, const wxString& title, ProgressJob job);

/// Creates the message box, shows it modally, reads its results and destroys it.
MessageBoxResult ShowMessageBox(Plantilla* parent, MessageBoxMode mode, MessageBoxButtons buttons,
                                const wxString& title, const wxString& text, const wxString& okLabel,
                                const wxString& secondLabel = wxString());
