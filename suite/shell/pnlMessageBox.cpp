/*
 * Builds and runs the program's modal message box. The public constructors all funnel into one
 * private constructor that lays out a title band, then one body per mode, and in progress mode
 * starts a worker at once. OK, Cancel and the job's end set `accepted` and `resultText` before the
 * dialog closes or its modal loop ends. The serial and PIN fields are cleaned after each edit,
 * deferred with CallAfter so GTK has placed the caret first. The free functions at the end create
 * the dialog on the heap, run ShowModal, copy the results out and then Destroy it, the order every
 * caller must keep.
 */
#include "suite/shell/pnlMessageBox.h"

#include <algorithm>
#include <cstdio>

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/gui/ModalResponder.h"
#include "suite/controls/DrawLabel.h"
#include "suite/controls/QZGauge.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/TextChecks.h"
#include "suite/resources/Pictures.h"
#include "suite/shell/LogMailer.h"
#include "suite/shell/MessageLayout.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/ProgressWorker.h"
#include "suite/shell/ScreenPanel.h"

namespace {

// Section of the display texts read by every GetText call in this dialog.
constexpr std::string_view kSection = "pnlMessageBox";
// Every button made by AddButton has this size, and the layouts centre on it: OK alone at x 245
// spans 245..415, centred at 330 in a 660-wide body.
const wxSize kButtonSize(170, 50);
// The job line inside the 660-wide progress body: 580 wide from x 40, leaving 40 pixels on each
// side.
const wxRect kJobLabelBox(40, 125, 580, 20);

}  // namespace

// An empty ProgressJobWork is passed on, so JobToRun falls back to the job that `job` names.
pnlMessageBox::pnlMessageBox(Plantilla* parent, MessageBoxMode mode, MessageBoxButtons buttons, ProgressJob job,
                             const wxString& title, const wxString& text, const wxString& okLabel,
                             const wxString& secondLabel)
    : pnlMessageBox(parent, mode, buttons, job, title, text, okLabel, secondLabel, {}) {}

// The DownloadDayLogs value only picks the download text of the job line in BuildProgress;
// JobToRun returns `work` before it looks at `job`.
pnlMessageBox::pnlMessageBox(Plantilla* parent, const wxString& title, ProgressJobWork work)
    : pnlMessageBox(parent, MessageBoxMode::Progress, MessageBoxButtons::OkOnly, ProgressJob::DownloadDayLogs, title,
                    wxString(), wxString(), wxString(), std::move(work)) {}

pnlMessageBox::pnlMessageBox(Plantilla* parent, MessageBoxMode mode, MessageBoxButtons buttons, ProgressJob job,
                             const wxString& title, const wxString& text, const wxString& okLabel,
                             const wxString& secondLabel, ProgressJobWork work)
    : wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(800, 600), wxBORDER_NONE),
      owner(parent),
      mode(mode),
      job(job),
      work(std::move(work)) {
  // Same top-left corner as the main window, so the dialog lies over it.
  Move(owner->GetPosition());
  SetBackgroundColour(owner->theme.colour(Colour::Grey));
  // Escape closes nothing: the dialog has no standard cancel button.
  SetEscapeId(wxID_NONE);
  // Read before the build steps, because AddCancelAndOk and the three-button layout both put it on
  // their Cancel button.
  cancelLabel = GetText(kSection, "cancelar", "CANCELAR");
  BuildTitle(title);
  // The two chooser modes share one builder, as do the three caption modes; the stored `mode` then
  // picks the chooser handler or the caption inside them.
  switch (mode) {
    case MessageBoxMode::Message: BuildMessage(buttons, text, okLabel, secondLabel); break;
    case MessageBoxMode::Progress: BuildProgress(); break;
    case MessageBoxMode::FolderField:
    case MessageBoxMode::FirmwareFileField: BuildChooserField(text, okLabel); break;
    case MessageBoxMode::SerialField:
    case MessageBoxMode::EmailField:
    case MessageBoxMode::PinField: BuildCaptionField(text, okLabel); break;
    case MessageBoxMode::LongText: BuildLongText(text, okLabel); break;
  }
  // Started last, once BuildProgress has made the gauge and the job line that the worker and
  // EndJob use.
  if (mode == MessageBoxMode::Progress) StartJob();
}

