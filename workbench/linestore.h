#pragma once
// The work tables behind the invoice page (w明細, w商品参照, w単位参照) and the
// master look-ups of the page. All statements bind their values.
#include "workbench/lines.h"

#include <QStringList>
#include <QVariant>
#include <optional>

// w明細 in line order, with the rowid of each line; always LineCount lines
// (missing ones read as empty).
struct StoredLines {
    EntryLines lines;
    std::vector<qint64> rowids;  // 0 where the table had no row
    bool ok = false;
    QString error;  // why the table could not be read
};
StoredLines ReadLines();
// Rewrites w明細 as lines 1..LineCount in one transaction; on failure the table
// stays as it was and error says why.
bool WriteLines(const EntryLines& lines, QString* error = nullptr);
// Writes one line over the row of rowid.
bool WriteLine(qint64 rowid, int lineNo, const EntryLine& line, QString* error = nullptr);
// 99 empty lines.
bool ClearLinesTable(QString* error = nullptr);

// Refills w商品参照 from 商品マスタ by the product display order.
bool FillProductRefs(const QString& 商品表示順);
// Refills w単位参照 with the unit names of コードマスタ.
bool FillUnitRefs();
// Rows of the two drop-downs.
std::vector<PickedProduct> ReadProductRefs();
QStringList ReadUnitRefs();

// Seek商品: the first master row of the name; unit "", price 0, flag False and
// reading empty when there is none.
ProductLookupRecord SeekProduct(const QString& name);

// Seek顧客情報 on 顧客マスタ.
struct CustomerLookupRecord {
    QVariant 顧客名;
    QVariant 顧客情報;  // Null when not found or Null
    QVariant ふりがな;
    QVariant 敬称;
};
void SeekCustomer(CustomerLookupRecord& record);
// Customer names in the order of their reading; nothing when the master has
// no row or can't be read.
std::optional<QStringList> CustomerNames();
