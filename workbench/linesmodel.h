#pragma once
#include "workbench/linestore.h"

#include <QAbstractTableModel>
#include <functional>

// The detail grid's model over w明細, keyed on rowid. Every change is written
// straight through to the table. A typed value goes to the edit handler,
// which applies the rules of a cell edit and writes the line.
class LinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using EditHandler = std::function<bool(int row, int column, const QString& text)>;

    explicit LinesModel(QObject* parent = nullptr);

    void setEditHandler(EditHandler handler) { handler_ = std::move(handler); }
    // Decimals shown for quantity and price by the setting; a value that
    // holds more shows them all.
    void setDecimals(int quantity, int price);
    int quantityDecimals() const { return qtyDecimals_; }
    int priceDecimals() const { return priceDecimals_; }

    // Reads w明細 again; keeps the current cell of the views when the line
    // count stays (it always does).
    void refresh();
    const EntryLines& lines() const { return stored_.lines; }
    EntryLine line(int row) const;
    // Line number of a row (its 行番号), 0 when there is none.
    int lineNo(int row) const;
    // Writes a line into its row of w明細; error says why it could not.
    bool setLine(int row, const EntryLine& line, QString* error = nullptr);

    // Shown text of a number in a column's format.
    QString formatNumber(int column, double v) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    int shownDecimals(int column, double v) const;
    QVariant displayValue(const EntryLine& l, int row, int column) const;
    QString editText(const EntryLine& l, int column) const;
    StoredLines stored_;
    EditHandler handler_;
    int qtyDecimals_ = 0;
    int priceDecimals_ = 0;
};
