#pragma once
// The record editor of the print layout windows: one paper's row of 印刷フォーム
// moved between the window's controls (held here as PrintLayoutValues) and the
// data file. No widgets here.

#include "printing/printform.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>
#include <optional>

// What differs between the five windows.
struct PaperLayout {
    QString formName;   // "SetPrnSA4"
    QString 型番;        // "SA4"
    QString caption;    // "請求書　A4白紙"
    QString subject;    // "A4白紙 伝票設定" (the save question)
    bool titleColour;   // has タイトル文字色
    qint64 clearRuleColour;                 // 白紙罫線色 put in by Clear印刷設定
    std::optional<qint64> nullRuleColour;   // put in by Read印刷設定 for a Null 白紙罫線色; none: unchanged
    QSize pictureTwips;  // the paper picture
    int panelHeightTwips;
    int printSwitchTopTwips;
    bool sealBoxes;      // hidden seal boxes (never shown, read or written)
};
const QList<PaperLayout>& PaperLayouts();
// nullptr for an unknown key.
const PaperLayout* PaperLayoutOf(const QString& 型番);

// The window's controls as values.
struct PrintLayoutValues {
    QString タイトル1;
    QString タイトル位置;  // "左", "中央", "右" or "" (no option selected)
    QVariant TM, LM, T1;   // number boxes: invalid = empty
    QString 自社名フォント, 自社名サイズ;
    bool 自社名太字 = false;
    QString 自社情報フォント, 自社情報サイズ;
    bool 自社情報印刷 = false;
    QString 顧客名フォント, 顧客名サイズ;
    bool 顧客名太字 = false;
    QString 顧客情報フォント, 顧客情報サイズ;
    qint64 白紙罫線色 = 0;
    qint64 タイトル文字色 = 0;
};

class PrintLayoutEditor {
public:
    explicit PrintLayoutEditor(const PaperLayout& paper) : paper_(paper) {}
    const PaperLayout& paper() const { return paper_; }

    // The factory values.
    void Clear印刷設定(PrintLayoutValues& v) const;
    // Puts the stored row over v column by column; false (v unchanged) when
    // there is no row.
    bool Read印刷設定(PrintLayoutValues& v) const;

    enum class EntryResult { Declined, Stored, Failed };
    // Asks the save question; after Yes writes the row (added when there is
    // none) in one transaction. A failure is told to the user and nothing is
    // stored.
    EntryResult Entry印刷設定(const PrintLayoutValues& v) const;
    // The column values that Entry印刷設定 writes, in the order of the table;
    // a size text that is no number is left out (its column keeps its content).
    QList<std::pair<QString, QVariant>> EntryColumns(const PrintLayoutValues& v) const;

private:
    const PaperLayout& paper_;
};

// A font size as the size boxes show it: no trailing zeros ("16", "10.5").
QString FontSizeText(double points);
// A size box's text as a number of points; nullopt when it is no number.
std::optional<double> FontSizeOf(const QString& text);
// The size box's text as the column keeps it: a whole size as a whole number,
// a half size (10.5) as it is, since it prints so; nullopt when it is no number.
std::optional<QVariant> FontSizeForColumn(const QString& text);

// Sizes that print legibly, in points.
constexpr double MinFontSize = 6;
constexpr double MaxFontSize = 72;

// The layout that the window's values would print: the stored row (or the
// defaults) with the values over it.
PrintFormRecord LayoutRecord(const PaperLayout& paper, const PrintLayoutValues& v);

// What a size or margin box accepts.
struct LayoutBoxRule {
    QString box;      // objectName of the box
    QString caption;  // how the message names it
    double min, max;
    QString unit;     // "ポイント", "0.1mm 単位"
    int decimals = -1;  // a box that keeps this many decimals is checked as it rounds; -1: as typed
};
// The rules of the window's size boxes and margin boxes. The margins allowed
// depend on the paper and on what else the layout prints (its fonts and sizes).
QList<LayoutBoxRule> LayoutBoxRules(const PaperLayout& paper, const PrintLayoutValues& v);
// What a refused text of the box is told: its caption, range and unit.
QString LayoutBoxMessage(const LayoutBoxRule& rule);
// The message for a box's text that the rule refuses; nullopt when accepted.
// An empty box is accepted (the store puts its default in).
std::optional<QString> LayoutBoxRefusal(const LayoutBoxRule& rule, const QString& text);
