/*
 * Presents the w明細 lines as a ten-column Qt table model. The constructor starts with LineCount
 * empty lines and zero rowids, refresh replaces them with what ReadLines returns, and setLine
 * writes one line through WriteLine before updating its cached copy and signalling that row.
 * Quantity and price are shown with the decimals chosen through setDecimals: grouped for display,
 * ungrouped for editing. Typed text never changes a line here: setData only passes it to the
 * handler set by setEditHandler, and returns false when none is set.
 */
#include "workbench/linesmodel.h"

#include "app/helpers.h"
#include "app/ui/geometry.h"

#include <QColor>
#include <QLocale>

namespace {
// Background of subtotal lines (the style "SyokeiLine").
constexpr quint32 SyokeiLineBack = 0xE0E0E0;

// Fixed-point text with no group separator, used as the editor's text so a value being typed over
// holds no comma; for example 1234.5 with 2 decimals gives "1234.50".
QString Plain(double v, int decimals)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(v, 'f', decimals);
}
}  // namespace

LinesModel::LinesModel(QObject* parent) : QAbstractTableModel(parent)
{
    // A rowid of 0 marks a row with no w明細 record, so lineNo returns 0 and setLine refuses the row
    // until refresh reads real rowids.
    stored_.lines = EmptyLines();
    stored_.rowids.assign(LineCount, 0);
}

void LinesModel::setDecimals(int quantity, int price)
{
    qtyDecimals_ = quantity;
    priceDecimals_ = price;
    // Every cell is signalled because the text of any quantity or price may change with the new
    // decimals.
    emit dataChanged(index(0, 0), index(rowCount() - 1, LineColumnCount - 1));
}

void LinesModel::refresh()
{
    StoredLines fresh = ReadLines();
    // A failed read keeps the lines already shown instead of blanking the grid, and the error text
    // in fresh is dropped.
    if (!fresh.ok)
        return;
    stored_ = std::move(fresh);
    emit dataChanged(index(0, 0), index(rowCount() - 1, LineColumnCount - 1));
}

EntryLine LinesModel::line(int row) const
{
    if (row < 0 || row >= int(stored_.lines.size()))
        return {};
    return stored_.lines[row];
}

int LinesModel::lineNo(int row) const
{
    // Row r is line number r + 1 because ReadLines fills the rows in 行番号 order.
    if (row < 0 || row >= int(stored_.rowids.size()) || stored_.rowids[row] == 0)
        return 0;
    return row + 1;
}

bool LinesModel::setLine(int row, const EntryLine& line, QString* error)
{
    if (row < 0 || row >= int(stored_.lines.size()) || stored_.rowids[row] == 0)
        return false;
    // The table is written first, so on failure the cached line stays unchanged and the grid still
    // matches w明細.
    if (!WriteLine(stored_.rowids[row], row + 1, line, error))
        return false;
    stored_.lines[row] = line;
    emit dataChanged(index(row, 0), index(row, LineColumnCount - 1));
    return true;
}

int LinesModel::shownDecimals(int column, double v) const
{
    // Only quantity and price take decimals; the amount, a whole number of yen, is formatted with
    // 0.
    if (column != Col数量 && column != Col単価)
        return 0;
    return ShownDecimals(v, column == Col数量 ? qtyDecimals_ : priceDecimals_);
}

QString LinesModel::formatNumber(int column, double v) const
{
    const int decimals = shownDecimals(column, v);
    // "#,###" and "Standard" both group the digits; the C locale omits the comma by default.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    // An amount of 1234567 in the 金額 column gets 0 decimals and shows as "1,234,567".
    return c.toString(v, 'f', decimals);
}

int LinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(stored_.lines.size());
}

int LinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : LineColumnCount; }

QVariant LinesModel::displayValue(const EntryLine& l, int row, int column) const
{
    switch (column) {
    // The line number column shows the row's position, not a stored 行番号.
    case Col行番号: return row + 1;
    case Col品名: return l.品名.value_or(QString());
    case Col数量: return l.数量 ? formatNumber(column, *l.数量) : QString();
    case Col単位: return l.単位.value_or(QString());
    case Col単価: return l.単価 ? formatNumber(column, *l.単価) : QString();
    case Col金額: return l.金額 ? formatNumber(column, double(*l.金額)) : QString();
    case Col非課税: return l.非課税;
    case Colふりがな: return l.ふりがな.value_or(QString());
    case Col小計: return l.小計;
    case Col商品区分: return l.商品区分.value_or(QString());
    default: return {};
    }
}

QString LinesModel::editText(const EntryLine& l, int column) const
{
    switch (column) {
    case Col数量: return l.数量 ? Plain(*l.数量, shownDecimals(column, *l.数量)) : QString();
    case Col単価: return l.単価 ? Plain(*l.単価, shownDecimals(column, *l.単価)) : QString();
    // The amount is edited as its plain integer, without grouping.
    case Col金額: return l.金額 ? QString::number(*l.金額) : QString();
    // Other columns edit as their display text; row 0 is enough because the row only matters for
    // the 行番号 column, which flags leaves read-only.
    default: return displayValue(l, 0, column).toString();
    }
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const EntryLine& l = stored_.lines[index.row()];
    switch (role) {
    case Qt::DisplayRole: return displayValue(l, index.row(), index.column());
    case Qt::EditRole: return editText(l, index.column());
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case Col数量:
        case Col単価:
        case Col金額: return int(Qt::AlignRight | Qt::AlignVCenter);
        case Col単位: return int(Qt::AlignCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::BackgroundRole:
        // A subtotal line gets the grey background in every column; other lines keep the view's
        // default.
        if (l.小計)
            return BgrColor(SyokeiLineBack);
        return {};
    default: return {};
    }
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Col品名: return QStringLiteral("品　　名");
    case Col数量: return QStringLiteral("数 量");
    case Col単位: return QStringLiteral("単位");
    case Col単価: return QStringLiteral("単 価");
    case Col金額: return QStringLiteral("金 額");
    // Columns with no heading of their own fall back to their field name.
    default: return LineFieldName(section);
    }
}

Qt::ItemFlags LinesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only 品名 through 金額 are editable; the line number, tax flag, reading, subtotal and category
    // columns are read-only in the grid.
    if (index.column() >= Col品名 && index.column() <= Col金額)
        f |= Qt::ItemIsEditable;
    return f;
}

bool LinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !handler_)
        return false;
    // The handler decides whether the edit is taken, and its result is what the view receives.
    return handler_(index.row(), index.column(), value.toString());
}
