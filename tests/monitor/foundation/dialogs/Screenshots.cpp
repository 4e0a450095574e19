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

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmMensaje.h"
#include "platform/gui/ModalResponder.h"
#include "tests/support/WindowCapture.h"

namespace {

/// One picture: the file, and what to do to the dialog before it is taken.
struct Shot {
  std::string file;
  std::function<void(monitor::TessivaneDialog&)> prepare;
};

// Takes the picture of every dialog shown, then closes it as a person cancelling would.
class CapturingDialogs : public platform::ModalResponder {
 public:
  explicit CapturingDialogs(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void expect(Shot shot) { shots_.push_back(std::move(shot)); }
  bool allTaken() const { return shots_.empty() && ok_; }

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
    dialog.CallAfter([&dialog] {
      if (ZezurEvIveza* cancel = dialog.cancelButton()) cancel->Press();
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
  }
  void OnUnanswered(wxDialog&) override { ok_ = false; }
  std::optional<wxString> ChooseFolder(const wxString&, const wxString&) override { return std::nullopt; }
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest&) override { return std::nullopt; }

 private:
  std::filesystem::path folder_;
  std::deque<Shot> shots_;
  bool ok_ = true;
};

}  // namespace

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc != 2) {
      std::fprintf(stderr, "usage: tessivane_screenshots FOLDER\n");
      return false;
    }
    folder = std::string(argv[1].utf8_str());
    std::filesystem::create_directories(folder);
    wxInitAllImageHandlers();
    CallAfter([this] { exitCode = takeAll() ? 0 : 1; });
    return true;
  }
  int OnExit() override { return exitCode; }

 private:
  bool takeAll() {
    modQZ::CrearBD();
    modQZ::AbrirBD();
    CapturingDialogs dialogs(folder);
    MensajeDialogs boxes;
    platform::ModalResponder* previousResponder = platform::setModalResponder(&dialogs);
    MessagePrompt* previousPrompt = installService<MessagePrompt>(&boxes);
    takeMessageBoxes(dialogs);
    installService<MessagePrompt>(previousPrompt);
    platform::setModalResponder(previousResponder);
    modQZ::ConexionBD().close();
    ExitMainLoop();
    return dialogs.allTaken();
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
      modQZ::Mensaje(box.title, box.text, box.style);
    }
  }

  std::filesystem::path folder;
  int exitCode = 1;
};

wxIMPLEMENT_APP_NO_MAIN(ScreenshotApp);

int main(int argc, char** argv) {
  setenv("GDK_BACKEND", "x11", 1);
  return wxEntry(argc, argv);
}
