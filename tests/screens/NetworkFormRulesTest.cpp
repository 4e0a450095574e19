/*
 * Checks the network form's rules as plain functions with no window: firstNetworkFormProblem gives
 * the text key of the first bad field, networkFormOf fills a form from a machine's config and
 * seed, networkFormDiffers decides whether a form differs from them, and the other helpers pick
 * save texts and strip hostname spaces. The table tests start from a passing form and overwrite
 * one field through a pointer to member, so any key reported belongs to that field. Keys are
 * compared as strings, with "none" for a form that passes.
 */
#include "suite/screens/NetworkFormRules.h"

#include <gtest/gtest.h>

namespace {

// Every field passes, and the two ports differ from each other, which the port rule requires.
NetworkForm validForm() {
  return {"NEWHOST", false, "192.168.1.50", "192.168.1.1", "255.255.255.0", "8.8.8.8", "8.8.4.4",
          "8001",    "8002", "7654321"};
}

// The config carries no seed, so tests pass the seed to networkFormOf and networkFormDiffers
// separately.
NetworkConfig machineNetwork() {
  return {"MORVANTILE", false, "127.0.0.1", "192.168.1.1", "255.255.255.0", "8.8.8.8", "8.8.4.4", "8001", "8002"};
}

// An absent problem becomes "none", so a pass and a failure compare against a row's key in one
// EXPECT_EQ.
std::string problemKey(const NetworkForm& form) {
  const std::optional<NetworkText> problem = firstNetworkFormProblem(form);
  return problem ? std::string(problem->key) : "none";
}

// Decodes non-ASCII literals as UTF-8 explicitly, so the rows do not depend on the build's
// narrow-string conversion.
wxString utf8(const char* text) { return wxString::FromUTF8(text); }

struct FieldRow {
  // Points at one wxString member of NetworkForm, so one row type can overwrite any text field.
  wxString NetworkForm::*field;
  wxString value;
  const char* key;  // "none" when the form passes
};

}  // namespace

