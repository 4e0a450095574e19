// orbanex_screenshots FOLDER: writes a PNG of every screen that has its own class so far, of
// the message box in each mode and of the messages of the main road (legal notice, restart
// notice) into FOLDER, from real windows on the X display (run it under xvfb-run;
// scripts/screenshots does). The machines it connects to and finds are controller doubles
// on loopback.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <functional>

#include <wx/app.h>
#include <wx/image.h>

#include "platform/Folders.h"
#include "platform/gui/ModalResponder.h"
#include "suite/app/PlaceholderScreen.h"
#include "suite/app/ScreenCatalogue.h"
#include "suite/controls/OwnerDrawn.h"
#include "suite/controls/QZButton.h"
#include "suite/controls/QZOption.h"
#include "suite/controls/QZShape.h"
#include "suite/controls/StyledControls.h"
#include "suite/devlogs/pnlLogsAnalisis.h"
#include "suite/devlogs/pnlLogsContacte.h"
#include "suite/links/cloud/CloudClient.h"
#include "suite/links/controller/NdxKitLink.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/resources/Pictures.h"
#include "suite/screens/ModelChoice.h"
#include "suite/screens/NoteDeviceSlots.h"
#include "suite/screens/pnlConnectar.h"
#include "suite/screens/pnlNetwork.h"
#include "suite/screens/pnlPrincipal.h"
#include "suite/screens/pnlReset.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlCapacalera.h"
#include "suite/shell/pnlMessageBox.h"
#include "tests/fakes/ControllerDouble.h"
#include "tests/fakes/DiscoveryResponder.h"
#include "tests/fakes/FirmwareServerDouble.h"
#include "tests/fakes/KitDouble.h"
#include "tests/support/WindowCapture.h"