void pnlMessageBox::BuildTitle(const wxString& title) {
  // Made at the standard place; BuildMessage and BuildLongText resize it afterwards.
  titleBand = newPlate(this, owner->theme, QZShape::Kind::Raised, wxRect(70, 145, 660, 55), Colour::Black);
  titleLabel = newLabel(titleBand, owner->theme, title, wxRect(30, 16, 600, 20), wxALIGN_CENTRE_HORIZONTAL,
                        Colour::White, FontSize::Larger);
}

void pnlMessageBox::BuildBody(const wxPoint& position, const wxSize& size) {
  body = newPlate(this, owner->theme, QZShape::Kind::Raised, wxRect(position, size), Colour::Face);
}

// The body grows with a text of many lines, and its buttons move down with its foot.
void pnlMessageBox::BuildMessage(MessageBoxButtons buttons, const wxString& text, const wxString& okLabel,
                                 const wxString& secondLabel) {
  const wxFont& font = owner->theme.font(FontSize::Larger);
  // The text's height, wrapped to kMessageTextWidth in the Larger font, sets where the band, body,
  // text box and button row go, so a taller text pushes the buttons down.
  const MessageLayout layout = messageLayout(LabelHeight(text, kMessageTextWidth, font));
  titleBand->SetSize(layout.titleBand);
  BuildBody(layout.body.GetPosition(), layout.body.GetSize());
  ShowText(text, layout.text, font);
  const int y = layout.buttonsTop;
  switch (buttons) {
    case MessageBoxButtons::OkOnly:
      // One button at x 245, centred in the same way as the pairs below.
      okButton = AddButton(wxPoint(245, y), kGreenButton, okLabel, &pnlMessageBox::OnOk);
      break;
    case MessageBoxButtons::CancelOk:
      // 147..317 and 343..513 with a gap of 26; the pair's middle is (147 + 513) / 2 = 330.
      AddCancelAndOk(wxPoint(147, y), wxPoint(343, y), okLabel);
      break;
    case MessageBoxButtons::CancelSecondOk:
      // Three buttons at 20, 290 and 470: the last ends at 640, 20 in from a 660-wide body's right
      // edge.
      cancelButton = AddButton(wxPoint(20, y), kGreyButton, cancelLabel, &pnlMessageBox::OnCancel);
      // Bound to OnOk as well, so the caller cannot tell the second button from OK by `accepted`.
      secondButton = AddButton(wxPoint(290, y), kOrangeButton, secondLabel, &pnlMessageBox::OnOk);
      okButton = AddButton(wxPoint(470, y), kGreenButton, okLabel, &pnlMessageBox::OnOk);
      break;
  }
}

