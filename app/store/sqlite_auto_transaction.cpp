// The transaction bracket.
#include "store/sqlite_auto_transaction.h"

#include "store/sqlite_db.h"

namespace {

// One name serves every level: SQLite releases or rolls back to the innermost savepoint of a name.
constexpr const char* kSavepoint = "SAVEPOINT batch";
constexpr const char* kRelease = "RELEASE batch";
constexpr const char* kRollbackToSavepoint = "ROLLBACK TO batch; RELEASE batch";

}  // namespace

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : m_db(db) {
  if (m_db == nullptr) return;
  if (m_db->IsOpen()) m_started = Start();
  m_in_transaction = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
  if (m_in_transaction && m_db != nullptr) Rollback();
}

bool SQLiteAutoTransaction::Start() {
  m_nested = m_db->InTransaction();
  return m_db->Execute(m_nested ? kSavepoint : "BEGIN") == 0;
}

bool SQLiteAutoTransaction::Begin() {
  if (m_db == nullptr || m_in_transaction) return false;
  m_in_transaction = true;
  if (!m_db->IsOpen()) return false;
  m_started = Start();
  return m_started;
}

bool SQLiteAutoTransaction::Commit() {
  if (m_db == nullptr) return false;
  m_in_transaction = false;
  const bool started = m_started;
  m_started = false;
  // Without a transaction of its own, "END" would commit somebody else's batch.
  if (!m_db->IsOpen() || !started) return false;
  if (m_db->Execute(m_nested ? kRelease : "END") == 0) return true;
  m_db->Execute(m_nested ? kRollbackToSavepoint : "ROLLBACK");
  return false;
}

bool SQLiteAutoTransaction::Rollback() {
  if (m_db == nullptr) return false;
  const bool started = m_started;
  m_in_transaction = false;
  m_started = false;
  if (!m_db->IsOpen() || !started) return false;
  return m_db->Execute(m_nested ? kRollbackToSavepoint : "ROLLBACK") == 0;
}