namespace {

// One picture of a message box: its file, its constructor arguments and an optional step run on
// the dialog before it is shown, which every entry below leaves empty.
struct DialogShot {
  const char* file;
  MessageBoxMode mode;
  MessageBoxButtons buttons;
  ProgressJob job;
  const char* title;
  const char* text;
  const char* okLabel;
  const char* secondLabel;
  std::function<void(pnlMessageBox&)> prepare;
};

// The page of the LongText picture, three paragraphs split by newlines.
const char* const kNotice =
    "Este programa permite configurar y diagnosticar las máquinas Morvantile conectadas a la red local.\n"
    "Antes de continuar, lea las condiciones de uso: el técnico es responsable de los cambios que guarde en la "
    "máquina, de conservar una copia de su configuración y de no interrumpir una actualización de firmware.\n"
    "Los registros enviados al servicio técnico contienen datos de funcionamiento de la máquina y ningún dato "
    "personal de los clientes.";

// Ten pictures: mode 0 three times, once for each button set, then one for each of the modes 1 to
// 7.
std::vector<DialogShot> dialogShots() {
  using Mode = MessageBoxMode;
  using Buttons = MessageBoxButtons;
  // The job counts only for the progress entry, and every entry passes the download.
  const ProgressJob download = ProgressJob::DownloadDayLogs;
  return {
      {"messagebox-0-message-ok.png", Mode::Message, Buttons::OkOnly, download, "ERROR",
       "Error de conexión con la máquina:\n9999: Error de connxió del QZ", "ACEPTAR", "", {}},
      {"messagebox-0-message-cancel-ok.png", Mode::Message, Buttons::CancelOk, download, "ENVÍO DE LOGS",
       "Se borrarán los archivos .LOG de la carpeta elegida. ¿Desea continuar?", "ACEPTAR", "", {}},
      {"messagebox-0-message-three-buttons.png", Mode::Message, Buttons::CancelSecondOk, download, "FIRMWARE",
       "Hay una versión nueva del firmware del controlador (3.1.0). ¿Qué desea hacer?", "INSTALAR", "DESCARGAR", {}},
      // Nothing is chosen to download, so the job ends at once: the picture shows its end.
      {"messagebox-1-progress.png", Mode::Progress, Buttons::OkOnly, download, "DESCARGA DE LOGS", "", "", "", {}},
      {"messagebox-2-folder.png", Mode::FolderField, Buttons::OkOnly, download, "CARPETA DE LOGS",
       "/home/tecnico/Morvantile/Logs/", "ACEPTAR", "", {}},
      {"messagebox-3-firmware-file.png", Mode::FirmwareFileField, Buttons::OkOnly, download, "INSTALAR FIRMWARE",
       "/home/tecnico/Morvantile/Firmwares/NDX_3.1.0.bin", "ACEPTAR", "", {}},
      {"messagebox-4-serial.png", Mode::SerialField, Buttons::OkOnly, download, "NÚMERO DE SERIE", "M1234567",
       "ACEPTAR", "", {}},
      {"messagebox-5-long-text.png", Mode::LongText, Buttons::OkOnly, download, "AVISO LEGAL", kNotice, "ACEPTAR", "",
       {}},
      {"messagebox-6-email.png", Mode::EmailField, Buttons::OkOnly, download, "CORREO", "tecnico@tienda.example",
       "ACEPTAR", "", {}},
      {"messagebox-7-pin.png", Mode::PinField, Buttons::OkOnly, download, "PIN", "1234", "ACEPTAR", "", {}},
  };
}

QZButton* pictureButton(wxWindow* parent, const Plantilla& main, wxRect rect, const char* picture, wxPoint at,
                        const char* label = nullptr) {
  // With a label the button takes the tile look and its label band at y 190, 60 high, which ends
  // at 250 inside a 280-high tile; without one it takes the picture look.
  QZButton* button = newButton(parent, main.theme, QZButton::Kind::Raised, label ? kTileButton : kPictureButton, rect,
                               FontSize::Large);
  button->SetBitmap(Picture(picture), at);
  if (label) button->SetLabel(wxString::FromUTF8(label), wxRect(0, 190, rect.width, 60));
  return button;
}

QZOption* modelTile(wxWindow* parent, const Plantilla& main, wxPoint position, const std::string& word, int x,
                    bool selected) {
  // The picture files are named from `word` and a suffix for each look; `x` places the picture in
  // the 202-wide tile.
  auto* tile = new QZOption(parent, position, wxSize(202, 150));
  tile->SetSelectedLook(Picture(word + "_SELECCIONAT"), wxPoint(x, 10), main.theme.colour(Colour::FaceDark));
  tile->SetNormalLook(Picture(word + "_NOM"), wxPoint(x, 10), main.theme.colour(Colour::Face));
  tile->SetSelected(selected);
  return tile;
}

// The controls at the places the screens give them, with the pictures they carry there.
wxFrame* controlsGallery(const Plantilla& main) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(0, 0), wxSize(800, 600), wxBORDER_NONE);
  frame->SetBackgroundColour(main.theme.colour(Colour::Face));
  auto* logo = new QZShape(frame, wxPoint(25, 25), wxSize(1, 1), QZShape::Kind::Picture);
  logo->SetBitmap(Picture("LOGOQZ"), wxPoint(0, 0));
  const struct {
    int x;
    const char* picture;
    wxPoint at;
  } header[] = {{556, "TECLAT", {14, 14}}, {611, "MANUAL", {14, 17}}, {666, "MINIMIZAR", {14, 33}},
                {721, "CERRAR", {14, 14}}};
  for (const auto& button : header) pictureButton(frame, main, wxRect(button.x, 18, 48, 48), button.picture, button.at);
  pictureButton(frame, main, wxRect(20, 90, 202, 280), "CONF_RED", {34, 60}, "CONFIGURACIÓN DE RED");
  QZButton* logs = pictureButton(frame, main, wxRect(232, 90, 202, 280), "ANALISIS_LOGS", {58, 60}, "ANÁLISIS LOGS");
  // The disabled picture and colour are set before SetEnabled(false), so the picture shows the
  // disabled look.
  logs->SetDisabledBitmap(Picture("ANALISIS_LOGS_DESACTIVAT"), {58, 60});
  logs->SetDisabledColour(main.theme.colour(Colour::GreyDeep));
  logs->SetEnabled(false);
  modelTile(frame, main, wxPoint(444, 90), "QZR52", 43, true);
  modelTile(frame, main, wxPoint(444, 250), "QZMIRTA", 57, false);
  pictureButton(frame, main, wxRect(660, 90, 130, 130), "QZSCR_NOM_SELECCIONAT", {10, 10});
  QZButton* bnf = pictureButton(frame, main, wxRect(660, 225, 130, 130), "QZBNF_NOM", {10, 10});
  bnf->SetDisabledBitmap(Picture("QZBNF_NOM_DESHABILITAT"), {10, 10});
  bnf->SetEnabled(false);
  auto* device = new QZShape(frame, wxPoint(20, 380), wxSize(78, 200), QZShape::Kind::Picture);
  device->SetBitmap(Picture("QZSCR"), wxPoint(0, 0));
  for (int y : {41, 75}) {
    // Two boxes on the device picture, 34 apart, each 40 high.
    auto* box = new QZShape(device, wxPoint(7, y), wxSize(68, 40), QZShape::Kind::Picture);
    box->SetBitmap(Picture("QZSCR_DENOM"), wxPoint(0, 0));
  }
  const char* connectors[] = {"CON_GRIS", "CON_BLAU", "CON_VERD", "CON_GROC", "CON_ROSA", "CON_STOP", "CON_BLANC"};
  int x = 120;
  // Seven connectors 30 apart from x 120, the last at 120 + 6 * 30 = 300.
  for (const char* name : connectors) {
    auto* connector = new QZShape(frame, wxPoint(x, 400), wxSize(20, 20), QZShape::Kind::Picture);
    connector->SetBitmap(Picture(name), wxPoint(0, 0));
    x += 30;
  }
  QZButton* chooser =
      newButton(frame, main.theme, QZButton::Kind::Inset, kPictureButton, wxRect(120, 440, 70, 60), FontSize::Larger);
  chooser->SetBitmap(Picture("CARPETA"), wxPoint(21, 14));
  return frame;
}

