// History page: the list of stored invoices, its criteria, marks and deletes.
#include "workbench/historypage.h"

#include "app/messages/msg.h"
#include "app/ui/geometry.h"
#include "workbench/historylistmodel.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/eventhook.h"
#include "workbench/mainwindow.h"
#include "workbench/workbenchstate.h"
#include "workbench/worknotice.h"

#include <QHeaderView>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QtMath>
#include <QStyle>
#include <QStyledItemDelegate>
#include <limits>

void HistoryPage::setupBehaviour()
{
    model_ = new HistoryListModel(this);
    Grid履歴リスト->setModel(model_);
    Grid履歴リスト->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid履歴リスト->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid履歴リスト->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid履歴リスト->verticalHeader()->hide();
    // The range as the date boxes show it; a refused date stops the reading.
    connect(cmd読込, &QPushButton::clicked, this, [this] {
        if (CommitEntries(this))
            Read請求履歴();
    });
    connect(cmd履歴削除, &QPushButton::clicked, this, [this] { Delete履歴(); });
    connect(cmd履歴クリア, &QPushButton::clicked, this, [this] { cmd履歴クリア_Click(); });
    connect(cmd請求書, &QPushButton::clicked, this, [this] { Open請求書(); });
    // The mark toggles on a click in the check column. A widget gets a double
    // click as press, release, double click, release: its press toggled the
    // mark, so the double click itself toggles it once. Space toggles the
    // current row.
    new EventHook(Grid履歴リスト->viewport(), [this](QObject*, QEvent* e) {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        const QModelIndex index = Grid履歴リスト->indexAt(me->position().toPoint());
        if (me->button() != Qt::LeftButton || !index.isValid() || index.column() != 0)
            return false;
        // Not an open command either: the view never sees this double click.
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;
        model_->setMarked(index.row(), !model_->isMarked(index.row()));
        return false;
    });
    new EventHook(Grid履歴リスト, [this](QObject*, QEvent* e) {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Space)
            return false;
        const QModelIndex index = Grid履歴リスト->currentIndex();
        if (index.isValid())
            model_->setMarked(index.row(), !model_->isMarked(index.row()));
        return true;
    });
    connect(Grid履歴リスト, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.column() != 0 && !model_->numberText(index.row()).isEmpty())
            Open請求書();
    });
}

void HistoryPage::FormInit履歴()
{
    model_->setDateFormat(g年号 == QStringLiteral("和暦") ? QStringLiteral("gee/mm/dd") : QStringLiteral("yyyy/mm/dd"));
    model_->setCaptions({QString(), QStringLiteral("No."), QStringLiteral("日　付"), QStringLiteral("顧　客　名"),
                         QStringLiteral("件　　名")});
    const int widths[] = {360, 900, 1365, 3690, 3870};
    for (int c = 0; c < 5; ++c)
        Grid履歴リスト->setColumnWidth(c, Twip(widths[c]));
    // No. fits the largest number as the grid writes it (item views leave out
    // digit grouping), with a cell's text margins and the grid line; the
    // subject column gives up what that takes.
    QLocale locale = Grid履歴リスト->locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString largest = QString::number(std::numeric_limits<qint32>::max());
    if (auto* delegate = qobject_cast<QStyledItemDelegate*>(Grid履歴リスト->itemDelegate()))
        largest = delegate->displayText(std::numeric_limits<qint32>::max(), locale);
    const int textMargin = Grid履歴リスト->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid履歴リスト) + 1;
    const int numberWidth = qCeil(QFontMetricsF(Grid履歴リスト->font()).horizontalAdvance(largest)) + 2 * textMargin
                            + (Grid履歴リスト->showGrid() ? 1 : 0);
    if (numberWidth > Twip(widths[1])) {
        Grid履歴リスト->setColumnWidth(4, Twip(widths[4]) - (numberWidth - Twip(widths[1])));
        Grid履歴リスト->setColumnWidth(1, numberWidth);
    }
    Grid履歴リスト->horizontalHeader()->setSectionsMovable(false);
    model_->refresh();
}

void HistoryPage::Clear履歴()
{
    ClearHistoryList();
    model_->refresh();
}

void HistoryPage::cmd履歴クリア_Click()
{
    cmb履歴顧客名->setCurrentIndex(-1);
    cmb履歴顧客名->setEditText(QString());
    txt開始->clearDate();
    txt終了->clearDate();
    Clear履歴();
}

void HistoryPage::Read請求履歴()
{
    int count = 0;
    QString error;
    bool ok = false;
    {
        const WorkNotice notice(CnRirekiMsg, lblRirekiMsg, QStringLiteral("読込中です････"));
        ok = ReadHistory({cmb履歴顧客名->currentText(), txt開始->date(), txt終了->date()}, &count, &error);
        model_->refresh();
    }
    if (ok)
        num登録件数->setValue(count);
    else
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
                QStringLiteral("請求書の一覧を読み込めませんでした。\n%1").arg(error));
}

void HistoryPage::Delete履歴()
{
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("指定確認"), QStringLiteral("請求書")))
        return;
    int deleted = 0;
    QString error;
    if (!DeleteMarkedHistory(&deleted, &error)) {
        // Nothing was deleted; the list and its marks stay.
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
                QStringLiteral("請求書を削除できませんでした。\n%1").arg(error));
        return;
    }
    if (deleted > 0)
        model_->refresh();
}

void HistoryPage::Open請求書()
{
    const QModelIndex current = Grid履歴リスト->currentIndex();
    const QString number = current.isValid() ? model_->numberText(current.row()) : QString();
    MainWindow* main = mainWindow();
    if (number.isEmpty() || !main || !main->invoice)
        return;
    InvoicePage* page = main->invoice;
    page->txtNo->setText(number);
    {
        // The tab switch and the focus move must not load the number a second time.
        QScopedValueRollback<bool> quiet(page->storeBusy, true);
        if (main->SSTab1)
            main->SSTab1->setCurrentIndex(0);
        page->cmb顧客名->setFocus();
    }
    const QScopedValueRollback<std::optional<qint32>> listed(page->listedNo, ParseInvoiceNumber(number));
    page->txtNo_Leave();
}