// A text the box cannot hold whole is read in a scrolling field of the body's colours instead.
void pnlMessageBox::ShowText(const wxString& text, const wxRect& box, const wxFont& font) {
  body->SetFont(font);
  // A text that fits is drawn by the body itself, and GetBodyText then reads it back from the
  // body's label.
  if (LabelFits(text, box, font)) {
    body->SetLabel(text, box.GetPosition(), box.GetSize(), owner->theme.colour(Colour::Grey));
    return;
  }
  // Only this branch sets `scrolledText`, which GetBodyText reads first.
  scrolledText = new wxTextCtrl(body, wxID_ANY, text, box.GetPosition(), box.GetSize(),
                                wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
  scrolledText->SetBackgroundColour(owner->theme.colour(Colour::Face));
  scrolledText->SetForegroundColour(owner->theme.colour(Colour::Grey));
  scrolledText->SetFont(font);
}

void pnlMessageBox::BuildProgress() {
  BuildBody(wxPoint(70, 210), wxSize(660, 190));
  gauge = new QZGauge(body, wxPoint(45, 40), wxSize(570, 56));
  gauge->SetBackgroundColour(owner->theme.colour(Colour::Face));
  gauge->SetForegroundColour(owner->theme.colour(Colour::Green));
  gauge->SetValue(0);
  // A dialog given its own work is always built with DownloadDayLogs, so it shows the download
  // text.
  const wxString jobText = job == ProgressJob::MailDayLogs ? GetText(kSection, "envioLogs2", "Proceso de envío...")
                                                           : GetText(kSection, "descargaFW2", "Proceso de descarga...");
  jobLabel = newLabel(body, owner->theme, jobText, kJobLabelBox, wxALIGN_CENTRE_HORIZONTAL, Colour::Grey,
                      FontSize::Larger);
}

void pnlMessageBox::BuildChooserField(const wxString& text, const wxString& okLabel) {
  BuildBody(wxPoint(70, 210), wxSize(660, 220));
  BuildField(wxPoint(50, 40), wxSize(470, 60), text);
  chooseButton = newButton(body, owner->theme, QZButton::Kind::Inset, kPictureButton, wxRect(540, 40, 70, 60),
                           FontSize::Larger);
  chooseButton->SetBitmap(Picture("CARPETA"), wxPoint(21, 14));
  // FolderField opens the folder chooser; FirmwareFileField opens the file chooser.
  chooseButton->Bind(wxEVT_BUTTON, mode == MessageBoxMode::FolderField ? &pnlMessageBox::OnChooseLogFolder
                                                                        : &pnlMessageBox::OnChooseFirmware,
                     this);
  AddCancelAndOk(wxPoint(147, 145), wxPoint(343, 145), okLabel);
}

void pnlMessageBox::BuildCaptionField(const wxString& text, const wxString& okLabel) {
  BuildBody(wxPoint(70, 210), wxSize(660, 220));
  const wxString caption = mode == MessageBoxMode::SerialField ? wxString::FromUTF8("Nº QZSerial")
                           : mode == MessageBoxMode::EmailField ? wxString("Email: ")
                                                                : wxString("PIN: ");
  fieldLabel = newLabel(body, owner->theme, caption, wxRect(50, 58, 100, 20), wxALIGN_CENTRE_HORIZONTAL, Colour::Grey,
                        FontSize::Larger);
  BuildField(wxPoint(180, 40), wxSize(410, 60), text);
  // Only serial and PIN are cleaned; the email field takes any text.
  if (HasFilter()) {
    // 8 characters for a serial, 4 for a PIN.
    field->SetMaxLength(mode == MessageBoxMode::SerialField ? 8 : 4);
    field->Bind(wxEVT_TEXT, &pnlMessageBox::OnTextFilter, this);
  }
  AddCancelAndOk(wxPoint(147, 145), wxPoint(343, 145), okLabel);
}

void pnlMessageBox::BuildLongText(const wxString& text, const wxString& okLabel) {
  // The long page widens the band to 738 from x 31: 31 + 738 + 31 = 800.
  titleBand->SetSize(31, 31, 738, 55);
  titleLabel->SetBox(wxRect(30, 16, 678, 20));
  BuildBody(wxPoint(31, 95), wxSize(738, 475));
  ShowText(text, wxRect(30, 20, 678, 365), owner->theme.font(FontSize::Large));
  // The pair spans 186..552, whose middle is 369, half of the 738-wide body.
  AddCancelAndOk(wxPoint(186, 405), wxPoint(382, 405), okLabel);
}

void pnlMessageBox::BuildField(const wxPoint& framePosition, const wxSize& frameSize, const wxString& text) {
  field = newFieldBox(body, owner->theme, wxRect(framePosition, frameSize), wxPoint(20, 20), FontSize::Largest);
  field->ChangeValue(text);
  field->Bind(wxEVT_SET_FOCUS, &pnlMessageBox::OnFieldFocus, this);
  // Taking the focus here already runs OnFieldFocus, so the caret is at the end when the dialog
  // appears.
  field->SetFocus();
}

QZButton* pnlMessageBox::AddButton(const wxPoint& position, const ButtonLook& look, const wxString& label,
                                   void (pnlMessageBox::*onClick)(wxCommandEvent&)) {
  QZButton* button = newButton(body, owner->theme, QZButton::Kind::Inset, look, wxRect(position, kButtonSize),
                               FontSize::Larger, label);
  button->Bind(wxEVT_BUTTON, onClick, this);
  return button;
}

void pnlMessageBox::AddCancelAndOk(const wxPoint& cancelPosition, const wxPoint& okPosition, const wxString& okLabel) {
  cancelButton = AddButton(cancelPosition, kGreyButton, cancelLabel, &pnlMessageBox::OnCancel);
  okButton = AddButton(okPosition, kGreenButton, okLabel, &pnlMessageBox::OnOk);
}

// Resetting the worker in the body ends it before any member or child window of the dialog is torn
// down.
pnlMessageBox::~pnlMessageBox() { worker.reset(); }

// The job's end is queued behind its gauge changes, so it comes once the caller's modal
// loop runs (or, shown later, when it starts).
void pnlMessageBox::StartJob() {
  // The worker holds the dialog and the gauge by reference, and it hands the job's result to the
  // callback, which calls EndJob.
  worker = std::make_unique<ProgressWorker>(*this, *gauge, [this](bool result) { EndJob(result); });
  worker->Start(JobToRun());
}

// Chosen on the GUI thread, so the worker reads no window to find its job.
ProgressJobWork pnlMessageBox::JobToRun() const {
  // The caller's own work always wins over `job`.
  if (work) return work;
  if (job == ProgressJob::DownloadDayLogs) {
    return [](ProgressJobContext& run) { return machineState.downloadDeviceLogs(run.Gauge()); };
  }
  // The mail job needs the LogsContacte screen to be a LogMailer; otherwise the job below writes a
  // line to stderr and returns false, so the dialog ends with `accepted` false.
  if (auto* mailer = dynamic_cast<LogMailer*>(owner->screen(ScreenId::LogsContacte))) {
    return [mailer](ProgressJobContext& run) { return mailer->SendLogsByMail(run); };
  }
  return [](ProgressJobContext&) {
    std::fputs("Orbanex: no screen mails the day logs, so the log mail fails\n", stderr);
    return false;
  };
}

// The gauge is full and the end text shown, painted before the loop ends, whatever the
// job left in them.
void pnlMessageBox::EndJob(bool result) {
  accepted = result;
  // A range of 1 with a value of 1 fills the gauge whatever range the job had set.
  gauge->SetRange(1);
  gauge->SetValue(1);
  jobLabel->SetText(GetText(kSection, "descargaFW3", "Proceso finalizado."));
  // Paints the full gauge and the end text now, before EndModal takes the dialog off the screen.
  Update();
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    // An end before any modal loop is kept for ShowModal, which then ends its loop as soon as it
    // starts.
    jobEnded = true;
  }
}

