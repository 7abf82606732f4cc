#pragma once
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QWidget;

// The drop-down cells of the lists (the master lists and the invoice grid)
// share one editor: an editable combo box over a list of names.

// A drop-down cell editor over names. Its popup is as wide as its longest
// name, however narrow the column.
QComboBox* NewCellCombo(QWidget* parent, const QStringList& names);
// Makes the popup as wide as the longest entry of the box.
void FitPopupToEntries(QComboBox* box);
// Puts the cell's text into its editor as the editor opens, all of it
// selected, so that a key that opens the editor replaces the text, as in a
// text cell (Qt selects the text of a line edit editor, not a combo box's).
// Later calls (a view refreshing an open editor) leave what is typed alone.
void FillCellCombo(QComboBox* editor, const QString& text);

// Gives box its list view, and calls picked with the row the user picks in
// the open list: a click on an entry, or Enter on the highlighted one.
// QComboBox::activated is not such a pick: it also comes when editing ends
// (Return, Tab, a click elsewhere) on a text that matches an entry, and when
// the arrows or the wheel step the closed box.
void SetPickList(QComboBox* box, QAbstractItemView* view, std::function<void(int row)> picked);
