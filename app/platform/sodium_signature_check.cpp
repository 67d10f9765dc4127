// Signature checks on libsodium's crypto_sign_verify_detached, base64 on its
// sodium_base642bin.
#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <mutex>

#include "platform/signature_check.h"
#include "platform/unique_fd.h"

namespace {

// These tie the array sizes to libsodium's, so the verify call always gets buffers of full size.
static_assert(SignaturePublicKey::kBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(DetachedSignature::kBytes == crypto_sign_BYTES);

// sodium_init runs once even across threads; if it fails, that is remembered and every parse and
// check returns false.
bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

// All-blank text gives an empty view; for example, " ab\n" gives "ab".
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

template <std::size_t N>
bool DecodeExactly(std::string_view text, std::array<unsigned char, N>& out) {
  if (!SodiumReady()) return false;
  text = Trimmed(text);
  std::size_t length = 0;
  const char* end = nullptr;
  // With no characters to ignore, sodium fails on any blank inside the text or on more than N
  // decoded bytes. The end check rejects leftovers, and the length check rejects short input. A
  // 32-byte key is 44 characters, so decoding it as a 64-byte signature gives a length of 32 and
  // is rejected.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return false;
  }
  return length == N && end == text.data() + text.size();
}

// A read-only mapping of a whole file, unmapped with the owner.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    // O_NOFOLLOW makes a symlink fail to open, which reads as unreadable. The descriptor closes
    // when the constructor returns, and the mapping outlives it.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    // S_ISREG turns away folders, devices and pipes.
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // This is set before mapping, so an empty regular file is readable with zero bytes.
    m_readable = true;
    m_size = static_cast<std::size_t>(st.st_size);
    // An empty file cannot be mapped, and needs no mapping.
    if (m_size == 0) return;
    void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (data == MAP_FAILED) {
      // A failed mapping counts as unreadable, not as empty.
      m_readable = false;
      return;
    }
    m_data = data;
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (m_data) ::munmap(m_data, m_size);
  }

  bool Readable() const { return m_readable; }
  // With no mapping, the view is empty, so an empty file is checked as the signature of an empty
  // message.
  std::string_view Bytes() const {
    return m_data ? std::string_view(static_cast<const char*>(m_data), m_size) : std::string_view();
  }

 private:
  void* m_data = nullptr;
  std::size_t m_size = 0;
  bool m_readable = false;
};

}  // namespace

std::optional<SignaturePublicKey> ParsePublicKey(std::string_view text) {
  SignaturePublicKey key;
  if (!DecodeExactly(text, key.bytes)) return std::nullopt;
  return key;
}

std::optional<DetachedSignature> ParseSignature(std::string_view text) {
  DetachedSignature signature;
  if (!DecodeExactly(text, signature.bytes)) return std::nullopt;
  return signature;
}

bool VerifySignature(std::string_view message, const DetachedSignature& signature,
                     const SignaturePublicKey& key) {
  if (!SodiumReady()) return false;
  return crypto_sign_verify_detached(signature.bytes.data(),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.bytes.data()) == 0;
}

FileSignatureCheck VerifyFileSignature(const std::string& path, const DetachedSignature& signature,
                                       const SignaturePublicKey& key) {
  const MappedFile file(path);
  // kUnreadable is kept apart from kInvalid, so a file that cannot be opened is not reported as a
  // bad signature; the mapping is released when `file` goes out of scope.
  if (!file.Readable()) return FileSignatureCheck::kUnreadable;
  return VerifySignature(file.Bytes(), signature, key) ? FileSignatureCheck::kValid
                                                       : FileSignatureCheck::kInvalid;
}