TEST(NetworkFormRules, EachValueIsCheckedWithItsOwnMessage) {
  using F = NetworkForm;
  // Rows trace the limits. A hostname takes 1 to 15 characters and refuses '|', '$', '#', a tab
  // and U+0081, while É and € pass. In an address, a wrong shape gives configRed2, while a part
  // out of range or longer than three digits gives configRed3, even with leading zeros (001
  // passes). A port must be plain digits, lie in 1 to 65535 and differ by value from the other
  // port. A seed needs 6 to 10 digits (000123 passes, 12345 fails) and at most 4294967295.
  const FieldRow rows[] = {
      {&F::hostname, "", "configRed1"},
      {&F::hostname, "ABCDEFGHIJKLMNOP", "configRed1"},  // 16: the field takes them, the controller not
      {&F::hostname, "ABCDEFGHIJKLMNO", "none"},
      {&F::hostname, "A", "none"},
      {&F::hostname, "A|B", "configRed1"},
      {&F::hostname, "A$B", "configRed1"},
      {&F::hostname, "A#B", "configRed1"},
      {&F::hostname, "A\tB", "configRed1"},
      {&F::hostname, utf8("A\u0081B"), "configRed1"},
      {&F::hostname, utf8("CAFÉ€"), "none"},
      {&F::hostname, utf8("日本"), "configRed1"},
      {&F::ipAddress, "0.1.2.3", "configRed3"},
      {&F::ipAddress, "224.0.0.1", "configRed3"},
      {&F::ipAddress, "223.255.255.255", "none"},
      {&F::ipAddress, "1.0.0.0", "none"},
      {&F::ipAddress, "192.168.1", "configRed2"},
      {&F::ipAddress, "192.168.1.1.5", "configRed2"},
      {&F::ipAddress, "192.168.1.", "configRed2"},
      {&F::ipAddress, "192.168.abc.1", "configRed2"},
      {&F::ipAddress, ".168.1.1", "configRed2"},
      {&F::ipAddress, "192.168.1.-1", "configRed2"},
      {&F::ipAddress, " 192.168.1.1", "configRed2"},
      {&F::ipAddress, "192.168.1.1|", "configRed2"},
      {&F::ipAddress, "", "configRed2"},
      {&F::ipAddress, wxString(300, '1'), "configRed2"},
      {&F::ipAddress, "1.65536.1.1", "configRed3"},
      {&F::ipAddress, "1.2.3.256", "configRed3"},
      {&F::ipAddress, "192.168.001.1", "none"},
      {&F::ipAddress, "192.168.0001.1", "configRed3"},  // more digits than any part needs
      {&F::ipAddress, "1.2.3.99999999999999999999", "configRed3"},
      {&F::gateway, "300.1.1.1", "configRed5"},
      {&F::gateway, "192.168.1", "configRed5"},
      {&F::gateway, "1.2.3.abc", "configRed5"},
      {&F::gateway, "1.2.3.0001", "configRed5"},
      {&F::gateway, "0.0.0.0", "none"},
      {&F::netmask, "255.255.255", "configRed6"},
      {&F::netmask, "255.255.255.256", "configRed6"},
      {&F::dns1, "", "configRed7"},
      {&F::dns1, "8.8.8.8.", "configRed7"},
      {&F::dns2, "8.8.4.", "configRed8"},
      {&F::dns2, "8.8.4.4#", "configRed8"},
      {&F::masterPort, "", "configRed9"},
      {&F::masterPort, "80a1", "configRed9"},
      {&F::masterPort, "+8001", "configRed9"},
      {&F::masterPort, " 8001", "configRed9"},
      {&F::officePort, "", "configRed9"},
      {&F::masterPort, "8002", "configRed10"},
      {&F::masterPort, "08002", "configRed10"},  // the same port, written otherwise
      {&F::masterPort, "70000", "configRed10"},
      {&F::masterPort, "0", "configRed10"},
      {&F::masterPort, "008001", "configRed10"},
      {&F::masterPort, "99999999999999999999999", "configRed10"},
      {&F::masterPort, "65535", "none"},
      {&F::masterPort, "1", "none"},
      {&F::seed, "12345", "configRed11"},
      {&F::seed, "000123", "none"},
      {&F::seed, "4294967295", "none"},
      {&F::seed, "4294967296", "configRed11"},
      {&F::seed, "12345678901", "configRed11"},
      {&F::seed, "00001234567", "configRed11"},
      {&F::seed, "12a456", "configRed11"},
      {&F::seed, "-123456", "configRed11"},
      {&F::seed, "", "configRed11"},
  };
  // A fresh valid form for each row keeps earlier rows' values out of later ones.
  for (const FieldRow& row : rows) {
    NetworkForm form = validForm();
    form.*row.field = row.value;
    EXPECT_EQ(problemKey(form), row.key) << '"' << row.value.utf8_string() << '"';
  }
}

// Bad values are set from the last field to the first. The key stays the address's until the
// hostname breaks too, so checks run in form order and stop at the first failure.
TEST(NetworkFormRules, TheFirstBadValueInTheFormsOrderSpeaks) {
  NetworkForm form = validForm();
  form.seed = "1";
  form.masterPort = "x";
  form.dns2 = "";
  form.gateway = "1";
  form.ipAddress = "0.0.0.0";
  EXPECT_EQ(problemKey(form), "configRed3");
  form.hostname = "";
  EXPECT_EQ(problemKey(form), "configRed1");
}

// The netmask is refused even when DHCP is chosen, although the screen then hides the address
// fields.
TEST(NetworkFormRules, HiddenAddressFieldsAreCheckedAlsoForADhcpMachine) {
  NetworkForm form = validForm();
  form.dhcp = true;
  form.netmask = "255.255";
  EXPECT_EQ(problemKey(form), "configRed6");
}

