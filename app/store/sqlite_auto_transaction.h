// SQLiteAutoTransaction: brackets a batch of writes on one connection in a transaction that is
// committed only on request and rolled back otherwise, so a failed batch leaves nothing behind.
// Inside a transaction that is already open it brackets its batch with a savepoint instead, so a
// batch can be part of a larger one: its commit then only keeps it within the outer transaction,
// which still decides whether anything is kept.
#pragma once

class SQLiteDB;

class SQLiteAutoTransaction final {
 public:
  // Starts the transaction (or the savepoint) when the database has a connection.
  explicit SQLiteAutoTransaction(SQLiteDB* db);
  ~SQLiteAutoTransaction();
  SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
  SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

  // True when the transaction this object brackets really began on the connection.
  bool Started() const { return m_started; }

  // Starts a transaction when none is bracketed yet; true when it began.
  bool Begin();
  // True when "END" (or releasing the savepoint) succeeded. A commit SQLite refuses is rolled back
  // so the connection is never left inside a transaction.
  bool Commit();
  // Discards the batch; true when "ROLLBACK" (to the savepoint) succeeded.
  bool Rollback();

 private:
  bool Start();

  SQLiteDB* m_db;
  bool m_in_transaction = false;
  bool m_started = false;
  bool m_nested = false;  // a savepoint inside a transaction opened by someone else
};
