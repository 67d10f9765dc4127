// The signature checks the update jobs rest on, the compiled-in release key, and
// scripts/sign-release agreeing with them (it signs with openssl, the program checks with
// libsodium).
#include "platform/signature_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "support/temp_dir.h"
#include "update/release_key.h"
#include "update/test_signing_key.h"

namespace {

std::string Base64OfBytes(std::size_t count) {
  // 'A' is six zero bits; '=' pads what three bytes do not fill.
  const std::size_t chars = (count + 2) / 3 * 4;
  // For 64 bytes this gives 88 characters with 2 of padding, so 86 'A' then "=="; 63 bytes gives
  // 84 characters with none, and 32 bytes gives 44 with one.
  const std::size_t padding = (3 - count % 3) % 3;
  return std::string(chars - padding, 'A') + std::string(padding, '=');
}

TEST(SignatureText, ParsesExactlyOneSignatureOrKey) {
  const TestSigningKey key;
  struct Case {
    const char* what;
    std::string text;
    bool signature;
    bool public_key;
  };
  // Surrounding blanks and CR LF are accepted, and a text parses only when it holds exactly 64
  // bytes (a signature) or exactly 32 (a key), never both: 63 or 65 bytes, or two signatures run
  // together, are refused.
  const Case cases[] = {
      {"a signature as sign-release writes it", key.Sign("x"), true, false},
      {"with blanks and CR LF around it", "  " + Base64OfBytes(64) + "\r\n", true, false},
      {"a public key", Base64OfBytes(32), false, true},
      {"63 bytes", Base64OfBytes(63), false, false},
      {"65 bytes", Base64OfBytes(65), false, false},
      {"two signatures", key.Sign("x") + key.Sign("y"), false, false},
      {"an error page", "<html><body>404 Not Found</body></html>", false, false},
      {"the URL-safe alphabet", std::string(84, '_') + "==", false, false},
      {"nothing", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseSignature(c.text).has_value(), c.signature);
    // Both parsers see every text, so each case also checks that the parser for the other kind
    // refuses it.
    EXPECT_EQ(ParsePublicKey(c.text).has_value(), c.public_key);
  }
}

TEST(SignatureCheck, HoldsOnlyForTheSameKeyAndTheSameBytes) {
  const TestSigningKey key;
  const TestSigningKey other;
  const std::string message = "1.0.2";
  const DetachedSignature good = *ParseSignature(key.Sign(message));
  DetachedSignature flipped = good;
  // Flipping the low bit of one byte is the smallest change a signature can take.
  flipped.bytes[10] ^= 1;
  EXPECT_TRUE(VerifySignature(message, good, key.PublicKey()));
  EXPECT_FALSE(VerifySignature("1.0.3", good, key.PublicKey()));
  // No trimming takes place before the check: a trailing newline is a different message, which is
  // why the script test below signs "1.0.2\n" and checks that same text.
  EXPECT_FALSE(VerifySignature(message + "\n", good, key.PublicKey()));
  EXPECT_FALSE(VerifySignature(message, flipped, key.PublicKey()));
  EXPECT_FALSE(VerifySignature(message, good, other.PublicKey()));
  EXPECT_FALSE(VerifySignature(message, *ParseSignature(other.Sign(message)), key.PublicKey()));
  EXPECT_FALSE(VerifySignature(message, good, SignaturePublicKey{})) << "the all-zero key";
  // The empty message is signed and checked like any other.
  EXPECT_TRUE(VerifySignature("", *ParseSignature(key.Sign("")), key.PublicKey()));
}

TEST(SignatureCheck, CoversTheWholeFile) {
  const TestSigningKey key;
  TempDir dir;
  // The file is 3 << 20 bytes, 3145728; the 'y' at offset 1 << 20 is inside the signed bytes, and
  // changing the last byte afterwards must fail, so the file check has to read up to the end.
  std::string bytes(3 << 20, 'z');
  bytes[1 << 20] = 'y';
  const DetachedSignature signature = *ParseSignature(key.Sign(bytes));
  const std::string path = dir.Write("a.zip", bytes);
  EXPECT_EQ(VerifyFileSignature(path, signature, key.PublicKey()), FileSignatureCheck::kValid);
  bytes.back() = 'y';
  dir.Write("a.zip", bytes);
  EXPECT_EQ(VerifyFileSignature(path, signature, key.PublicKey()), FileSignatureCheck::kInvalid);
  dir.Write("empty", "");
  EXPECT_EQ(VerifyFileSignature(dir.File("empty"), *ParseSignature(key.Sign("")), key.PublicKey()),
            FileSignatureCheck::kValid);
  // A missing path and a directory are both reported as kUnreadable rather than as kInvalid.
  EXPECT_EQ(VerifyFileSignature(dir.File("none"), signature, key.PublicKey()),
            FileSignatureCheck::kUnreadable);
  EXPECT_EQ(VerifyFileSignature(dir.path(), signature, key.PublicKey()),
            FileSignatureCheck::kUnreadable);
}

TEST(ReleaseKey, IsAKeyThatChecksSignatures) {
  const SignaturePublicKey key = ReleasePublicKey();
  EXPECT_NE(key.bytes, SignaturePublicKey{}.bytes) << "kReleaseKeyBase64 does not parse";
  const TestSigningKey test_key;
  // A signature made with the test key must not pass the compiled-in release key.
  EXPECT_FALSE(VerifySignature("1.0.2", *ParseSignature(test_key.Sign("1.0.2")), key));
}

// Runs scripts/sign-release with `arguments`; its exit status and standard output.
std::pair<int, std::string> SignRelease(const std::string& arguments) {
  const std::string command =
      std::string(TERVANE_SOURCE_DIR) + "/scripts/sign-release " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = ::pclose(pipe);
  // A script that ends by a signal rather than an exit is reported as -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(SignReleaseScript, WritesSignaturesTheProgramAccepts) {
  if (std::system("command -v openssl >/dev/null") != 0) {
    GTEST_SKIP() << "openssl is missing (scripts/bootstrap installs it)";
  }
  TempDir dir;
  const std::string key_file = dir.File("release.pem");
  const auto [made, made_out] = SignRelease("new-key " + key_file);
  ASSERT_EQ(made, 0) << made_out;
  // A new key file must be readable and writable by its owner and by nobody else.
  EXPECT_EQ(std::filesystem::status(key_file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string line = made_out.substr(0, made_out.find('\n'));
  ASSERT_TRUE(line.starts_with("public key: ")) << made_out;
  // "public key: " is 12 characters, so substr(12) leaves just the key text.
  const std::optional<SignaturePublicKey> key = ParsePublicKey(line.substr(12));
  ASSERT_TRUE(key) << line;
  EXPECT_NE(SignRelease("new-key " + key_file).first, 0) << "a key is never overwritten";

  const std::string version = dir.Write("version", "1.0.2\n");
  const std::string archive = dir.Write("Keyboard-Software-1.0.2.zip", std::string(5000, 'a'));
  // Without --any-key, signing with a key other than the program's must fail and must leave no
  // .sig file behind.
  EXPECT_NE(SignRelease("sign " + key_file + " " + version).first, 0)
      << "a key that is not the program's is refused";
  EXPECT_FALSE(std::filesystem::exists(version + ".sig"));
  ASSERT_EQ(SignRelease("sign --any-key " + key_file + " " + version + " " + archive).first, 0);

  const std::optional<DetachedSignature> version_signature =
      ParseSignature(TempDir::Read(version + ".sig"));
  ASSERT_TRUE(version_signature);
  EXPECT_TRUE(VerifySignature("1.0.2\n", *version_signature, *key));
  const std::optional<DetachedSignature> archive_signature =
      ParseSignature(TempDir::Read(archive + ".sig"));
  ASSERT_TRUE(archive_signature);
  EXPECT_EQ(VerifyFileSignature(archive, *archive_signature, *key), FileSignatureCheck::kValid);

  const std::string public_text = line.substr(12);
  EXPECT_EQ(SignRelease("verify --key " + public_text + " " + version + " " + archive).first, 0);
  // Without --key the script checks against the release key, which did not make these signatures.
  EXPECT_NE(SignRelease("verify " + version).first, 0) << "not signed with the release key";
  dir.Write("version", "1.0.3\n");
  // After the version file changes, its old .sig no longer matches.
  EXPECT_NE(SignRelease("verify --key " + public_text + " " + version).first, 0);
}

}  // namespace
