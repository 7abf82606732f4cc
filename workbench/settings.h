#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The settings row (first row of 自社情報 by rowid) as the settings page shows
// it: every column as the text of its control.
struct SettingsRow {
    QString 自社名;
    QString 自社情報;
    QString 年号;
    QString 税端数;
    QString 税区分;
    QString 商品表示順;
    QString 印刷用紙;
    QString 小数;
    QString 行端数;
    QString 顧客リンクアプリ;
    QString 顧客リンクパス;
    QString 商品リンクアプリ;
    QString 商品リンクパス;
    QString 自社名サイズ;
    QString 自社情報サイズ;
    QString 自社名フォント;
    bool operator==(const SettingsRow&) const = default;
};

// Lists of the settings page's pick-only boxes, in their order.
namespace SettingsLists {
QStringList 年号();
QStringList 税端数();   // also the list of 行端数
QStringList 税区分();
QStringList 商品表示順();
QStringList 印刷用紙();
QStringList 小数();
QStringList 顧客リンクアプリ();
QStringList 商品リンクアプリ();
QStringList 自社名サイズ();
QStringList 自社情報サイズ();
}  // namespace SettingsLists

// The texts a cleared settings page shows. 商品表示順 is left as it was by the
// page, so it comes back empty here.
SettingsRow ClearedSettings();

// Reads the settings row with the defaults for Null (and for a size of 0).
// Nothing when the table has no row or cannot be read.
std::optional<SettingsRow> ReadSettingsRow();

// Writes the page into the settings row, adding the row when there is none.
// Empty texts store their defaults; a size that is not a number leaves its
// column as it was. False (error says why) when nothing could be written.
bool WriteSettingsRow(const SettingsRow& page, QString* error = nullptr);

// Writes one text column of the settings row (the silent save of the company
// name or information); adds the row when there is none.
bool WriteSettingsText(const QString& column, const QString& text, QString* error = nullptr);

// What a settings row whose columns are all Null reads as.
SettingsRow NullRowSettings();

// Copies a row into the twelve settings values g….
void AssignSettingsValues(const SettingsRow& row);

// Empties the masters, the settings row and the stored invoices and frees every
// code slot, in one transaction. Print layouts and the work file stay.
bool ResetAllData(QString* error = nullptr);
