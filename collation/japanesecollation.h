#pragma once
// Readings (ふりがな) sort in Japanese order: hiragana, katakana and
// half-width katakana of one sound stand together, voiced after unvoiced,
// small kana beside their large ones. Kana type and width only decide
// between readings that are otherwise alike.

#include <QSqlDatabase>
#include <QString>

// Name of the collation in statements: "order by ふりがな collate japanese".
inline constexpr const char* JapaneseCollation = "japanese";

// Registers the collation on an open SQLite connection (QSQLITE). False when
// the connection is not open or not SQLite, or SQLite refused it.
bool RegisterJapaneseCollation(const QSqlDatabase& db);

// The same order outside SQL (<0, 0, >0).
int CompareReadings(const QString& a, const QString& b);
