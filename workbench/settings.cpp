/*
 * Reads and writes the single settings row of 自社情報 and supplies the fixed choice lists of the
 * settings page. One Columns table ties each column name to its SettingsRow member, its default
 * for Null and its value for an empty control, and ReadSettingsRow, WriteSettingsRow and
 * NullRowSettings all walk it, so an entry added there is read, written and defaulted alike. Every
 * write goes through WriteColumns, which keeps only columns the table has and updates the first
 * row by rowid, or inserts one, inside one transaction. ResetAllData empties the data tables in a
 * transaction of its own.
 */
#include "workbench/settings.h"

#include "app/datastore/db.h"
#include "workbench/workbenchstate.h"

#include <QSqlError>
#include <QSqlRecord>
#include <functional>
#include <vector>

namespace SettingsLists {
QStringList 年号() { return {QStringLiteral("和暦"), QStringLiteral("西暦")}; }
QStringList 税端数() { return {QStringLiteral("四捨五入"), QStringLiteral("切り捨て"), QStringLiteral("切り上げ")}; }
QStringList 税区分() { return {QStringLiteral("外税"), QStringLiteral("内税"), QStringLiteral("非課税")}; }
QStringList 商品表示順() { return {QStringLiteral("品名順"), QStringLiteral("ふりがな順")}; }
QStringList 印刷用紙()
{
    return {QStringLiteral("A4白紙"), QStringLiteral("B5白紙"), QStringLiteral("A4 Type B"),
            QStringLiteral("A4 Type C"), QStringLiteral("A5白紙")};
}
QStringList 小数()
{
    return {QStringLiteral("使用しない"), QStringLiteral("数量+単価"), QStringLiteral("数量"), QStringLiteral("単価")};
}
QStringList 顧客リンクアプリ()
{
    return {QStringLiteral("Norv顧客管理"), QStringLiteral("NorvⅡ顧客管理"), QStringLiteral("Tesmo顧客管理")};
}
QStringList 商品リンクアプリ() { return {QStringLiteral("MarvM見積書")}; }
QStringList 自社名サイズ() { return {"10", "11", "12", "14", "16", "18", "20", "22", "26"}; }
QStringList 自社情報サイズ() { return {"9", "10", "11", "12", "14", "16", "18", "20", "24"}; }
}  // namespace SettingsLists

