#include "app/ui/cellcombo.h"
#include "app/ui/inputs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <memory>
#include <utility>

namespace {
constexpr const char* FilledProperty = "cellFilled";

// The open list takes a pick (Enter, a click) in an event filter of Qt's own
// on its view, which then sends activated. A watcher installed after that
// filter sees the key or click first and notes the row Qt will pick.
class PickWatch : public QObject {
public:
    PickWatch(QComboBox* box, QAbstractItemView* view, std::shared_ptr<int> noted)
        : QObject(box), view_(view), noted_(std::move(noted))
    {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only a key or a release touches the view: other events also come
        // while the view is being destroyed, when it is no view any more.
        const bool keyEvent = e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride;
        if (!keyEvent && e->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* key = keyEvent ? static_cast<QKeyEvent*>(e) : nullptr;
        const bool enter = key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        const bool release = !keyEvent && watched == view_->viewport();
        const QModelIndex current = view_->currentIndex();
        if ((enter || release) && view_->isVisible() && current.isValid() && (current.flags() & Qt::ItemIsEnabled))
            *noted_ = current.row();
        return false;
    }

private:
    QAbstractItemView* view_;
    std::shared_ptr<int> noted_;
};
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

void SetPickList(QComboBox* box, QAbstractItemView* view, std::function<void(int row)> picked)
{
    auto noted = std::make_shared<int>(-1);
    box->setView(view);
    new PickWatch(box, view, noted);
    // Any other activated (editing ended, a step of the closed box) drops
    // what was noted.
    QObject::connect(box, &QComboBox::activated, box, [noted, picked = std::move(picked)](int row) {
        if (std::exchange(*noted, -1) == row && row >= 0)
            picked(row);
    });
}
