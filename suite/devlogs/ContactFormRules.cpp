/*
 * Checks the support contact form field by field and stops at the first failure, returning its
 * message key and default text. The order of the checks decides which message a form with several
 * faults gets.
 */
#include "suite/devlogs/ContactFormRules.h"

#include "suite/devlogs/LogMail.h"
#include "suite/devlogs/MailHeader.h"

std::optional<ContactFormProblem> CheckContactForm(const ContactForm& form) {
  if (form.sender.empty()) return ContactFormProblem{"contacto0", "El campo remitente no puede estar vacio"};
  // The address stands alone in the mail's Reply-to header.
  if (!IsSingleAddress(form.replyAddress.utf8_string()) || form.replyAddress == form.supportAddress) {
    return ContactFormProblem{kAddressMessageKey, kAddressMessageText};
  }
  if (form.phone.empty()) return ContactFormProblem{"contacto2", "El campo teléfono no puede estar vacio"};
  // The serial is required only while no machine is connected; with a connection an empty serial
  // passes.
  if (!form.connected && form.serial.empty()) {
    return ContactFormProblem{"contacto3", "El campo QZSerial no puede estar vacio"};
  }
  if (form.description.length() < kShortestDescription) {
    return ContactFormProblem{"contacto4", "El campo descripción debe contener mínimo 50 carácteres"};
  }
  return std::nullopt;
}