// A note device in its slot: its port, its denominations in minor units and their currency.
void putNoteDevice(DeviceTable& table, int type, const char* port, std::vector<const char*> denominations) {
  addNoteDevice(table, type, 2);
  // The last record is taken as the new one, which assumes that addNoteDevice appended it.
  DeviceRecord& device = table.devices[static_cast<std::size_t>(table.deviceCount - 1)];
  device.texts[0] = port;
  // The calls below pass two to four denominations, each paired with the same currency.
  for (std::size_t i = 0; i < denominations.size(); ++i) device.pairs[i] = {denominations[i], "EUR"};
}

DeviceTable modelTable(int modelId) {
  DeviceTable table;
  // The table starts empty and takes the model's template only.
  applyModelTemplate(table, modelId);
  return table;
}

// Takes a picture of every message box the program shows by itself, then accepts it, as
// the technician would.
class CapturingResponder : public platform::ModalResponder {
 public:
  explicit CapturingResponder(std::filesystem::path folder) : folder(std::move(folder)) {}

  // The files are used in the given order, and each call replaces what was left from before.
  void expect(std::vector<std::string> files) { expected = std::move(files); }
  // True only if every expected file was used and no dialog came unexpected, went unanswered or
  // failed to capture.
  bool allTaken() const { return expected.empty() && ok; }

  void OnShown(wxDialog& shown) override {
    // dynamic_cast to a reference throws std::bad_cast on any other dialog type, so only
    // pnlMessageBox may be shown modally while this responder is set.
    auto& dialog = dynamic_cast<pnlMessageBox&>(shown);
    std::string file = "unexpected-message-box.png";
    if (!expected.empty()) {
      file = expected.front();
      expected.erase(expected.begin());
    } else {
      // A dialog beyond the list is still captured, under the fallback name, and marks the run as
      // failed.
      ok = false;
    }
    ok &= capture(&dialog, folder / file);
    // A progress dialog has no OK button and ends by itself when its job ends.
    if (dialog.OkButton()) sendButtonClick(*dialog.OkButton());
  }
  // An unanswered dialog counts as a failure; pnlMessageBox::ShowModal then ends it as cancelled.
  void OnUnanswered(wxDialog&) override { ok = false; }
  // Both choosers answer as if the technician had cancelled.
  std::optional<wxString> ChooseFolder(const wxString&, const wxString&) override { return std::nullopt; }
  std::optional<wxArrayString> ChooseFiles(const platform::FileRequest&) override { return std::nullopt; }

