#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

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

// What the customer and product lists differ in, as data: their tables, the
// fields (the key, the name, first) and the subject of their messages.
struct MasterTable {
    QString master;
    QString work;
    QStringList fields;
    QString what;
    const QString& key() const { return fields.first(); }
};
const MasterTable& CustomerTable();
const MasterTable& ProductTable();

// Adds or updates every list row in the master by its key (the first row of
// the name is updated); rows without a name are passed over. A list value
// replaces the stored one, an empty one (the user cleared it) included;
// only a cell the link import left empty keeps what the master holds, so an
// imported customer without a tax class keeps the class it has. One transaction.
bool EntryMasterList(const MasterTable& table, QString* error = nullptr);
// Marks every row of the list as taken in by the link import: its empty
// cells keep the master's values on registering. The mark of a cell goes
// when the cell is edited, that of a row when the row is deleted (triggers
// of the work connection, which holds the marks for its life). Runs inside
// the caller's transaction, if any.
bool MarkImportedList(const MasterTable& table, QString* error = nullptr);
// Deletes every master row of each ticked name, then the ticked list rows.
// *names: number of ticked rows found (0: nothing was done).
bool DeleteTickedRows(const MasterTable& table, int* names, QString* error = nullptr);
bool ClearMasterList(const MasterTable& table, QString* error = nullptr);
// The detail panels: one row (values in the order of fields) written as it
// stands, except that an empty value of a field in keepWhenEmpty leaves the
// stored one; or every row of a name removed.
bool StoreMasterRow(const MasterTable& table, const QVariantList& values, const QStringList& keepWhenEmpty = {},
                    QString* error = nullptr);
bool RemoveMasterRows(const MasterTable& table, const QString& name, QString* error = nullptr);

// Unit prices take the invoice's range and two decimals, in the product
// panel and in the list alike.
QString PriceRefusalText();
// A typed price: empty gives Null; a finite number within the range is
// rounded to two decimals; anything else is refused (false, *why set).
bool ParsePriceEntry(const QString& text, QVariant* value, QString* why = nullptr);
// Product names take what an invoice line's 品名 holds (CutProductName), in
// the panel and in the list alike: a longer typed name is cut, and *notice
// says to what. A cut that gives the name of another product, stored or in
// the list (own, the name the row holds, is its own), is refused (nothing
// returned) and *notice names both: the two would be stored as one. A longer
// name the product master holds already (an earlier release took such names)
// is that product's and stays whole: its cut would store a second product.
std::optional<QString> FitProductName(const QString& typed, const QString& own, QString* notice);
// True when the product master holds a product under name itself, a name
// longer than a line holds (compared as its key compares).
bool StoredLongProductName(const QString& name);
// The name under which the product master holds a product named name
// (compared as its key compares), and with inList the product list too, a
// row named own passed over; empty when none.
QString ProductNamedAlready(const QString& name, const QString& own, bool inList);
// What the user hears when the cut of typed is the name of another product.
QString CutNameClashText(const QString& typed, const QString& cut, const QString& other);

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
inline bool Entry顧客情報(QString* error = nullptr) { return EntryMasterList(CustomerTable(), error); }
inline bool Delete顧客(int* names, QString* error = nullptr) { return DeleteTickedRows(CustomerTable(), names, error); }
inline bool Clear顧客ワーク(QString* error = nullptr) { return ClearMasterList(CustomerTable(), error); }
bool Store顧客(const CustomerRow& row, QString* error = nullptr);
inline bool Remove顧客(const QString& name, QString* error = nullptr) { return RemoveMasterRows(CustomerTable(), name, error); }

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
inline bool Entry商品情報(QString* error = nullptr) { return EntryMasterList(ProductTable(), error); }
inline bool Delete商品(int* names, QString* error = nullptr) { return DeleteTickedRows(ProductTable(), names, error); }
inline bool Clear商品ワーク(QString* error = nullptr) { return ClearMasterList(ProductTable(), error); }
bool Store商品(const ProductRow& row, QString* error = nullptr);
inline bool Remove商品(const QString& name, QString* error = nullptr) { return RemoveMasterRows(ProductTable(), name, error); }
// The names of a code kind that are not Null, in code order.
QStringList CodeNames(const QString& kcode);
// Refill w単位参照 / w商品区分参照 from コードマスタ and return the names.
QStringList Read単位参照();
QStringList Read商品区分参照();
