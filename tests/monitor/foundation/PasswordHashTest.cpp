/*
 * Tests password hashing. The stored form is "pbkdf2_sha256$iterations$salt$digest", with the salt
 * and the digest in base64. Python's hashlib must verify it. Matching ignores the case of letters,
 * passwords are limited to 40 characters, and a malformed stored string never matches.
 */
#include "monitor/foundation/PasswordHash.h"

#include "monitor/foundation/Utf8Text.h"

#include <cstdlib>

#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

class PasswordHashTest : public FoundationTest {
 protected:
  // 1000 iterations keep the tests quick and make the stored prefix known. The variable is removed
  // again so other tests see the default.
  PasswordHashTest() { setenv("TESSIVANE_PASSWORD_ITERATIONS", "1000", 1); }
  ~PasswordHashTest() override { unsetenv("TESSIVANE_PASSWORD_ITERATIONS"); }
};

}  // namespace

TEST_F(PasswordHashTest, AHashIsSaltedAndMatchesTheTypedPasswordInAnyCase) {
  const std::optional<std::string> stored = monitor::hashPassword("Caja-1234");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->starts_with("pbkdf2_sha256$1000$"));
  EXPECT_EQ(stored->find("Caja"), std::string::npos);
  // A fresh salt on each call makes two hashes of the same password differ.
  EXPECT_NE(*monitor::hashPassword("Caja-1234"), *stored) << "every hash has its own salt";
  EXPECT_TRUE(monitor::passwordMatches("Caja-1234", *stored));
  // The upper-case form matches too, so letter case is folded before hashing.
  EXPECT_TRUE(monitor::passwordMatches("CAJA-1234", *stored));
  EXPECT_FALSE(monitor::passwordMatches("Caja-1235", *stored));
  EXPECT_FALSE(monitor::passwordMatches("", *stored));
}

TEST_F(PasswordHashTest, Python3VerifiesTheStoredHash) {
  const std::string stored = *monitor::hashPassword("ñu pass");
  // For Python to print True, the hashed bytes must be the UTF-8 of "ñU PASS": the ASCII letters
  // in upper case and ñ unchanged. The single quotes keep the shell from expanding the "$" in the
  // stored hash.
  const std::string output = runPython(R"py(
import base64, hashlib, hmac, sys
scheme, iterations, salt, expected = sys.argv[1].split("$")
derived = hashlib.pbkdf2_hmac("sha256", sys.argv[2].encode("utf-8"), base64.b64decode(salt), int(iterations))
print(scheme, hmac.compare_digest(derived, base64.b64decode(expected)))
)py", "'" + stored + "' 'ñU PASS'");
  EXPECT_EQ(output, "pbkdf2_sha256 True\n");
}

TEST_F(PasswordHashTest, LongPasswordsAndDamagedHashesAreRefused) {
  // 40 characters are accepted and 41 refused.
  const std::string forty(40, 'p');
  ASSERT_TRUE(monitor::hashPassword(forty));
  EXPECT_TRUE(monitor::passwordMatches(forty, *monitor::hashPassword(forty)));
  EXPECT_FALSE(monitor::hashPassword(forty + "p"));
  EXPECT_TRUE(monitor::hashPassword(std::string(20, 'p') + std::string(20, 'n') + "")) << "characters, not bytes";
  const std::string stored = *monitor::hashPassword("1234");
  // The damaged forms are the plain password, an empty string, a cut digest, another scheme
  // (substr(13) drops "pbkdf2_sha256"), a negative iteration count and a count that is not a plain
  // integer.
  for (const std::string& damaged :
       {std::string("1234"), std::string(""), stored.substr(0, stored.size() - 4), "md5" + stored.substr(13),
        monitor::replaceAll(stored, "$1000$", "$-5$"), monitor::replaceAll(stored, "$1000$", "$1e3$")}) {
    EXPECT_FALSE(monitor::passwordMatches("1234", damaged)) << damaged;
  }
}