namespace {

const QString Table = QStringLiteral("自社情報");

// Picks the conversion of a control's text: Text through DropControls, Lines through LinesToDb,
// NullWhenEmpty stores Null for empty text, Size stores an integer.
enum class Kind { Text, Lines, NullWhenEmpty, Size };

// One settings column: its field in SettingsRow, the default read for Null and
// the value stored for an empty control.
struct Column {
    const char* name;
    // A pointer to member, so one table both reads and writes the matching SettingsRow field
    // through r.*(c.field).
    QString SettingsRow::*field;
    const char* readDefault;
    const char* emptyDefault;  // nullptr: stored as Null
    Kind kind;
};

const std::vector<Column>& Columns()
{
    // Built once on the first call; the entry order is the column order in the statements
    // WriteColumns builds.
    static const std::vector<Column> cols = {
        {"自社名", &SettingsRow::自社名, "", "", Kind::Text},
        {"自社情報", &SettingsRow::自社情報, "", "", Kind::Lines},
        {"年号", &SettingsRow::年号, "和暦", "和暦", Kind::Text},
        {"税端数", &SettingsRow::税端数, "四捨五入", "四捨五入", Kind::Text},
        {"税区分", &SettingsRow::税区分, "内税", "内税", Kind::Text},
        {"印刷用紙", &SettingsRow::印刷用紙, "A4白紙", "A4白紙", Kind::Text},
        {"小数", &SettingsRow::小数, "使用しない", "使用しない", Kind::Text},
        {"商品表示順", &SettingsRow::商品表示順, "品名順", "品名順", Kind::Text},
        {"行端数", &SettingsRow::行端数, "四捨五入", "四捨五入", Kind::Text},
        {"顧客リンクアプリ", &SettingsRow::顧客リンクアプリ, "", nullptr, Kind::NullWhenEmpty},
        {"顧客リンクパス", &SettingsRow::顧客リンクパス, "", nullptr, Kind::NullWhenEmpty},
        {"商品リンクアプリ", &SettingsRow::商品リンクアプリ, "", nullptr, Kind::NullWhenEmpty},
        {"商品リンクパス", &SettingsRow::商品リンクパス, "", nullptr, Kind::NullWhenEmpty},
        {"自社名サイズ", &SettingsRow::自社名サイズ, "12", "12", Kind::Size},
        {"自社情報サイズ", &SettingsRow::自社情報サイズ, "10", "10", Kind::Size},
        {"自社名フォント", &SettingsRow::自社名フォント, "", "", Kind::Text},
    };
    return cols;
}

// The stored value of a control's text; invalid QVariant: leave the column alone.
QVariant StoredValue(const Column& c, const QString& text)
{
    switch (c.kind) {
    case Kind::Text:
        // Empty text stores emptyDefault, e.g. an empty 年号 stores "和暦" and an empty 自社名 stores "".
        return text.isEmpty() ? QVariant(QString::fromUtf8(c.emptyDefault)) : QVariant(DropControls(text));
    case Kind::Lines:
        return text.isEmpty() ? QVariant(QString::fromUtf8(c.emptyDefault)) : QVariant(LinesToDb(text));
    case Kind::NullWhenEmpty:
        return EmptyToNull(DropControls(text));
    case Kind::Size: {
        // Blank text stores emptyDefault as a number (12 or 10); "16" stores 16; "abc" or 40000,
        // outside the signed 16-bit range, gives an invalid QVariant, so WriteColumns leaves the
        // column as it was.
        if (text.trimmed().isEmpty())
            return QString::fromUtf8(c.emptyDefault).toInt();
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok || v < -32768 || v > 32767)
            return QVariant();
        return v;
    }
    }
    // Reached only for a kind value outside the enum.
    return QVariant();
}

QVariant FirstRowId()
{
    // The first row by rowid, the same row ReadSettingsRow reads.
    return SqlScalar(DataDb(), QStringLiteral("select rowid from 自社情報 order by rowid limit 1"));
}

// Updates the settings row (or adds it) with the given column values, in one
// transaction. Columns that the table lacks are passed over.
bool WriteColumns(const QList<QPair<QString, QVariant>>& values, QString* error)
{
    QSqlDatabase db = DataDb();
    const QStringList existing = TableColumns(db, Table);
    // No columns at all is taken as an unreadable table, and nothing is written.
    if (existing.isEmpty()) {
        if (error)
            *error = QStringLiteral("自社情報 が読めません。");
        return false;
    }
    QStringList names;
    QVariantList binds;
    for (const auto& [name, value] : values) {
        // Names the table lacks and invalid values are dropped together, keeping names and binds
        // in step so the i-th ? matches the i-th value.
        if (!existing.contains(name) || !value.isValid())
            continue;
        names << QuoteIdent(name);
        binds << value;
    }
    SqlTransaction tx(db);
    if (!tx.active()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Read inside the transaction, so the row found is the row written.
    const QVariant rowid = FirstRowId();
    bool ok;
    // With no row yet one is inserted, with default values when every given value was dropped;
    // with a row and nothing to write the call succeeds without a statement.
    if (!rowid.isValid()) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        ok = names.isEmpty()
                 ? SqlExec(db, QStringLiteral("insert into 自社情報 default values"), {}, error)
                 : SqlExec(db,
                           QStringLiteral("insert into 自社情報 (%1) values (%2)").arg(names.join(", "), marks.join(", ")),
                           binds, error);
    } else if (names.isEmpty()) {
        ok = true;
    } else {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        // The rowid is bound last, matching the final ? of "where rowid = ?".
        binds << rowid;
        ok = SqlExec(db, QStringLiteral("update 自社情報 set %1 where rowid = ?").arg(sets.join(", ")), binds, error);
    }
    // A failed statement returns before the commit, so none of this write is committed.
    if (!ok)
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

}  // namespace

