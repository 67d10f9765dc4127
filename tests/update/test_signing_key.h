// A key pair made for one test, signing as scripts/sign-release does: the base64 text of the
// raw detached Ed25519 signature. The update jobs are given its public half in place of the
// release key, so no test needs the release key's private half.
#pragma once

#include <sodium.h>

#include <string>
#include <string_view>

#include "platform/signature_check.h"

class TestSigningKey {
 public:
  TestSigningKey();

  const SignaturePublicKey& PublicKey() const { return m_public; }
  // The text of the "<file>.sig" that signs `bytes`.
  std::string Sign(std::string_view bytes) const;

 private:
  SignaturePublicKey m_public;
  unsigned char m_secret[crypto_sign_SECRETKEYBYTES] = {};
};
