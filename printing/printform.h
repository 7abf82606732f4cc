#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

// One paper's print layout: the 99 columns of 印刷フォーム in table order,
// each the stored value, the column's default when it was Null, or invalid
// while the record has never been loaded. 型番 empty: the record is free.
struct PrintFormRecord {
    static constexpr int FieldCount = 99;
    std::array<QVariant, FieldCount> values;

    // Field by column name; an invalid QVariant for an unknown name.
    QVariant value(const QString& column) const;
    void setValue(const QString& column, const QVariant& v);
    QString text(const QString& column) const { return value(column).toString(); }
    double number(const QString& column) const { return value(column).toDouble(); }
    bool isFree() const { return values[0].toString().isEmpty(); }
};

// Column names of 印刷フォーム in record order (型番 first).
const QStringList& PrintFormColumnNames();
// The default of a column when it is Null.
QVariant PrintFormDefault(const QString& column);

// The in-memory layouts, records 0 to 19; record 0 is never assigned.
constexpr int PrintFormCacheSize = 20;
extern std::array<PrintFormRecord, PrintFormCacheSize> PrintFormCache;
// Empties every record (tests; the program never clears the cache).
void ResetPrintFormCache();
// The record at a slot, or nullptr for a slot outside 1..19.
const PrintFormRecord* PrintFormAt(int slot);

// Loads the 印刷フォーム row of 型番 into the cache: the slot (1..19) that
// holds it, -1 when the table has no row for it (or the row could not be read
// into a record that never held one), 0 when every record belongs to another
// paper. Never reports anything.
int LoadPrintForm(const QString& 型番);

// Layout lengths: tenths of a millimetre to twips (mode other than "m"), twips
// to tenths of a millimetre with "m"; 5.67 twips per unit, halves to even.
qint32 ConvTwip(double value, const QString& mode);