bool pnlMessageBox::HasFilter() const {
  return mode == MessageBoxMode::SerialField || mode == MessageBoxMode::PinField;
}

wxString pnlMessageBox::GetBodyText() const {
  if (scrolledText) return scrolledText->GetValue();
  // Progress and the field modes have no page, so they give an empty string.
  return mode == MessageBoxMode::Message || mode == MessageBoxMode::LongText ? body->GetLabelText() : wxString();
}

int pnlMessageBox::ShowModal() {
  if (jobEnded) {
    // Queued so that EndModal runs inside the loop that wxDialog::ShowModal starts just below.
    CallAfter([this] {
      if (IsModal()) EndModal(wxID_OK);
    });
  }
  const platform::ModalWatch watch(*this, [this] { EndModal(wxID_CANCEL); });
  return wxDialog::ShowModal();
}

// GTK selects the whole text when a field takes the focus; the caret goes after the first
// text instead, so typing adds to it rather than replacing it unseen.
void pnlMessageBox::OnFieldFocus(wxFocusEvent& event) {
  event.Skip();
  // Deferred until GTK has done its selection, which would otherwise undo this.
  CallAfter([this] { field->SetInsertionPointEnd(); });
}

void pnlMessageBox::OnOk(wxCommandEvent&) {
  // A click may come before the correction of the last typed character has run.
  if (HasFilter()) FilterField();
  // Without a field, `resultText` stays empty.
  if (field) resultText = field->GetValue();
  accepted = true;
  // Callers read `accepted`, not ShowModal's return code, so a plain Close is enough.
  Close();
}

