#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// The code lists of コードマスタ (kinds "単位" and "商品区分", 30 slots "01" to
// "30" each; a slot whose sname is Null is free) and the work list
// wコードマスタ the code window edits. A false return leaves both files as
// they were; error says what failed.

inline constexpr int CodeSlots = 30;
inline const QStringList CodeKinds = {QStringLiteral("商品区分"), QStringLiteral("単位")};
// "01" .. "30"
QString SlotCode(int slot);

bool Clearコードワーク(QString* error = nullptr);
// Fills wコードマスタ with the kind's 30 slots; stored names go into the slot
// of their code (a code outside "01".."30" is passed over). Nothing for "".
bool Readコード(const QString& kind, QString* error = nullptr);
// Replaces the kind's stored rows by the 30 rows of the list, in one transaction.
bool Entryコード(const QString& kind, QString* error = nullptr);
// Deletes the marked rows of the list: the names below move up and the last
// slots become free. Each stored row of the kind takes the new name of its
// own slot code (rows of other codes are left alone; a named slot without a
// stored row gets one). The master and the list in one transaction.
bool Delete行(const QString& kind, QString* error = nullptr);
