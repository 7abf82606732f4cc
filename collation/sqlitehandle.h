#pragma once
// The SQLite connection under a QSQLITE connection, for what the driver does
// not offer (collations, read-only state, hooks in tests).

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>
#include <cstring>

// Null when the driver is not SQLite's or holds no connection.
inline sqlite3* SqliteHandle(const QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Null when the connection is not open or not SQLite.
inline sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    return db.isOpen() ? SqliteHandle(db.driver()) : nullptr;
}
