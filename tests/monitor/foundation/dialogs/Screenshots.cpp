// tessivane_screenshots FOLDER: writes a PNG of every shared dialog of Tessivane into FOLDER,
// from real windows on the X display (run it under xvfb-run; scripts/screenshots does), each
// opened the way the program opens it and captured by the modal-dialog seam.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/image.h>

#include <wx/uiaction.h>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/PasswordHash.h"
#include "monitor/foundation/dialogs/Balanza.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmBotonAcceso.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/frmCfgMonitor.h"
#include "monitor/foundation/dialogs/frmImpresio.h"
#include "monitor/foundation/dialogs/frmLogin.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "monitor/foundation/dialogs/frmTexto.h"
#include "monitor/foundation/dialogs/frmUsuarios.h"
#include "platform/gui/ModalResponder.h"
#include "tests/support/WindowCapture.h"

namespace {

/// One picture: the file, and what to do to the dialog before it is taken.
struct Shot {
  // The picture's name inside the output folder.
  std::string file;
  // Runs on the shown dialog before the capture; it may be empty.
  std::function<void(monitor::TessivaneDialog&)> prepare;
};

// Takes the picture of every dialog shown, then closes it as a person cancelling would.
class CapturingDialogs : public platform::ModalResponder {
 public:
  explicit CapturingDialogs(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Shots are matched to dialogs in the order the dialogs are shown, so each expect must come
  // before the call that opens its dialog.
  void expect(Shot shot) { shots_.push_back(std::move(shot)); }
  // False if a shot is still queued, a capture failed, or a dialog came unexpected or unanswered.
  bool allTaken() const { return shots_.empty() && ok_; }

  // Called by the modal seam for each dialog shown. A dialog with no queued shot is still
  // captured, as unexpected-dialog.png, but the run then fails. The cast throws std::bad_cast if
  // the dialog is not a TessivaneDialog.
  void OnShown(wxDialog& shown) override {
    auto& dialog = dynamic_cast<monitor::TessivaneDialog&>(shown);
    Shot shot{"unexpected-dialog.png", {}};
    if (!shots_.empty()) {
      shot = std::move(shots_.front());
      shots_.pop_front();
    } else {
      ok_ = false;
    }
    if (shot.prepare) shot.prepare(dialog);
    ok_ &= capture(&dialog, folder_ / shot.file);
    // Closing waits for the event loop, so the capture is done first. The cancel button, where
    // there is one, is pressed so the dialog's own cancelling runs, and EndModal ends the dialog
    // only if that left it open.
    dialog.CallAfter([&dialog] {
      if (ZezurEvIveza* cancel = dialog.cancelButton()) cancel->Press();
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
  }
  // A dialog the seam could not answer fails the run.
  void OnUnanswered(wxDialog&) override { ok_ = false; }
  // Any folder or file request is answered as cancelled.
  std::optional<wxString> ChooseFolder(const wxString&, const wxString&) override { return std::nullopt; }
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest&) override { return std::nullopt; }

 private:
  std::filesystem::path folder_;
  std::deque<Shot> shots_;
  bool ok_ = true;
};

}  // namespace

// Lets the window's own events run, as the shown window would between a person's steps.
void settle() {
  // Runs ten rounds of pending events, a yield and a 10 ms sleep, giving timers and deferred calls
  // at least 100 ms to run.
  for (int i = 0; i < 10; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

// The users the login and the user administration list.
void addUsers() {
  struct User {
    const char* name;
    const char* password;
    std::int16_t role;
  };
  // Three users with roles 0, 1 and 2, each password hashed before it is stored.
  for (const User& user : {User{"Ana", "1234", 0}, User{"Jordi", "2345", 1}, User{"Pau", "5678", 2}}) {
    modQZ::ConexionBD()
        .prepare("INSERT INTO Usuarios (nombre, password, rol) VALUES (?1, ?2, ?3)")
        .bind(1, user.name)
        .bind(2, monitor::hashPassword(user.password).value())
        .bind(3, user.role)
        .run();
  }
}

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    // Exactly one argument, the output folder, is accepted.
    if (argc != 2) {
      std::fprintf(stderr, "usage: tessivane_screenshots FOLDER\n");
      return false;
    }
    folder = std::string(argv[1].utf8_str());
    // The last argument 0 keeps any value already in the environment.
    setenv("TESSIVANE_PASSWORD_ITERATIONS", "1000", 0);
    std::filesystem::create_directories(folder);
    // wxWidgets cannot write PNG files until the image handlers are installed.
    wxInitAllImageHandlers();
    // The dialogs are opened only once the main loop runs, since a modal dialog needs it; exitCode
    // stays 1 unless takeAll succeeds.
    CallAfter([this] { exitCode = takeAll() ? 0 : 1; });
    return true;
  }
  int OnExit() override { return exitCode; }

 private:
  bool takeAll() {
    // A fresh database is created and opened before any dialog reads it.
    modQZ::CrearBD();
    modQZ::AbrirBD();
    CapturingDialogs dialogs(folder);
    MensajeDialogs boxes;
    platform::ModalResponder* previousResponder = platform::setModalResponder(&dialogs);
    // The message boxes are taken while MensajeDialogs is the message prompt, and the previous
    // prompt is restored right after them, before anything else opens.
    MessagePrompt* previousPrompt = installService<MessagePrompt>(&boxes);
    takeMessageBoxes(dialogs);
    installService<MessagePrompt>(previousPrompt);
    // Users are added after the message boxes and before the login and user dialogs that list
    // them.
    addUsers();
    takeLogins(dialogs);
    takeKeypads(dialogs);
    takeEditors(dialogs);
    dialogs.expect({"print-choice.png", {}});
    monitor::elegirImpresion(nullptr);
    // The access button is not opened through the modal seam, so it is captured directly; it is
    // taken before the previous responder comes back.
    const bool accessButtonTaken = takeAccessButton();
    platform::setModalResponder(previousResponder);
    modQZ::ConexionBD().close();
    ExitMainLoop();
    return dialogs.allTaken() && accessButtonTaken;
  }

  void takeLogins(CapturingDialogs& dialogs) {
    // Picks Pau and types three characters, so the picture shows a filled form.
    dialogs.expect({"login.png", [](monitor::TessivaneDialog& dialog) {
                      auto& login = dynamic_cast<frmLogin&>(dialog);
                      login.names()->SetStringSelection("Pau");
                      login.password()->ChangeValue("567");
                    }});
    // Built and shown modally here; the seam captures and cancels it, which lets ShowModal return.
    frmLogin login(nullptr);
    login.prepareLogin(false);
    login.ShowModal();
    dialogs.expect({"login-password-change.png", {}});
    monitor::cambiarContrasena(nullptr);
    dialogs.expect({"users.png", [](monitor::TessivaneDialog& dialog) {
                      auto& users = dynamic_cast<frmUsuarios&>(dialog);
                      users.names()->SetStringSelection("Jordi");
                      // In wxWidgets, setting the selection from code sends no selection event, so
                      // one is sent by hand to make the dialog load Jordi's entry.
                      wxCommandEvent chosen(wxEVT_COMBOBOX, users.names()->GetId());
                      users.names()->GetEventHandler()->ProcessEvent(chosen);
                    }});
    monitor::gestionarUsuarios(nullptr);
  }

  void takeKeypads(CapturingDialogs& dialogs) {
    dialogs.expect({"amount-keypad.png", {}});
    frmCash cash(nullptr);
    cash.prepare("Cobro manual", "Importe a cobrar", 1250, true);
    cash.ShowModal();
    dialogs.expect({"amount-keypad-long-prompt.png", {}});
    PedirImporte(nullptr, "Cobro interrumpido", "Importe que la máquina devolvió al cliente (0 si nada)", 0, false);
    dialogs.expect({"amount-keypad-word.png", {}});
    PedirImporte(nullptr, "Cobro interrumpido",
                 "Importe que pagó el cliente (0 si no pagó nada)\nSegún la máquina: " + GlobalVars::FormatoImporte(1000),
                 0, false);
    dialogs.expect({"amount-keypad-refused.png", [](monitor::TessivaneDialog& dialog) {
                      auto& keypad = dynamic_cast<frmCash&>(dialog);
                      // Presses six keypad keys by index, then lets their events run so the
                      // keypad's reaction is drawn before the capture.
                      for (int key : {4, 10, 5, 10, 6, 11}) keypad.teci(key)->Press();
                      settle();
                    }});
    PedirImporte(nullptr, "Pago", "Importe a pagar", 0, false);
    dialogs.expect({"text-entry.png", {}});
    frmTexto entry(nullptr);
    entry.prepare("Cobro manual", "Concepto del cobro", "VENTA");
    entry.ShowModal();
    dialogs.expect({"text-entry-long-prompt.png", {}});
    frmTexto longer(nullptr);
    longer.prepare("Cobro manual", "Introduzca el concepto del cobro manual, que se guardará con el cobro en el registro",
                   "");
    longer.ShowModal();
  }

  // The settings editor with each connector's fields, and the barcode editor with a refused
  // field.
  void takeEditors(CapturingDialogs& dialogs) {
    // These edits go to the shared global configuration, so each configurarMonitor call shows what
    // was set just before it. The first has zeViveActive on and the connector off, and the second
    // the reverse, with a connector path.
    Configuracio& settings = GlobalVars::configuracio();
    settings.qzIP = "192.168.1.20";
    settings.qzModoConfig = "SEMI";
    settings.qzColIdCaja = settings.qzColTerminal = 1;
    settings.zeViveActive = true;
    settings.ConectorActive = false;
    dialogs.expect({"settings-order-server.png", {}});
    monitor::configurarMonitor(nullptr);
    settings.zeViveActive = false;
    settings.ConectorActive = true;
    settings.pathConector = "/opt/dediraravez/DEDiraravez.exe";
    dialogs.expect({"settings-connector.png", {}});
    monitor::configurarMonitor(nullptr);

    settings.EAN = 13;
    settings.IndicaCodigoTicket = true;
    settings.CodTicketIni = 1;
    settings.CodTicketFin = 6;
    dialogs.expect({"barcode-refused-field.png", [](monitor::TessivaneDialog& dialog) {
                      auto& barcode = dynamic_cast<Balanza&>(dialog);
                      // ChangeValue sends no text event. So focus moves into the field, the
                      // pointer is moved over it and Return is typed through simulated input, with
                      // settles in between, and the dialog checks the field as it would a typed
                      // one.
                      barcode.field(3)->ChangeValue("abc");
                      barcode.field(3)->SetFocus();
                      settle();
                      wxUIActionSimulator simulator;
                      simulator.MouseMove(barcode.field(3)->GetScreenPosition() + wxPoint(5, 5));
                      simulator.Char(WXK_RETURN);
                      settle();
                    }});
    Balanza barcode(nullptr);
    barcode.CarregaConfig(settings);
    barcode.ShowModal();
  }

  bool takeAccessButton() {
    // Shown as an ordinary window and captured directly; Destroy, not delete, is how wxWidgets
    // frees a top-level window.
    auto* button = new frmBotonAcceso();
    button->Show();
    const bool taken = capture(button, folder / "access-button.png");
    button->Destroy();
    return taken;
  }

  // One box of each style family, and one whose text wraps.
  void takeMessageBoxes(CapturingDialogs& dialogs) {
    const struct {
      const char* file;
      const char* title;
      const char* text;
      int style;
    } boxes[] = {
        {"message-0-accept.png", "Usuarios", "Usuario guardado correctamente", 0},
        {"message-1-accept-cancel.png", "Añadir cambio anulado", "Se va a devolver el dinero introducido", 1},
        {"message-4-yes-no.png", "¡Atención!", "¿Desea guardar los cambios?", 4},
        {"message-5-retry-cancel.png", "Impresora", "La impresora no responde.", 5},
        {"message-long-text.png", "Error de configuración",
         "No se encuentra el DEDiraravez.exe en la ubicación especificada\n¿Desea continuar igualmente? La "
         "configuración se guardará con la ruta indicada y el conector no se iniciará hasta que el fichero exista.",
         4},
    };
    for (const auto& box : boxes) {
      dialogs.expect({box.file, {}});
      // Mensaje returns only once the seam has cancelled the box, so every box is taken in turn.
      modQZ::Mensaje(box.title, box.text, box.style);
    }
  }

  std::filesystem::path folder;
  int exitCode = 1;
};

// Declares the app without wxWidgets' own main, so the main below can set the environment first.
wxIMPLEMENT_APP_NO_MAIN(ScreenshotApp);

int main(int argc, char** argv) {
  // Overwrites any GDK_BACKEND so GTK draws on the X display that xvfb-run supplies and the
  // capture reads.
  setenv("GDK_BACKEND", "x11", 1);
  return wxEntry(argc, argv);
}
