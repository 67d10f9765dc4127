// The per-user store of the program's settings: a small text file that
// stands where the Windows program kept its registry key. SettingsBackend is
// what the settings code talks to; SettingsFile is the real file, tests use
// an in-memory fake.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class SettingsReadStatus { kRead, kMissing, kFailed };

class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // The whole stored text; kMissing when the store does not exist yet.
  virtual SettingsReadStatus Read(std::string& contents) = 0;
  // Creates an empty store (and the folder it lives in).
  [[nodiscard]] virtual bool Create() = 0;
  // Replaces the stored text atomically; false, with nothing changed, when
  // it could not.
  [[nodiscard]] virtual bool Write(std::string_view contents) = 0;
  // Why the last Read (or the Create after it) failed, naming the store;
  // empty when it did not.
  virtual std::string ReadProblem() const { return {}; }
};

class SettingsFile : public SettingsBackend {
 public:
  // Two short values and whatever else the user keeps there; anything
  // larger is not our file.
  static constexpr std::size_t kMaxBytes = 64u << 10;

  explicit SettingsFile(std::string path) : m_path(std::move(path)) {}

  SettingsReadStatus Read(std::string& contents) override;
  [[nodiscard]] bool Create() override;
  // A file the user made read-only (no write permission for anyone, or
  // none for this user) is never replaced.
  [[nodiscard]] bool Write(std::string_view contents) override;
  std::string ReadProblem() const override { return m_problem; }

 private:
  std::string m_path;
  std::string m_problem;
};