 private:
  std::filesystem::path folder;
  std::vector<std::string> expected;
  bool ok = true;
};

// Two machines on loopback that the finder finds and the connect screen connects to, and a
// firmware server that offers a version newer than theirs.
struct LoopbackMachines {
  LoopbackMachines() {
    for (const char* scenario : {"mirta-torve", "plek-p"}) {
      fakes::DoubleMachine machine = *fakes::scenarioMachine(scenario);
      const std::string host = "127.0.0." + std::to_string(doubles.size() + 2);
      machine.network[0] = doubles.empty() ? "TIENDA CENTRO" : "TIENDA PUERTO";
      doubles.push_back(std::make_unique<fakes::ControllerDouble>(machine, 0, host));
      answers.push_back(std::make_unique<fakes::DiscoveryResponder>(
          host, std::vector<std::string>{fakes::discoveryAnswer(machine)}, answers.empty() ? 0 : answers[0]->port()));
    }
    // The controller settings point at the first double, the one the connect screen connects to.
    overrideSetting(settings::controllerHost, "127.0.0.2");
    overrideSetting(settings::controllerPort, std::to_string(doubles[0]->port()));
    overrideSetting(settings::finderBroadcastAddress, "127.255.255.255");
    overrideSetting(settings::finderPort, std::to_string(answers[0]->port()));
    overrideSetting(settings::finderWait, "200");
    overrideSetting(settings::dataHost, "127.0.0.1");
    overrideSetting(settings::dataPort, "9");
    firmwareServer.serve("/FW/lastVersion.php", "2.110.0");
    firmwareServer.applyProgramSettings();
  }