SettingsRow ClearedSettings()
{
    // 商品表示順, the company texts, the link fields and the font stay empty.
    SettingsRow r;
    r.年号 = QStringLiteral("和暦");
    r.自社名サイズ = QStringLiteral("14");
    r.自社情報サイズ = QStringLiteral("12");
    r.税端数 = QStringLiteral("四捨五入");
    r.行端数 = QStringLiteral("四捨五入");
    r.税区分 = QStringLiteral("内税");
    r.小数 = QStringLiteral("使用しない");
    r.印刷用紙 = QStringLiteral("A4白紙");
    return r;
}

std::optional<SettingsRow> ReadSettingsRow()
{
    QSqlQuery q = SqlQuery(DataDb(), QStringLiteral("select * from 自社情報 order by rowid limit 1"));
    if (!q.isActive() || !q.next())
        return std::nullopt;
    const QSqlRecord rec = q.record();
    SettingsRow r;
    for (const Column& c : Columns()) {
        const int i = rec.indexOf(QString::fromUtf8(c.name));
        // A column missing from the table reads as invalid and so takes its default.
        const QVariant v = i < 0 ? QVariant() : q.value(i);
        QString text;
        if (v.isNull() || !v.isValid())
            text = QString::fromUtf8(c.readDefault);
        else if (c.kind == Kind::Size)
            text = v.toLongLong() == 0 ? QString::fromUtf8(c.readDefault) : QString::number(v.toLongLong());
        else
            text = v.toString();
        r.*(c.field) = text;
    }
    return r;
}

bool WriteSettingsRow(const SettingsRow& page, QString* error)
{
    QList<QPair<QString, QVariant>> values;
    for (const Column& c : Columns())
        values.append({QString::fromUtf8(c.name), StoredValue(c, page.*(c.field))});
    return WriteColumns(values, error);
}

bool WriteSettingsText(const QString& column, const QString& text, QString* error)
{
    // Only 自社情報 is of Kind::Lines; any other name goes through DropControls, and a name the table
    // lacks is dropped by WriteColumns, which still succeeds.
    for (const Column& c : Columns())
        if (c.kind == Kind::Lines && column == QString::fromUtf8(c.name))
            return WriteColumns({{column, LinesToDb(text)}}, error);
    return WriteColumns({{column, DropControls(text)}}, error);
}

SettingsRow NullRowSettings()
{
    // Every member takes its read default, e.g. 年号 "和暦", 自社名サイズ "12", 自社情報サイズ "10".
    SettingsRow r;
    for (const Column& c : Columns())
        r.*(c.field) = QString::fromUtf8(c.readDefault);
    return r;
}

void AssignSettingsValues(const SettingsRow& r)
{
    // 税端数, the two sizes and the font are not copied here.
    g自社名 = r.自社名;
    g自社情報 = r.自社情報;
    g年号 = r.年号;
    g税区分 = r.税区分;
    g行端数 = r.行端数;
    g印刷用紙 = r.印刷用紙;
    g小数 = r.小数;
    g商品表示順 = r.商品表示順;
    g顧客リンクアプリ = r.顧客リンクアプリ;
    g顧客リンクパス = r.顧客リンクパス;
    g商品リンクアプリ = r.商品リンクアプリ;
    g商品リンクパス = r.商品リンクパス;
}

bool ResetAllData(QString* error)
{
    QSqlDatabase db = DataDb();
    SqlTransaction tx(db);
    if (!tx.active()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // コードマスタ keeps its rows with sname set to Null, while the other tables lose their rows; with
    // 自社情報 empty, ReadSettingsRow returns nothing and LoadPages falls back to NullRowSettings.
    static const char* const statements[] = {
        "delete from 顧客マスタ", "delete from 商品マスタ", "delete from 自社情報",
        "delete from 請求書",     "delete from 請求書ヘッダ", "update コードマスタ set sname = null",
    };
    for (const char* s : statements)
        if (!SqlExec(db, QString::fromUtf8(s), {}, error))
            return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}
