#pragma once

#include <memory>

#include <wx/string.h>

#include "suite/devlogs/LogMail.h"
#include "suite/devlogs/SmtpSubmission.h"
#include "suite/shell/LogMailer.h"
#include "suite/shell/ScreenPanel.h"

class ConnectionStatusLine;
class FittedLabel;
class QZButton;
class wxTextCtrl;

/// Screen 9, the support contact form: who sends the day logs (sender, phone, reply address,
/// and the machine's serial while none is connected) and what the problem is. ENVIAR checks
/// the form and runs the log mail in the progress dialog; the day logs go zipped to the
/// support mailbox. It is also the screen whose SendLogsByMail the progress dialog's mail
/// job runs, for this form and for the logs menu's staff-mode send, which skips the form.
class pnlLogsContacte : public ScreenPanel, public LogMailer {
 public:
  explicit pnlLogsContacte(Plantilla* mainWindow);
  ~pnlLogsContacte() override;

  /// Shows the connection and empties the form; the serial field only while no machine is
  /// connected (connected, the machine's serial is the one sent).
  void OnShowPanel() override;

  /// The log mail, on the progress dialog's worker thread: copies what it sends on the GUI
  /// thread, then zips the day logs and mails them; its failure messages are shown on the
  /// GUI thread while it waits.
  bool SendLogsByMail(ProgressJobContext& job) override;

  /// Mails the day logs with `serial` and `replyAddress` as they stand, in the progress
  /// dialog, and says how it went (a failure in the mail's own message); true when they were
  /// sent.
  bool MailTheLogs();

  /// The serial and reply address of the next log mail: set by the form's checks, or by the
  /// staff-mode send before it starts the mail job.
  wxString serial;
  wxString replyAddress;

  FittedLabel* StateLabel() const;
  FittedLabel* BarSerialLabel() const { return lblSerie; }
  QZButton* DisconnectButton() const { return btnDesconectar; }
  wxTextCtrl* SenderField() const { return txtRemitent; }
  wxTextCtrl* PhoneField() const { return txtTelefon; }
  wxTextCtrl* EmailField() const { return txtEmail; }
  wxTextCtrl* SerialField() const { return txtSerial; }
  FittedLabel* SerialFieldLabel() const { return lblQZSerial; }
  wxTextCtrl* DescriptionField() const { return txtDescripcio; }
  QZButton* CancelButton() const { return btnCancelar; }
  QZButton* SendButton() const { return btnEnviar; }

 private:
  void ShowSerialField(bool shown);
  /// What the mail sends, read from the form and the program's state on the GUI thread.
  LogMailRequest MailRequest() const;
  void ShowSendMessage(const wxString& text);

  void OnSend(wxCommandEvent& event);
  void OnBack(wxCommandEvent& event);

  std::unique_ptr<ConnectionStatusLine> statusLine;
  FittedLabel* lblSerie;
  QZButton* btnDesconectar;
  wxTextCtrl* txtRemitent;
  wxTextCtrl* txtTelefon;
  wxTextCtrl* txtEmail;
  FittedLabel* lblQZSerial;
  wxTextCtrl* txtSerial;
  wxTextCtrl* txtDescripcio;
  QZButton* btnCancelar;
  QZButton* btnEnviar;
};