  std::vector<std::unique_ptr<fakes::ControllerDouble>> doubles;
  std::vector<std::unique_ptr<fakes::DiscoveryResponder>> answers;
  FirmwareServerDouble firmwareServer{platform::morvantileRoot() / "firmware-double"};
};

}  // namespace

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    // Returning false from OnInit ends the program before the main loop starts.
    if (argc < 2) {
      std::fprintf(stderr, "usage: orbanex_screenshots FOLDER\n");
      return false;
    }
    // Absolute: the weekday analysis screen changes the current directory as it splits logs.
    folder = std::filesystem::absolute(std::filesystem::path(argv[1].ToStdString()));
    std::filesystem::create_directories(folder);
    // Registers wx's image handlers, PNG among them, for the captures.
    wxInitAllImageHandlers();
    // Deferred until the main loop runs, since the windows and the modal loops need it; the result
    // becomes the exit code.
    CallAfter([this] { exitCode = takeAll() ? 0 : 1; });
    return true;
  }
  int OnRun() override {
    wxApp::OnRun();
    // exitCode starts at 1, so a loop that ends before takeAll has finished reports a failure.
    return exitCode;
  }

 private:
  bool takeAll() {
    // The doubles live for the whole of takeAll and close when it returns.
    LoopbackMachines machines;
    CapturingResponder responder(folder);
    // Set before the main window is made, so every message box it shows goes to the responder.
    platform::setModalResponder(&responder);
    auto* window = new Plantilla(createScreen);
    window->Move(0, 0);
    window->Show();
    responder.expect({"legal-notice-1.png", "legal-notice-2.png", "legal-notice-3.png"});
    // The three legal-notice files are expected just before this call, which brings up the
    // notices.
    window->ShowPanel(0, 0);
    bool ok = capture(window, folder / "main-window.png");
    ok &= capture(window->header, folder / "header-bar.png");
    for (int i = 0; i < kScreenCount; ++i) {
      // Placeholder screens are skipped; only screens with their own class are pictured.
      if (dynamic_cast<PlaceholderScreen*>(window->screens[i])) continue;
      window->ShowPanel(i, 0);
      ok &= capture(window, folder / ("screen-" + std::to_string(i) + ".png"));
      window->ShowPanel(0, i);
      // Every screen is enabled again before the next one is shown.
      for (ScreenPanel* screen : window->screens) screen->Enable();
    }
    // Shown without a modal loop, so the responder never sees these; a progress dialog's job still
    // starts in its constructor.
    for (const DialogShot& shot : dialogShots()) {
      auto* dialog = new pnlMessageBox(window, shot.mode, shot.buttons, shot.job, wxString::FromUTF8(shot.title),
                                       wxString::FromUTF8(shot.text), wxString::FromUTF8(shot.okLabel),
                                       wxString::FromUTF8(shot.secondLabel));
      if (shot.prepare) shot.prepare(*dialog);
      dialog->Show();
      ok &= capture(dialog, folder / shot.file);
      dialog->Destroy();
    }
    // Each step connects for itself, because the main road ends disconnected.
    ok &= takeMainRoad(window, responder);
    ok &= takeServiceScreens(window);
    ok &= takeModelAndNoteScreens(window);
    ok &= takeLogScreens(window);
    wxFrame* gallery = controlsGallery(*window);
    gallery->Show();
    ok &= capture(gallery, folder / "controls.png");
    gallery->Destroy();
    window->Destroy();
    // Cleared before `responder`, a local, goes out of scope.
    platform::setModalResponder(nullptr);
    controllerLink.reset();
    // Ends the loop that OnRun started, so OnRun then returns exitCode.
    ExitMainLoop();
    return ok && responder.allTaken();
  }

  // The main menu of a connected machine with its update bar, the network screen's views,
  // the restart notice of its disconnect, the start screen in box mode and the finder that
  // finds nothing.
  bool takeMainRoad(Plantilla* window, CapturingResponder& responder) {
    window->ShowPanel(ScreenId::Connectar, ScreenId::Inicial);
    sendButtonClick(*static_cast<pnlConnectar*>(window->screen(ScreenId::Connectar))->ConnectButton());
    // The picture is taken only when the connect click left the machine connected.
    bool ok = machineState.connected && capture(window, folder / "main-menu-connected.png");
    ok &= takeNetworkViews(window);
    ok &= takeContactForm(window);
    window->ShowPanel(ScreenId::Principal, ScreenId::LogsContacte);
    // Both flags are set so that the disconnect click shows the restart notice.
    machineState.restartPending = machineState.settingsChanged = true;
    responder.expect({"restart-notice.png"});
    sendButtonClick(*static_cast<pnlPrincipal*>(window->screen(ScreenId::Principal))->DisconnectButton());
    // Box mode is on only for this one picture.
    window->boxMode = true;
    window->ShowPanel(ScreenId::Inicial, ScreenId::Inicial);
    ok &= capture(window, folder / "start-screen-box-mode.png");
    window->boxMode = false;
    // Moves the finder off the responders' port, so it finds nothing.
    overrideSetting(settings::finderPort, "9");
    window->ShowPanel(ScreenId::Buscador, ScreenId::Connectar);
    ok &= capture(window, folder / "finder-not-found.png");
    return ok;
  }

  // The download screen of a connected machine, and the analysis screens on the double's day
  // logs: the weekday screen with a device's report, and one trace named on the command line.
  bool takeLogScreens(Plantilla* window) {
    window->ShowPanel(ScreenId::Connectar, ScreenId::Inicial);
    sendButtonClick(*static_cast<pnlConnectar*>(window->screen(ScreenId::Connectar))->ConnectButton());
    window->ShowPanel(ScreenId::LogsSeleccio, ScreenId::Principal);
    bool ok = machineState.connected && capture(window, folder / "log-download-connected.png");
    // The connection ends here, and the analysis screens work only on the files written below.
    controllerLink.reset();
    const std::filesystem::path logs = folder / "day-logs";
    std::filesystem::create_directories(logs);
    for (const auto& [name, bytes] : fakes::recordDayLogs()) {
      std::ofstream(logs / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Kept with a trailing separator, the same form the folder chooser gives.
    machineState.logsFolder = logs.string() + "/";
    window->ShowPanel(ScreenId::Logs, ScreenId::Inicial);
    ok &= capture(window, folder / "logs-menu-with-day-logs.png");
    auto* weekdays = static_cast<pnlLogsAnalisis*>(window->screen(ScreenId::LogsAnalisis));
    window->ShowPanel(ScreenId::LogsAnalisis, ScreenId::Logs);
    // Each entry clicks a day, then a device, then captures the screen.
    for (const auto& [day, slot, file] : {std::tuple{1, DeviceSlot::CoinRecycler, "weekday-analysis-monday.png"},
                                          std::tuple{3, DeviceSlot::Note1, "weekday-analysis-wednesday.png"},
                                          std::tuple{2, DeviceSlot::Note1, "weekday-analysis-tuesday.png"}}) {
      sendButtonClick(*weekdays->DayOption(day));
      sendButtonClick(*weekdays->DeviceButton(slot));
      ok &= capture(window, folder / file);
    }
    window->analysisPath = logs / "SCR41.log";
    // The analysis screen reads `analysisPath`, which is set just above.
    window->ShowPanel(ScreenId::Ana, ScreenId::Ana);
    ok &= capture(window, folder / "single-log-analysis.png");
    // The folder is cleared so the screens after this one start without day logs.
    machineState.logsFolder.clear();
    return ok;
  }

  // The static view of the connected machine, then the automatic and the parameters views.
  bool takeNetworkViews(Plantilla* window) {
    auto* network = static_cast<pnlNetwork*>(window->screen(ScreenId::Network));
    window->ShowPanel(ScreenId::Network, ScreenId::Principal);
    bool ok = capture(window, folder / "network-static.png");
    network->SetDhcpMode(pnlNetwork::View::Automatic);
    // The save button is brought up to date by hand after the view changes.
    network->UpdateSaveButton();
    ok &= capture(window, folder / "network-automatic.png");
    network->ApplyView(pnlNetwork::View::Parameters);
    ok &= capture(window, folder / "network-parameters.png");
    window->ShowPanel(ScreenId::Principal, ScreenId::Network);
    return ok;
  }

  // The phone-app, factory reset and error history screens of a connected machine, the QR
  // screen without and with the administrator's text, and the add-on kit's screens with a
  // kit on loopback.
  bool takeServiceScreens(Plantilla* window) {
    window->ShowPanel(ScreenId::Connectar, ScreenId::Inicial);
    sendButtonClick(*static_cast<pnlConnectar*>(window->screen(ScreenId::Connectar))->ConnectButton());
    bool ok = machineState.connected;
    window->ShowPanel(ScreenId::Diagnosis, ScreenId::Principal);
    ok &= capture(window, folder / "error-history.png");
    window->ShowPanel(ScreenId::App, ScreenId::Principal);
    ok &= capture(window, folder / "phone-app.png");
    window->ShowPanel(ScreenId::QR, ScreenId::Principal);
    ok &= capture(window, folder / "pairing-code.png");
    // With both flags set, the QR screen shows the administrator's text held in lastCloudError.
    cloudMachineHasUsers = cloudAdminFound = true;
    lastCloudError = "administracion.tienda.centro@supermercados-morvantile.invalid";
    window->ShowPanel(ScreenId::QR, ScreenId::App);
    ok &= capture(window, folder / "pairing-code-administrator.png");
    auto* reset = static_cast<pnlReset*>(window->screen(ScreenId::Reset));
    window->ShowPanel(ScreenId::Reset, ScreenId::Principal);
    // The option is selected first, then clicked, so the screen handles an option that is already
    // chosen.
    reset->NetworkOption()->SetSelected(true);
    sendButtonClick(*reset->NetworkOption());
    ok &= capture(window, folder / "factory-reset-chosen.png");
    sendButtonClick(*static_cast<pnlPrincipal*>(window->screen(ScreenId::Principal))->DisconnectButton());

    fakes::KitDouble kit;
    overrideSetting(settings::kitPort, std::to_string(kit.port()));
    // The link is reset below while `kit`, a local, still runs.
    g_ndxKitLink = std::make_unique<NdxKitLink>("127.0.0.1");
    window->ShowPanel(ScreenId::NDXV3Config, ScreenId::Inicial);
    ok &= capture(window, folder / "kit-menu.png");
    window->ShowPanel(ScreenId::QZPoll, ScreenId::NDXV3Config);
    ok &= capture(window, folder / "polling-service-read.png");
    g_ndxKitLink.reset();
    return ok;
  }

  // The model screen's three sets, and the note screens holding devices, denominations and
  // cables, drawn from the machine state as a connection would have left it.
  bool takeModelAndNoteScreens(Plantilla* window) {
    struct ModelShot {
      const char* file;
      const char* firmware;
      const char* serial;
      int modelId;
    };
    const ModelShot modelShots[] = {{"model-screen-2x.png", "2.109.3", "M0A1B2C3", 5},
                                    {"model-screen-3x.png", "3.1.0", "M0A1B2C3", 7},
                                    {"model-screen-3x-plek.png", "3.1.0", "W0A1B2C3", 9}};
    // The machine state is set by hand rather than by a connection, and it is left disconnected at
    // the end.
    machineState.connected = true;
    bool ok = true;
    for (const ModelShot& shot : modelShots) {
      machineState.firmwareVersion = parseVersion(shot.firmware);
      machineState.serial = shot.serial;
      machineState.modelId = shot.modelId;
      window->ShowPanel(ScreenId::Maquines, ScreenId::Principal);
      ok &= capture(window, folder / shot.file);
    }
    // The note screens below use these values, not the last model shot's.
    machineState.firmwareVersion = parseVersion("2.109.3");
    machineState.serial = "M0A1B2C3";

    DeviceTable karn = modelTable(6);
    putNoteDevice(karn, kSCR, "3", {"500", "1000"});
    putNoteDevice(karn, kSCR, "4", {"2000", "5000"});
    putNoteDevice(karn, kSCR, "5", {"10000", "20000"});
    DeviceTable mirta = modelTable(5);
    putNoteDevice(mirta, kUBA, "5", {"500", "1000", "2000", "5000"});
    DeviceTable qzr740 = modelTable(3);
    // The table is edited in place, without putNoteDevice, to fill device 1's texts and pairs.
    qzr740.devices[1].itemCount = 2;
    qzr740.devices[1].texts = {"5", "4", "", ""};
    qzr740.devices[1].pairs = {TextPair{"1000", "EUR"}, TextPair{"5000", "EUR"}, TextPair{}, TextPair{}};
    DeviceTable plek = modelTable(9);
    plek.devices[1].pairs = {TextPair{"1000", "EUR"}, TextPair{"2000", "EUR"}, TextPair{}, TextPair{}};
    const std::tuple<const char*, DeviceTable, ScreenId> noteShots[] = {
        {"note-screen-karn-three-scr.png", karn, ScreenId::QZPlus},
        {"note-screen-mirta-uba.png", mirta, ScreenId::QZPlus},
        {"note-screen-qzr740.png", qzr740, ScreenId::QZR740},
        {"note-screen-plek-premium.png", plek, ScreenId::QZPlekP}};
    for (const auto& [file, table, screen] : noteShots) {
      // Each note screen draws from currentDevices, replaced here before each one is shown.
      machineState.currentDevices = table;
      window->ShowPanel(screen, ScreenId::Principal);
      ok &= capture(window, folder / file);
    }
    machineState.connected = false;
    return ok;
  }

  // The support contact form of a connected machine, filled in as a technician would.
  bool takeContactForm(Plantilla* window) {
    window->ShowPanel(ScreenId::LogsContacte, ScreenId::Logs);
    auto* form = static_cast<pnlLogsContacte*>(window->screen(ScreenId::LogsContacte));
    // Texts with non-ASCII letters go through FromUTF8.
    form->SenderField()->ChangeValue(wxString::FromUTF8("Iñaki Peña"));
    form->PhoneField()->ChangeValue("600 123 456");
    form->EmailField()->ChangeValue("tecnico@example.com");
    form->DescriptionField()->ChangeValue(wxString::FromUTF8(
        "La máquina no da cambio desde ayer por la tarde.\nEl hopper muestra el error E12 al pagar."));
    return capture(window, folder / "contact-form-connected.png");
  }

  std::filesystem::path folder;
  int exitCode = 1;
};

wxIMPLEMENT_APP_NO_MAIN(ScreenshotApp);

int main(int argc, char** argv) {
  // GTK is made to use X11 before wxEntry starts it, so the windows are drawn on the X display
  // that the captures read.
  setenv("GDK_BACKEND", "x11", 1);
  return wxEntry(argc, argv);
}
