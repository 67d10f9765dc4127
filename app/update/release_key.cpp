// The release key. scripts/sign-release reads this line to refuse signing with any other key;
// its private half is kept outside the repository (README, "Updates and imported files").
#include "update/release_key.h"

#include <string_view>

namespace {

constexpr std::string_view kReleaseKeyBase64 = "tA7kR8Sygi2u3/g9RjHL5ZOOIDVkYepRN823Lvfjvaw=";

}  // namespace

SignaturePublicKey ReleasePublicKey() {
  // A key that does not parse stays all zeros, which libsodium refuses as a key, so every
  // update would be refused; a test keeps the text right.
  return ParsePublicKey(kReleaseKeyBase64).value_or(SignaturePublicKey{});
}