void pnlMessageBox::OnCancel(wxCommandEvent&) {
  accepted = false;
  Close();
}

void pnlMessageBox::OnChooseLogFolder(wxCommandEvent&) {
  const wxString message = GetText(kSection, "seleccionaDirectori", "Seleccionar directorio de logs");
  // The chooser starts at the logs folder of the machine state; if nothing is chosen, the field
  // keeps its text.
  const std::optional<wxString> folder =
      platform::chooseFolder(owner, message, platform::pathFieldText(machineState.logsFolder));
  // A separator is appended so the field ends in one: "/home/x" becomes "/home/x/".
  if (folder) field->SetValue(*folder + wxFILE_SEP_PATH);
}

void pnlMessageBox::OnChooseFirmware(wxCommandEvent&) {
  const wxString message = GetText(kSection, "seleccionaFW", "Seleccionar firmware");
  // "*" shows every file: a pattern of "*.*" would hide the files without a dot.
  platform::FileRequest request;
  request.message = message;
  request.folder = platform::pathFieldText(platform::createdFolder(platform::morvantileRoot()).native());
  request.wildcard = "*";
  const std::optional<wxArrayString> files = platform::chooseFiles(owner, request);
  // A cancelled or empty choice leaves the field as it was, and only the first file chosen is
  // used.
  if (!files || files->empty()) return;
  field->SetValue(files->front());
  field->Refresh();
}

// GTK places the caret after the typed characters once this handler has returned, so the
// correction waits until then; it keeps the caret between the same kept characters.
void pnlMessageBox::OnTextFilter(wxCommandEvent&) {
  // CallAfter with a member pointer runs FilterField on this dialog once the current event is
  // done.
  CallAfter(&pnlMessageBox::FilterField);
}

// Drops every character that is not an ASCII letter or digit. Example: "A-1b" with the caret at 4
// becomes "A1b" with the caret at 3, still after the "b".
void pnlMessageBox::FilterField() {
  const wxString text = field->GetValue();
  const long caret = field->GetInsertionPoint();
  wxString kept;
  long keptCaret = caret;
  for (std::size_t i = 0; i < text.length(); ++i) {
    // Any non-ASCII letter, such as an accented one, is dropped as well.
    if (isAsciiLetterOrDigit(text[i].GetValue())) {
      kept += text[i];
    } else if (static_cast<long>(i) < caret) {
      --keptCaret;
    }
  }
  // An unchanged text is left alone; ChangeValue sends no wxEVT_TEXT, so the correction does not
  // start the filter again.
  if (kept.length() == text.length()) return;
  field->ChangeValue(kept);
  field->SetInsertionPoint(keptCaret);
}

namespace {

bool runProgressDialog(pnlMessageBox* dialog) {
  // The return code is ignored, because `accepted` holds the job's result.
  dialog->ShowModal();
  const bool succeeded = dialog->accepted;
  // Destroy rather than delete, as wx expects for a top-level window; `accepted` is read before
  // it.
  dialog->Destroy();
  return succeeded;
}

}  // namespace

bool RunProgressJob(Plantilla* parent, const wxString& title, ProgressJobWork work) {
  return runProgressDialog(new pnlMessageBox(parent, title, std::move(work)));
}

bool RunProgressJob(Plantilla* parent, const wxString& title, ProgressJob job) {
  return runProgressDialog(new pnlMessageBox(parent, MessageBoxMode::Progress, MessageBoxButtons::OkOnly, job, title,
                                             wxString(), wxString(), wxString()));
}

MessageBoxResult ShowMessageBox(Plantilla* parent, MessageBoxMode mode, MessageBoxButtons buttons,
                                const wxString& title, const wxString& text, const wxString& okLabel,
                                const wxString& secondLabel) {
  // DownloadDayLogs only fills the parameter; the job counts in the progress mode alone.
  auto* dialog =
      new pnlMessageBox(parent, mode, buttons, ProgressJob::DownloadDayLogs, title, text, okLabel, secondLabel);
  dialog->ShowModal();
  // Both results are copied out before Destroy.
  MessageBoxResult result{dialog->accepted, dialog->resultText};
  dialog->Destroy();
  return result;
}
