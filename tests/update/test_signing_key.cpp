// Test keys on libsodium, the library the program checks with.
#include "update/test_signing_key.h"

#include <gtest/gtest.h>

TestSigningKey::TestSigningKey() {
  EXPECT_GE(sodium_init(), 0);
  crypto_sign_keypair(m_public.bytes.data(), m_secret);
}

std::string TestSigningKey::Sign(std::string_view bytes) const {
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), m_secret);
  char text[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(text, sizeof text, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
  return std::string(text) + "\n";
}
