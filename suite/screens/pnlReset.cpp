/*
 * Builds the factory reset screen: three toggle options for logs, network and configuration, plus
 * CANCELAR and ACEPTAR. The choice is never copied; FactoryResetMask reads it from the options'
 * selected state each time, and every toggle and every show re-run UpdateAcceptButton so the
 * button matches that mask. ACEPTAR asks for confirmation, sends the mask with sendFactoryReset,
 * and only a confirmed reset leaves the screen, for a screen chosen from the mask.
 */
#include "suite/screens/pnlReset.h"

#include "suite/controls/QZOption.h"
#include "suite/controls/StyledControls.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/screens/ConnectionStatusLine.h"
#include "suite/screens/FactoryReset.h"
#include "suite/shell/Plantilla.h"
#include "suite/shell/pnlMessageBox.h"

namespace {

constexpr std::string_view kSection = "pnlReset";
const wxSize kOptionSize(300, 60);
// The label is laid out over the whole face of the option, one pixel down.
const wxRect kOptionLabelBox(0, 1, 300, 60);

// The question and its title are those of the network screen's section of the language file.
wxString questionTitle() { return GetText("pnlNetwork", "resetNetwork0", "RESTAURAR VALORES DE FÁBRICA"); }

}  // namespace

pnlReset::pnlReset(Plantilla* mainWindow) : ScreenPanel(mainWindow) {
  const Theme& theme = mainWindow->theme;
  SetBackgroundColour(theme.colour(Colour::Face));
  statusLine = std::make_unique<ConnectionStatusLine>(this, mainWindow, Colour::Green);
  statusLine->AddSerialLabel();
  btnDesconectar = statusLine->AddDisconnectButton(ScreenId::Reset);
  // Top to bottom: logs, network, configuration; their values do not follow that order.
  const std::vector<wxString> labels = {GetText(kSection, "btnLogs", "ARCHIVOS DE LOG"),
                                        GetText(kSection, "btnNetwork", "CONFIGURACION DE RED"),
                                        GetText(kSection, "btnConfig", "CONFIGURACION DE MAQUINA")};
  // The label is read only on the option's face: a desktop font that is larger than the one
  // the options were laid out for gives them all a smaller size.
  const wxFont font = QZOption::FontFittingEvery(theme.font(FontSize::Large), labels, kOptionSize, kOptionLabelBox);
  // Each option carries its ResetPart value, and the labels vector is indexed in the same order as
  // these three calls.
  btnLogs = AddOption(130, static_cast<int>(ResetPart::Logs), labels[0], font);
  btnNetwork = AddOption(210, static_cast<int>(ResetPart::Network), labels[1], font);
  btnConfig = AddOption(290, static_cast<int>(ResetPart::Config), labels[2], font);
  btnCancelar = newButton(this, theme, QZButton::Kind::Inset, kGreyButton, wxRect(200, 430, 187, 50),
                          FontSize::Largest, GetText("common", "cancelar", "CANCELAR"));
  btnAceptar = newButton(this, theme, QZButton::Kind::Inset, kGreenButton, wxRect(413, 430, 187, 50),
                         FontSize::Largest, GetText("common", "aceptar", "ACEPTAR"));
  // Disabled, its face turns grey: the label stays readable on it.
  btnAceptar->SetDisabledColour(theme.colour(Colour::Face));
  // Called here so ACEPTAR's look and state match the options' selection from the start.
  UpdateAcceptButton();
  btnCancelar->Bind(wxEVT_BUTTON, &pnlReset::OnBack, this);
  btnAceptar->Bind(wxEVT_BUTTON, &pnlReset::OnFactoryReset, this);
}

pnlReset::~pnlReset() = default;

QZOption* pnlReset::AddOption(int y, int value, const wxString& label, const wxFont& font) {
  const Theme& theme = mainWindow->theme;
  // All options share x 250 and are stacked 80 pixels apart (130, 210, 290).
  auto* option = new QZOption(this, wxPoint(250, y), kOptionSize, value);
  option->SetBackgroundColour(GetBackgroundColour());
  // No bitmap is used: selected options are green and the others grey.
  option->SetSelectedLook(wxNullBitmap, wxPoint(), theme.colour(Colour::Green));
  option->SetNormalLook(wxNullBitmap, wxPoint(), theme.colour(Colour::Grey));
  option->SetInnerFace(true);
  option->SetForegroundColour(theme.colour(Colour::Face));
  option->SetFont(font);
  option->SetLabel(label, kOptionLabelBox);
  // Every click re-checks whether ACEPTAR should be enabled.
  option->Bind(wxEVT_BUTTON, &pnlReset::OnOptionToggle, this);
  return option;
}

FittedLabel* pnlReset::StateLabel() const { return statusLine->StateLabel(); }

FittedLabel* pnlReset::SerialLabel() const { return statusLine->SerialLabel(); }

std::uint8_t pnlReset::FactoryResetMask() const {
  // The arguments go in logs, configuration, network order, which is not the order the options
  // appear on screen.
  return factoryResetMask(btnLogs->IsSelected(), btnConfig->IsSelected(), btnNetwork->IsSelected());
}

void pnlReset::OnShowPanel() {
  // Each show clears all three options, so a choice never carries over from an earlier visit.
  for (QZOption* option : {btnLogs, btnNetwork, btnConfig}) option->SetSelected(false);
  statusLine->ShowConnectionState();
  UpdateAcceptButton();
}

void pnlReset::UpdateAcceptButton() {
  const Theme& theme = mainWindow->theme;
  // A zero mask means no part is chosen.
  const bool chosen = FactoryResetMask() != 0;
  if (chosen) {
    btnAceptar->SetColours(theme.colour(Colour::Green), theme.colour(Colour::GreenDark));
  } else {
    btnAceptar->SetColours(theme.colour(Colour::GreyDeep), theme.colour(Colour::GreyDeep));
  }
  btnAceptar->SetEnabled(chosen);
  btnAceptar->Refresh();
}

void pnlReset::OnOptionToggle(wxCommandEvent&) { UpdateAcceptButton(); }

// A cancelled question, or a reset the controller did not confirm, leaves the technician
// here with the link as it was.
void pnlReset::OnFactoryReset(wxCommandEvent&) {
  const std::uint8_t mask = FactoryResetMask();
  // A click that arrives while nothing is chosen sends nothing.
  if (mask == 0) return;
  const MessageBoxResult question = ShowMessageBox(
      mainWindow, MessageBoxMode::Message, MessageBoxButtons::CancelOk, questionTitle(),
      GetText("pnlNetwork", "resetNetwork1",
              "¿Desea restaurar los valores de fábrica?\n \nRecuerde que perderá todos los datos almacenados "
              "relativos a la configuración de su dispositivo Morvantile."),
      GetText("common", "aceptar", "ACEPTAR"));
  // Cancelling the question sends nothing.
  if (!question.accepted) return;
  const FactoryResetOutcome outcome = sendFactoryReset(mask);
  // Any outcome other than Confirmed gets its own failure text, under the same title.
  if (outcome != FactoryResetOutcome::Confirmed) {
    ShowMessageBox(mainWindow, MessageBoxMode::Message, MessageBoxButtons::OkOnly, questionTitle(),
                   factoryResetFailureText(outcome), GetText("common", "aceptar", "ACEPTAR"));
    return;
  }
  // The next screen depends on which parts were reset.
  mainWindow->ShowPanel(screenAfterFactoryReset(mask), ScreenId::Reset);
}

void pnlReset::OnBack(wxCommandEvent&) { mainWindow->ShowPanel(ScreenId::Principal, ScreenId::Reset); }
