/*
 * Runs the support contact form: five labelled fields that share one font sized so every label
 * fits, a status line with a serial label and a disconnect button, and cancel and send buttons.
 * Sending collects the fields into a ContactForm; if CheckContactForm reports a problem, it is
 * shown and nothing is sent. Otherwise the serial and reply address are stored and MailTheLogs
 * runs. MailTheLogs opens a modal progress box for the MailDayLogs job, whose worker calls
 * SendLogsByMail. `serial` and `replyAddress` are the state shared between the form or the logs
 * menu and that worker.
 */
#include "suite/devlogs/pnlLogsContacte.h"

#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

#include "platform/Cp1252.h"
#include "suite/controls/StyledControls.h"
#include "suite/devlogs/ContactFormRules.h"
#include "suite/devlogs/LogMailJob.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/ProgressJobContext.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlLogsContacte";
const wxPoint kFieldMargin(8, 10);
const wxSize kDescriptionSize(524, 132);

// Every message of this screen is looked up in the message box's section.
wxString messageText(std::string_view key, std::string_view defaultText) {
  return GetText("pnlMessageBox", key, defaultText);
}

// A label of the form and the room it has left of its field.
struct FormLabel {
  wxString text;
  wxPoint position;
  // Width in pixels the label may take before its field; labels at x 60 get 135 and end before the
  // fields at 200, and those at 510 get 75 and end before 590.
  int room;
};

// The largest font, up to the layout's, in which every label fits its room on one line: the
// system's font size decides how wide a text is.
FontSize labelFont(const Theme& theme, const std::vector<FormLabel>& labels) {
  // A memory DC with no bitmap is enough to measure text.
  wxMemoryDC dc;
  // Large is tried before Medium, and the first size that fits every label wins; if neither fits,
  // Small is used.
  for (FontSize size : {FontSize::Large, FontSize::Medium}) {
    dc.SetFont(theme.font(size));
    const auto fits = [&dc](const FormLabel& label) { return dc.GetTextExtent(label.text).x <= label.room; };
    if (std::all_of(labels.begin(), labels.end(), fits)) return size;
  }
  return FontSize::Small;
}

}  // namespace

pnlLogsContacte::pnlLogsContacte(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  lblSerie = statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::LogsContacte);

  const std::vector<FormLabel> labels = {
      {GetText(kSection, "lblRemitent", "Remitente*"), wxPoint(60, 89), 135},
      {GetText(kSection, "lblTelefon", "Telefono* "), wxPoint(510, 89), 75},
      {"E-Mail respuesta*", wxPoint(60, 149), 135},
      {"QZSerial*", wxPoint(510, 149), 75},
      {GetText(kSection, "lblDescripcio", "Descripción*"), wxPoint(60, 205), 135},
  };
  // One size serves every label, so they all shrink together even if only one of them overflows.
  const FontSize font = labelFont(theme, labels);
  std::vector<FittedLabel*> formLabels;
  for (const FormLabel& label : labels) {
    formLabels.push_back(newLabel(this, theme, label.text, wxRect(label.position, wxSize(label.room, 24)), wxALIGN_LEFT,
                                  Colour::Grey, font));
  }
  // The fourth label is the serial label, kept so it can hide with its field; this index must
  // follow the order of the list above.
  lblQZSerial = formLabels[3];
  txtRemitent = newFieldBox(this, theme, wxRect(200, 79, 270, 40), kFieldMargin, FontSize::Large);
  txtTelefon = newFieldBox(this, theme, wxRect(590, 79, 150, 40), kFieldMargin, FontSize::Large);
  txtEmail = newFieldBox(this, theme, wxRect(200, 139, 270, 40), kFieldMargin, FontSize::Large);
  txtSerial = newFieldBox(this, theme, wxRect(590, 139, 150, 40), kFieldMargin, FontSize::Large);
  txtDescripcio = newFieldBox(this, theme, wxRect(200, 199, 540, 150), kFieldMargin, FontSize::Large,
                              wxTE_MULTILINE | wxTE_NO_VSCROLL);
  txtDescripcio->SetSize(kDescriptionSize);

  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 434, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnEnviar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 434, 187, 50),
                        FontSize::Largest, GetText(kSection, "btnEnviar", "ENVIAR"));
  btnCancelar->Bind(wxEVT_BUTTON, &pnlLogsContacte::OnBack, this);
  btnEnviar->Bind(wxEVT_BUTTON, &pnlLogsContacte::OnSend, this);
}

// Defined here, where ConnectionStatusLine is complete, so the unique_ptr can delete it;
// StateLabel below is defined here for the same reason.
pnlLogsContacte::~pnlLogsContacte() = default;

FittedLabel* pnlLogsContacte::StateLabel() const { return statusLine->StateLabel(); }

