#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// The customer and product lists of the master windows work on a copy: the
// work tables w顧客マスタ / w商品マスタ. These functions hold all their SQL.
// Every write that belongs together runs in one transaction; a false return
// leaves the tables as they were and error says what failed.

// How many rows a read copied and how many the master holds (names not Null).
struct ReadCount {
    int read = 0;
    qint64 total = 0;
};
// "#,###": thousands separators, nothing for 0.
QString FormatCount(qint64 n);
// Count label text: read "/" total.
QString CountText(const ReadCount& count);

// ---- customers ----
struct CustomerRow {
    QVariant 顧客名, 顧客情報, ふりがな, 敬称, 税区分;
};
inline const QStringList 敬称リスト = {QStringLiteral("様"), QStringLiteral("御中"), QStringLiteral("殿")};
inline const QStringList 税区分リスト = {QStringLiteral("外税"), QStringLiteral("内税"), QStringLiteral("非課税")};

// Rebuilds w顧客敬称 and w顧客税区分 with their three rows each.
bool Prepare顧客リスト(QString* error = nullptr);
// Replaces w顧客マスタ by the customers whose name / reading contain the
// filter texts (as typed; * and ? are wildcards), in ふりがな order.
bool Read顧客マスタ(const QString& name, const QString& kana, ReadCount* count, QString* error = nullptr);
// Adds or updates every list row in 顧客マスタ by 顧客名 (the first row of the
// name is updated). Rows without a name are passed over. One transaction.
bool Entry顧客情報(QString* error = nullptr);
// Deletes every master row of each ticked name, then the ticked list rows.
// *names: number of ticked rows found (0: nothing was done).
bool Delete顧客(int* names, QString* error = nullptr);
bool Clear顧客ワーク(QString* error = nullptr);
// The detail panel: one customer written into 顧客マスタ / removed from it.
bool Store顧客(const CustomerRow& row, QString* error = nullptr);
bool Remove顧客(const QString& name, QString* error = nullptr);

// ---- products ----
struct ProductFilter {
    QString 商品区分;  // exact
    QString 品名;      // part of
    QString かな;      // part of
    bool byName = true;  // 品名順, else ふりがな順
};
struct ProductRow {
    QVariant 品名, 単位, 単価, 非課税, ふりがな, 商品区分;
};
bool Read商品マスタ(const ProductFilter& filter, ReadCount* count, QString* error = nullptr);
bool Entry商品情報(QString* error = nullptr);
bool Delete商品(int* names, QString* error = nullptr);
bool Clear商品ワーク(QString* error = nullptr);
bool Store商品(const ProductRow& row, QString* error = nullptr);
bool Remove商品(const QString& name, QString* error = nullptr);
// The names of a code kind that are not Null, in code order.
QStringList CodeNames(const QString& kcode);
// Refill w単位参照 / w商品区分参照 from コードマスタ and return the names.
QStringList Read単位参照();
QStringList Read商品区分参照();
