#include "suite/devlogs/ContactFormRules.h"

#include "suite/devlogs/LogMail.h"
#include "suite/links/settings/TextChecks.h"

std::optional<ContactFormProblem> CheckContactForm(const ContactForm& form) {
  if (form.sender.empty()) return ContactFormProblem{"contacto0", "El campo remitente no puede estar vacio"};
  // A line break in the address would end the mail's Reply-to header and start another.
  if (form.replyAddress.empty() || !containsText(form.replyAddress, "@") || form.replyAddress == form.supportAddress ||
      HasControlCharacter(form.replyAddress.utf8_string())) {
    return ContactFormProblem{"contacto1", "El campo email debe de ser un correo electrónico vàlido"};
  }
  if (form.phone.empty()) return ContactFormProblem{"contacto2", "El campo teléfono no puede estar vacio"};
  if (!form.connected && form.serial.empty()) {
    return ContactFormProblem{"contacto3", "El campo QZSerial no puede estar vacio"};
  }
  if (form.description.length() < kShortestDescription) {
    return ContactFormProblem{"contacto4", "El campo descripción debe contener mínimo 50 carácteres"};
  }
  return std::nullopt;
}