TEST(NetworkFormRules, SaveLightsOnlyWhileAValueDiffers) {
  const NetworkConfig machine = machineNetwork();
  const std::uint32_t seed = 1234567;
  EXPECT_FALSE(networkFormDiffers(networkFormOf(machine, seed), machine, seed));
  EXPECT_EQ(networkFormOf(machine, seed).seed, "1234567");

  using F = NetworkForm;
  // Text fields compare as written: case, a trailing space and a port's leading zero all count.
  // The seed compares as the number read from its leading digits. 01234567 and 1234567x therefore
  // equal 1234567, while an empty or letter-first text differs. 4296201863 is 1234567 +
  // 4294967296, so it would match only if the value wrapped to 32 bits.
  const FieldRow rows[] = {
      {&F::hostname, "MORVANTILE2", "differs"}, {&F::hostname, "morvantile", "differs"},
      {&F::ipAddress, "127.0.0.2", "differs"},  {&F::gateway, "", "differs"},
      {&F::netmask, "255.255.0.0", "differs"},  {&F::dns1, "8.8.8.9", "differs"},
      {&F::dns2, "8.8.4.4 ", "differs"},        {&F::masterPort, "08001", "differs"},
      {&F::officePort, "8003", "differs"},      {&F::seed, "1234568", "differs"},
      {&F::seed, "", "differs"},                {&F::seed, "x1234567", "differs"},
      {&F::seed, "4296201863", "differs"},      // 1234567 past 32 bits does not wrap back
      {&F::seed, "01234567", "same"},           // the same number
      {&F::seed, "1234567x", "same"},           // its leading digits
  };
  for (const FieldRow& row : rows) {
    NetworkForm form = networkFormOf(machine, seed);
    form.*row.field = row.value;
    EXPECT_EQ(networkFormDiffers(form, machine, seed), std::string(row.key) == "differs")
        << '"' << row.value.utf8_string() << '"';
  }
  NetworkForm form = networkFormOf(machine, seed);
  // Switching the DHCP choice alone counts as a difference.
  form.dhcp = true;
  EXPECT_TRUE(networkFormDiffers(form, machine, seed));
}

// A 20-character machine hostname is copied into the form uncut, so comparing finds no difference
// until the name is shortened.
TEST(NetworkFormRules, ALongMachineHostnameIsComparedInFull) {
  NetworkConfig machine = machineNetwork();
  machine.hostname = "MORVANTILE-SHOP-0042";
  NetworkForm form = networkFormOf(machine, 7);
  EXPECT_EQ(form.hostname, "MORVANTILE-SHOP-0042");
  EXPECT_FALSE(networkFormDiffers(form, machine, 7));
  form.hostname = "MORVANTILE-SHOP-";
  EXPECT_TRUE(networkFormDiffers(form, machine, 7));
  // The uncut name fails the 15-character rule, so the form can never be sent with a shortened
  // hostname.
  EXPECT_EQ(problemKey(networkFormOf(machine, 1234567)), "configRed1") << "never sent cut";
}

TEST(NetworkFormRules, TheSeedChangesAsWritten) {
  // Unlike networkFormDiffers, this compares the text with the number's decimal form, so a leading
  // zero counts as a change; the 32-bit maximum round-trips.
  EXPECT_FALSE(seedTextChanges("1234567", 1234567));
  EXPECT_TRUE(seedTextChanges("01234567", 1234567));
  EXPECT_TRUE(seedTextChanges("7654321", 1234567));
  EXPECT_FALSE(seedTextChanges("4294967295", 4294967295u));
}

TEST(NetworkFormRules, TheSaveTextsFollowTheSeedChange) {
  // With true, the notice's default text breaks the line before the restart sentence; with false,
  // a space takes that place.
  EXPECT_EQ(savedNotice(true).key, "configRed14");
  EXPECT_NE(std::string(savedNotice(true).defaultText).find(".\nEl Morvantile"), std::string::npos);
  EXPECT_NE(std::string(savedNotice(false).defaultText).find(". El Morvantile"), std::string::npos);
  EXPECT_EQ(saveFailure(true).key, "configRed13");
  EXPECT_EQ(saveFailure(false).key, "configRed15");
}

TEST(NetworkFormRules, TheHostnameFilterDropsSpacesOnly) {
  // An empty optional means there was no space to remove, while a value, even an empty one, is the
  // text to put back. Only ' ' is dropped: the tab stays, and the check mark comes back as '?'
  // while É survives.
  EXPECT_EQ(hostnameWithoutSpaces("A B  C"), wxString("ABC"));
  EXPECT_EQ(hostnameWithoutSpaces(" "), wxString());
  EXPECT_EQ(hostnameWithoutSpaces("ABC"), std::nullopt);
  EXPECT_EQ(hostnameWithoutSpaces("A\tB"), std::nullopt);
  EXPECT_EQ(hostnameWithoutSpaces(utf8("CAFÉ ✓")), utf8("CAFÉ?"));
}
