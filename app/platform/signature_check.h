// Ed25519 detached signatures (RFC 8032), checked with libsodium. Keys and
// signatures travel as base64 text of their raw bytes (32 and 64 bytes), the
// form scripts/sign-release writes; the program only ever checks, it never signs.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct SignaturePublicKey {
  static constexpr std::size_t kBytes = 32;
  std::array<unsigned char, kBytes> bytes{};
};

struct DetachedSignature {
  static constexpr std::size_t kBytes = 64;
  std::array<unsigned char, kBytes> bytes{};
};

// The key or signature that `text` holds as base64 (blanks and line ends
// around it are ignored); nothing when it is not exactly one of them.
std::optional<SignaturePublicKey> ParsePublicKey(std::string_view text);
std::optional<DetachedSignature> ParseSignature(std::string_view text);

// True when `signature` is `key`'s signature of exactly `message`.
bool VerifySignature(std::string_view message, const DetachedSignature& signature,
                     const SignaturePublicKey& key);

enum class FileSignatureCheck { kValid, kInvalid, kUnreadable };

// The same for the whole contents of the file at `path`, which is mapped
// rather than read, so an archive of any size costs no memory.
FileSignatureCheck VerifyFileSignature(const std::string& path, const DetachedSignature& signature,
                                       const SignaturePublicKey& key);
