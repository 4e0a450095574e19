/*
 * Translates a window's title and the captions of its labels and buttons through Texto. Each
 * caption is looked up in the window's own section under a key made from the control's name.
 */
#include "monitor/foundation/FormTranslation.h"

#include "monitor/foundation/Texts.h"

namespace ModIdi {

namespace {

bool hasCaptionToTranslate(ControlKind kind) {
  return kind == ControlKind::Label || kind == ControlKind::CommandButton || kind == ControlKind::ImageButton;
}

}  // namespace

std::string TextoForm(const TranslatableForm& form, std::string_view key, std::string_view defaultText) {
  return Texto(form.formName(), key, defaultText);
}

std::string claveControl(const TranslatableControl& control) {
  const std::optional<int> index = control.arrayIndex();
  // For example, element 2 of an array named cmdOk has the key "cmdOk_2"; a control outside an
  // array has just "cmdOk".
  return index ? control.name() + "_" + std::to_string(*index) : control.name();
}

void TraducirForm(TranslatableForm& form) {
  form.setTitle(TituloVentana());
  for (TranslatableControl* control : form.controls()) {
    if (!hasCaptionToTranslate(control->kind())) continue;
    // The current caption is the default, so a key missing from the section leaves the caption
    // unchanged.
    control->setCaption(TextoForm(form, claveControl(*control), control->caption()));
  }
}

}  // namespace ModIdi
