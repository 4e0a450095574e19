#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/monitor/foundation/FoundationFixture.h"

/// A fresh Tessivane with its database open and fast password hashes, for the dialogs that
/// work on users.
class DialogsTest : public FoundationTest {
 protected:
  DialogsTest();
  ~DialogsTest() override;

  /// Adds a user with the hash of the password, as the user administration stores it.
  void addUser(const std::string& name, const std::string& password, std::int16_t role);

  /// "name:role" of every user, in the order they were added.
  std::vector<std::string> users();

  /// The stored password text of a user ("" when there is none).
  std::string storedPassword(const std::string& name);

  /// True when python3's sqlite3 reads the user's row from the database file and
  /// hashlib.pbkdf2_hmac finds the typed password (upper-cased, as stored) in its hash.
  bool pythonFindsPassword(const std::string& name, const std::string& typed);
};
