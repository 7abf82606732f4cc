#include "app/ui/cellcombo.h"
#include "app/ui/inputs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

namespace {
constexpr const char* FilledProperty = "cellFilled";
}  // namespace

QComboBox* NewCellCombo(QWidget* parent, const QStringList& names)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    KeepTypedText(box);
    box->addItems(names);
    box->setCurrentIndex(-1);
    FitPopupToEntries(box);
    return box;
}

void FitPopupToEntries(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, view->sizeHintForIndex(box->model()->index(i, box->modelColumn())).width());
    // The entries' own margins are in their size hints; the frame and a
    // scroll bar (a long list) come on top.
    const int room = widest + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(qMax(view->minimumWidth(), room));
}

void FillCellCombo(QComboBox* editor, const QString& text)
{
    if (editor->property(FilledProperty).toBool())
        return;
    editor->setProperty(FilledProperty, true);
    editor->setEditText(text);
    if (QLineEdit* edit = editor->lineEdit())
        edit->selectAll();
}