void pnlLogsContacte::OnShowPanel() {
  statusLine->ShowConnectionState();
  if (machineState.connected) {
    ShowSerialField(false);
    // While connected, the hidden field holds the machine's serial, so OnSend reads it just as it
    // reads a typed one; ChangeValue sends no text-change event.
    txtSerial->ChangeValue(platform::fromCp1252(machineState.serial));
  } else {
    ShowSerialField(true);
    txtSerial->Clear();
  }
  // Every visit starts with blank fields.
  txtRemitent->Clear();
  txtEmail->Clear();
  txtTelefon->Clear();
  txtDescripcio->Clear();
}

// The field's sunken plate is its parent.
void pnlLogsContacte::ShowSerialField(bool shown) {
  lblQZSerial->Show(shown);
  // Hiding the parent hides the plate and the text box together.
  txtSerial->GetParent()->Show(shown);
}

void pnlLogsContacte::OnSend(wxCommandEvent&) {
  // The connection state and support address travel with the typed fields, so CheckContactForm can
  // judge the form against them.
  const ContactForm form{txtRemitent->GetValue(), txtEmail->GetValue(), txtTelefon->GetValue(),
                         txtSerial->GetValue(),   txtDescripcio->GetValue(), machineState.connected,
                         mainWindow->supportAddress};
  if (const std::optional<ContactFormProblem> problem = CheckContactForm(form)) {
    ShowSendMessage(messageText(problem->key, problem->defaultText));
    return;
  }
  replyAddress = form.replyAddress;
  serial = form.serial;
  if (MailTheLogs()) mainWindow->ShowPanel(ScreenId::Logs, ScreenId::Principal);
}

bool pnlLogsContacte::MailTheLogs() {
  // accepted is read before Destroy, because the box is gone afterwards.
  auto* progress = new pnlMessageBox(mainWindow, MessageBoxMode::Progress, MessageBoxButtons::OkOnly,
                                     ProgressJob::MailDayLogs, messageText("envioLogs1", "ENVIANDO LOGS"), wxString(),
                                     wxString(), wxString());
  // Blocks here while the progress box's job runs, which calls SendLogsByMail on its worker.
  progress->ShowModal();
  const bool sent = progress->accepted;
  progress->Destroy();
  // A failed send has shown its own message, with its reason.
  if (sent) ShowSendMessage(messageText("envioLogs3", "Logs enviados correctamente."));
  return sent;
}

void pnlLogsContacte::ShowSendMessage(const wxString& text) {
  ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                 messageText("envioLogs0", "ENVÍO DE LOGS"), text, messageText("aceptar", "ACEPTAR"));
}

void pnlLogsContacte::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Logs, ScreenId::LogsContacte); }

LogMailRequest pnlLogsContacte::MailRequest() const {
  LogMailRequest request;
  request.sender = txtRemitent->GetValue().utf8_string();
  request.phone = txtTelefon->GetValue().utf8_string();
  request.description = txtDescripcio->GetValue().utf8_string();
  request.serial = serial.utf8_string();
  request.replyAddress = replyAddress.utf8_string();
  request.recipient = mainWindow->supportAddress.utf8_string();
  request.recipientSetting = &mailboxSetting(mainWindow->supportMailbox);
  // If the machine reports no logs folder, the default logs folder is used.
  request.logsFolder = machineState.logsFolder.empty() ? defaultLogsFolder() : machineState.logsFolder;
  request.staffMode = mainWindow->staffMode;
  request.connected = machineState.connected;
  // The machine's model name is converted from CP1252 to UTF-8 through wxString, like the serial
  // shown in the form.
  request.modelName = platform::fromCp1252(machineState.modelName).utf8_string();
  return request;
}

bool pnlLogsContacte::SendLogsByMail(ProgressJobContext& job) {
  LogMailRequest request;
  MailServer server;
  // The controls are read on the GUI thread; the lambda fills the locals by reference, and they
  // are used only once OnGuiThread returns true.
  if (!job.OnGuiThread([&] {
        request = MailRequest();
        server = MailServerFromSettings();
      })) {
    return false;
  }
  // mainWindow is copied so the message lambda captures a plain pointer instead of this.
  Plantilla* main = mainWindow;
  const LogMailMessage showMessage = [&job, main](const wxString& text) {
    // text is captured by reference, which holds because the worker waits while the GUI thread
    // shows the box.
    job.OnGuiThread([main, &text] {
      ShowMessageBox(main, MessageBoxMode::Message, MessageBoxButtons::OkOnly,
                     GetText("pnlLogs", "envioLogs0", "ENVÍO DE LOGS"), text, GetText("common", "aceptar", "ACEPTAR"));
    });
  };
  // The job's result is SendLogMail's, and job.Gauge() gives it a progress gauge to update.
  return SendLogMail(request, server, job.Gauge(), showMessage);
}
