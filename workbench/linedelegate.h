#pragma once
#include "workbench/lines.h"

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

// Editors of the detail grid: the product drop-down (DD商品参照) in 品名, the
// unit drop-down (DD単位参照) in 単位, a plain box elsewhere. Enter commits
// the cell and hands the move to the page.
class LineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LineDelegate(QObject* parent = nullptr);

    void setProducts(std::vector<PickedProduct> products) { products_ = std::move(products); }
    const std::vector<PickedProduct>& products() const { return products_; }
    void setUnits(QStringList units) { units_ = std::move(units); }
    const QStringList& units() const { return units_; }
    // Decimals shown for the price column of the product list.
    void setPriceDecimals(int decimals) { priceDecimals_ = decimals; }
    // The next editor of this cell opens with a refused text instead of the
    // cell's value.
    void keepTyped(int row, int column, const QString& text) { kept_ = {row, column, text}; }

    // A product picked from the list for a row.
    std::function<void(int row, const PickedProduct&)> onPick;
    // Enter pressed in the editor of a cell, after the cell was committed.
    std::function<void(int row, int column)> onEnter;
    // Tab or Backtab in an editor, after the cell was committed: leave the grid.
    std::function<void(bool forward)> onTab;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    // A number wider than its cell (a large subtotal) is drawn smaller, in full.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::vector<PickedProduct> products_;
    QStringList units_;
    int priceDecimals_ = 0;
    struct Kept {
        int row = -1, column = -1;
        QString text;
    };
    mutable Kept kept_;
};
