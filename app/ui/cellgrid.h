#pragma once
#include <QTableView>

// The grids whose cells the user types into (the invoice lines, the master
// lists). A click on the cell that is current already opens it only after
// the double-click interval, and Qt drops the keys typed meanwhile; here such
// a key opens the cell at once and is kept, as it is at any other time.
class CellGrid : public QTableView {
    Q_OBJECT
public:
    explicit CellGrid(QWidget* parent = nullptr);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // The editor open in the grid, whatever has the focus now (null: none).
    QWidget* openEditor() const;
};
