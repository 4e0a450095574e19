/*
 * Checks CheckContactForm one edit at a time: each row starts from a form that passes every check,
 * changes one thing and expects either no problem or the key of the first failing check. The keys
 * run contacto0 to contacto4 for sender, reply address, phone, serial and description in that
 * order, so a form with several faults reports only the earliest of them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "suite/devlogs/ContactFormRules.h"

namespace {

// Passes every check: the serial may stay empty only because connected is true, and the
// description is exactly the 50-character minimum.
ContactForm goodForm() {
  ContactForm form;
  form.sender = wxString::FromUTF8("Iñaki");
  form.replyAddress = "tecnico@example.com";
  form.phone = "600000000";
  form.serial = "";
  form.description = wxString(50, 'd');
  form.connected = true;
  form.supportAddress = "support@morvantile.invalid";
  return form;
}

}  // namespace

TEST(ContactFormRules, TheFirstFailingCheckNamesItsMessage) {
  struct Row {
    const char* name;
    void (*change)(ContactForm&);
    const char* key;  // null: every check passes
  };
  // A sender of blanks passes while an empty one fails, and the support mailbox in capitals passes
  // while its lower-case form fails, so that comparison is case-sensitive.
  const Row rows[] = {
      {"a good form", [](ContactForm&) {}, nullptr},
      {"no sender", [](ContactForm& f) { f.sender.clear(); }, "contacto0"},
      {"a sender of blanks", [](ContactForm& f) { f.sender = "   "; }, nullptr},
      {"no reply address", [](ContactForm& f) { f.replyAddress.clear(); }, "contacto1"},
      {"an address without @", [](ContactForm& f) { f.replyAddress = "tecnico.example.com"; }, "contacto1"},
      {"an address of only @", [](ContactForm& f) { f.replyAddress = "@"; }, "contacto1"},
      {"two addresses", [](ContactForm& f) { f.replyAddress = "a@example.com, b@example.com"; }, "contacto1"},
      {"an address beyond ASCII", [](ContactForm& f) { f.replyAddress = wxString::FromUTF8("técnico@example.com"); },
       "contacto1"},
      {"an address with a C1 control", [](ContactForm& f) { f.replyAddress = wxString::FromUTF8("a\u0085@example.com"); },
       "contacto1"},
      {"the support mailbox", [](ContactForm& f) { f.replyAddress = "support@morvantile.invalid"; }, "contacto1"},
      {"the support mailbox in capitals", [](ContactForm& f) { f.replyAddress = "SUPPORT@morvantile.invalid"; },
       nullptr},
      {"an address with a line break", [](ContactForm& f) { f.replyAddress = "a@b.c\r\nBcc: x@y.z"; }, "contacto1"},
      {"no phone", [](ContactForm& f) { f.phone.clear(); }, "contacto2"},
      {"no serial, not connected", [](ContactForm& f) { f.connected = false; }, "contacto3"},
      {"a serial, not connected",
       [](ContactForm& f) {
         f.connected = false;
         f.serial = "A1234";
       },
       nullptr},
      {"49 characters", [](ContactForm& f) { f.description = wxString(49, 'd'); }, "contacto4"},
      {"50 letters of two bytes",
       [](ContactForm& f) {
         // Fifty two-byte UTF-8 letters are 100 bytes but 50 characters, so this row passing shows
         // the minimum counts characters, not bytes.
         std::string text;
         for (int i = 0; i < 50; ++i) text += "\xC3\xB1";
         f.description = wxString::FromUTF8(text);
       },
       nullptr},
      {"several empty fields",
       [](ContactForm& f) {
         f.sender.clear();
         f.phone.clear();
         f.description.clear();
       },
       "contacto0"},
  };
  for (const Row& row : rows) {
    // Every row starts from a fresh good form, so no edit carries over into the next row.
    ContactForm form = goodForm();
    row.change(form);
    const std::optional<ContactFormProblem> problem = CheckContactForm(form);
    if (!row.key) {
      EXPECT_FALSE(problem) << row.name;
    } else {
      // ASSERT_TRUE ends the test when a problem is missing, so problem-> is never read from an
      // empty optional.
      ASSERT_TRUE(problem) << row.name;
      EXPECT_EQ(problem->key, std::string_view(row.key)) << row.name;
    }
  }
}
