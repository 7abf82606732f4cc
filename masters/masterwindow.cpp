/*
 * Builds and runs a master list window from a MasterWindowDef. The constructor sets the window
 * itself, and buildControls makes the grid over a WorkTableModel of the work table, the busy
 * notice, the nine command buttons and the hidden detail panel, and wires them; initList then sets
 * the widths and fills the list. Every button passes through runCommand, which commits the grid's
 * pending edit first, and commands that discard unstored work go through runDropping, which asks
 * MayDropMasterWork before running. The subclass hooks (readMaster, fillDetail, detailValues and
 * the rest) supply what differs. detailShown_ snapshots the panel after each fill or empty so that
 * detailHoldsTyped can detect typed changes.
 */
#include "masters/masterwindow.h"

#include "app/hint/hintwindow.h"
#include "app/messages/msg.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/growinglayout.h"
#include "app/ui/inputs.h"
#include "app/ui/pictures.h"
#include "masters/windowhelpers.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// The tool-tip is set only when the def has one (non-null tip); the geometry is converted from
// twips.
QPushButton* Button(QWidget* parent, const ControlDef& c)
{
    auto* b = MakeControl<QPushButton>(parent, QString::fromUtf8(c.name));
    b->setText(QString::fromUtf8(c.text));
    if (c.tip)
        b->setToolTip(QString::fromUtf8(c.tip));
    b->setGeometry(TwipRect(c.at));
    return b;
}

QLabel* Caption(QWidget* parent, const ControlDef& c)
{
    auto* l = MakeControl<QLabel>(parent, QString::fromUtf8(c.name));
    l->setText(QString::fromUtf8(c.text));
    l->setGeometry(TwipRect(c.at));
    return l;
}

}  // namespace

void WarnMaster(const QString& text) { ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), text); }

// def_ is kept by reference, so the def must outlive the window; WA_DeleteOnClose deletes the
// window once a close is accepted.
MasterWindow::MasterWindow(const MasterWindowDef& def, QWidget* parent) : QWidget(parent, Qt::Window), def_(def)
{
    setObjectName(QString::fromUtf8(def.formName));
    setWindowTitle(QString::fromUtf8(def.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    resize(Twip(def.size.width()), Twip(def.size.height()));
}

void MasterWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open, and because the close was not accepted it is not
    // deleted either.
    if (!MayCloseMasterWindow(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QFont MasterWindow::detailFont() const { return QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12); }

void MasterWindow::buildControls()
{
    countCaption = Caption(this, def_.countCaption);
    Lbl登録数 = MakeControl<QLabel>(this, QStringLiteral("Lbl登録数"), TwipRect(def_.countAt));
    cmdHint = MakeControl<QPushButton>(this, QStringLiteral("cmdHint"), TwipRect(def_.hintAt));
    cmdHint->setIcon(HelpButtonIcon());
    // The icon is six pixels smaller than the button in each dimension, so it sits inside the
    // button's border.
    cmdHint->setIconSize(cmdHint->size() - QSize(6, 6));

    model_ = new WorkTableModel(def_.table->work, def_.columns, true, this);
    // Column 1 is the name column: enterKey moves to it, and entryDetail compares it with the
    // stored name.
    if (def_.fitName)
        model_->setTextRule(1, def_.fitName);
    grid_ = new MasterGrid(model_, this);
    grid_->setObjectName(QString::fromUtf8(def_.gridName));
    grid_->setGeometry(TwipRect(def_.gridAt));

    notice_ = MakeControl<QFrame>(this, QString::fromUtf8(def_.noticePanel));
    notice_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    notice_->setAutoFillBackground(true);
    notice_->setGeometry(TwipRect(def_.noticeAt));
    noticeLabel_ = MakeControl<QLabel>(notice_, QString::fromUtf8(def_.noticeLabel), TwipRect(270, 150, 2655, 255));
    notice_->hide();

    CnButtons = MakeControl<QFrame>(this, QStringLiteral("imContainer3D2"));
    CnButtons->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CnButtons->setGeometry(TwipRect(def_.buttonsAt));
    // The order of these pointers must match the order of def_.buttons; def_.buttons needs at
    // least nine entries.
    QPushButton** buttons[] = {&cmd閉じる, &cmd読込, &cmd登録, &cmd削除, &cmdクリア, &cmd詳細, &cmd新規, &linkButton, &cmd選択};
    for (int i = 0; i < 9; ++i)
        *buttons[i] = Button(CnButtons, def_.buttons[i]);

    // Detail panel, hidden at load.
    detail_ = MakeControl<QFrame>(this, QString::fromUtf8(def_.detailName));
    detail_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    detail_->setAutoFillBackground(true);
    detail_->setGeometry(TwipRect(def_.detailAt));
    detailInner_ = MakeControl<QFrame>(detail_, QStringLiteral("imFrame3D1"));
    detailInner_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    detailInner_->setGeometry(TwipRect(def_.detailInnerAt));
    // The object-name selector limits the white background to this frame; without it, the QLabel
    // children (QFrame subclasses) would turn white too.
    detailInner_->setStyleSheet(QStringLiteral("QFrame#imFrame3D1 { background: white; }"));
    auto* band = MakeControl<QLabel>(detailInner_, QStringLiteral("lblTitleBand"), TwipRect(def_.detailBandAt));
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, BgrColor(0x00C98256));
    bp.setColor(QPalette::WindowText, BgrColor(0x00C0FFFF));
    band->setPalette(bp);
    QLabel* title = Caption(detailInner_, def_.detailTitle);
    // The title uses the band's palette, so its text colour matches the band it sits on.
    title->setPalette(bp);
    title->setFont(detailFont());
    QPalette lp = palette();
    lp.setColor(QPalette::WindowText, BgrColor(0x00394927));
    for (const ControlDef& c : def_.detailLabels) {
        QLabel* l = Caption(detailInner_, c);
        l->setFont(detailFont());
        l->setPalette(lp);
    }
    QPushButton** detailButtons[] = {&cmd閉じる詳細, &cmd登録詳細, &cmdクリア詳細, &cmd削除詳細};
    for (int i = 0; i < 4; ++i)
        *detailButtons[i] = Button(detailInner_, def_.detailButtons[i]);
    detail_->hide();

    // The list grows with the window; the commands and the hint keep to its right edge.
    auto* sizes = new GrowingLayout(this);
    sizes->grow(grid_);
    sizes->keepRight(CnButtons);
    sizes->keepRight(cmdHint);

    connect(cmd閉じる, &QPushButton::clicked, this, [this] { close(); });
    connect(cmd読込, &QPushButton::clicked, this,
            [this] { runDropping(MasterWork::List, QStringLiteral("読込みます"), [this] { readList(); }); });
    connect(cmd登録, &QPushButton::clicked, this, [this] { runCommand([this] { entryList(); }); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { runCommand([this] { deleteTicked(); }); });
    connect(cmdクリア, &QPushButton::clicked, this,
            [this] { runDropping(MasterWork::List, QStringLiteral("クリアします"), [this] { clearCommand(); }); });
    const QString detailTitle = QString::fromUtf8(def_.detailTitle.text);
    // The title is captured by value because the lambda outlives this function.
    connect(cmd詳細, &QPushButton::clicked, this, [this, detailTitle] {
        runDropping(MasterWork::Panel, detailTitle + QStringLiteral("を表示します"), [this] { openDetail(); });
    });
    connect(cmd新規, &QPushButton::clicked, this,
            [this] { runDropping(MasterWork::Panel, QStringLiteral("新規に入力します"), [this] { newDetail(); }); });
    connect(linkButton, &QPushButton::clicked, this, [this] { runCommand([this] { readLink(); }); });
    // 選択 and a double-click both hand over the current row through runCommand, so a pending edit
    // is committed or refused first.
    connect(cmd選択, &QPushButton::clicked, this, [this] { runCommand([this] { handOver(grid_->currentRow()); }); });
    connect(cmdHint, &QPushButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
    connect(grid_, &MasterGrid::doubleClicked, this, [this] { runCommand([this] { handOver(grid_->currentRow()); }); });
    connect(grid_, &MasterGrid::currentCellChanged, this, [this](int, int column) {
        // The IME is switched on each time the current cell moves, and off only in the columns
        // listed in imeOffColumns.
        grid_->paneOf(column)->setImeWanted(!def_.imeOffColumns.contains(column));
    });
    // The refused entry stays in its cell for correction.
    connect(model_, &WorkTableModel::entryTold, this, [this](const QString& why) {
        WarnMaster(why);
        grid_->focusRefused();
    });
    // enterKey returns true when it consumed the key; false lets the grid handle it normally.
    grid_->keyHook = [this](QKeyEvent* e) { return enterKey(e); };
    // The panel's buttons take the same path: an entry the list refused stops them too.
    connect(cmd閉じる詳細, &QPushButton::clicked, this, [this] { runCommand([this] { closeDetail(); }); });
    connect(cmd登録詳細, &QPushButton::clicked, this, [this] { runCommand([this] { entryDetail(); }); });
    connect(cmdクリア詳細, &QPushButton::clicked, this, [this, detailTitle] {
        runDropping(MasterWork::Panel, detailTitle + QStringLiteral("をクリアします"), [this] { emptyDetail(); });
    });
    connect(cmd削除詳細, &QPushButton::clicked, this, [this] { runCommand([this] { deleteDetail(); }); });
}

void MasterWindow::initList()
{
    // Columns beyond def_.widths keep their default width.
    for (int c = 0; c < def_.widths.size(); ++c)
        grid_->setColumnWidth(c, Twip(def_.widths[c]));
    model_->refresh();
}

void MasterWindow::runCommand(const std::function<void()>& f)
{
    // A refused entry, typed just now or before the click took the focus,
    // stays in its cell and its message follows; the command waits for a valid one.
    if (!grid_->commitPending())
        return;
    f();
}

void MasterWindow::runDropping(MasterWork drops, const QString& then, const std::function<void()>& f)
{
    // Capturing by reference works here because runCommand calls this lambda before it returns.
    runCommand([&] {
        if (MayDropMasterWork(this, drops, then))
            f();
    });
}

bool MasterWindow::enterKey(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    const QModelIndex cur = grid_->currentIndex();
    // Only Enter in the wrap column of a stored row is taken over; any other key, column or row
    // past the stored rows returns false.
    if (!cur.isValid() || cur.column() != def_.enterWrapColumn || cur.row() >= model_->storedRows())
        return false;
    int next = cur.row() + 1;
    // On the last stored row there is no next row, so the cursor stays on that row: with 5 stored
    // rows, Enter on row 4 gives next 5, which is not below 5, so row 4 column 1 is selected.
    if (next >= model_->storedRows())
        next = cur.row();
    grid_->setCurrentCell(next, 1);
    return true;
}

void MasterWindow::readList()
{
    ReadCount count;
    QString error;
    bool ok;
    {
        // The notice lives only for this scope, so it is gone before a warning appears; the model
        // is refreshed even after a failure, so the list shows what the work table holds.
        BusyNotice busy(notice_, noticeLabel_, Notice読込, CnButtons);
        ok = readMaster(&count, &error);
        model_->refresh();
    }
    // Only a successful read marks the list as stored; the count label is set either way, showing
    // the zeros of a default ReadCount when the read gave none.
    if (ok)
        model_->setUnstored(false);
    Lbl登録数->setText(CountText(count));
    if (!ok)
        WarnMaster(error);
}

void MasterWindow::entryList()
{
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), def_.table->what))
        return;
    QString error;
    bool ok;
    {
        BusyNotice busy(notice_, noticeLabel_, Notice登録, CnButtons);
        // A false return leaves the tables as they were, so the list keeps its unstored mark.
        ok = EntryMasterList(*def_.table, &error);
        model_->refresh();
    }
    if (ok)
        model_->setUnstored(false);
    if (!ok)
        WarnMaster(error);
}

void MasterWindow::deleteTicked()
{
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("指定確認"), def_.table->what))
        return;
    int names = 0;
    QString error;
    // No busy notice is shown here; the list is refreshed only when ticked rows were found, and
    // the unstored mark is left as it was.
    const bool ok = DeleteTickedRows(*def_.table, &names, &error);
    if (names > 0)
        model_->refresh();
    if (!ok)
        WarnMaster(error);
}

void MasterWindow::clearList()
{
    QString error;
    // The model is refreshed on success and on failure alike; only success clears the unstored
    // mark.
    if (!ClearMasterList(*def_.table, &error))
        WarnMaster(error);
    else
        model_->setUnstored(false);
    model_->refresh();
}

void MasterWindow::readLink()
{
    const QString subject = QString::fromUtf8(def_.linkSubject);
    // A failed link check stops the import before any question is asked.
    if (const auto fail = CheckLink(*def_.linkApp, *def_.linkPath, subject)) {
        ShowMsg(QStringLiteral("その他"), fail->detail, fail->subject);
        return;
    }
    // The import replaces the list.
    if (!MayDropMasterWork(this, MasterWork::List, QStringLiteral("参照します")))
        return;
    QString error, cut;
    LinkResult result;
    {
        BusyNotice busy(notice_, noticeLabel_, Notice読込, CnButtons);
        // The row count is not wanted, so nullptr is passed; cut collects the notice about names
        // shortened on import.
        result = def_.importLink(*def_.linkApp, *def_.linkPath, nullptr, &error, &cut);
        model_->refresh();
    }
    // Imported rows wait for 登録.
    if (result == LinkResult::Imported)
        model_->setUnstored(true);
    // A failure shows its error; otherwise a notice about cut names, if there is one, is shown
    // instead.
    if (result == LinkResult::Failed)
        WarnMaster(error);
    else if (!cut.isEmpty())
        WarnMaster(cut);
}

void MasterWindow::openDetail()
{
    detail_->show();
    detail_->raise();
    // putDetail also takes the snapshot, so the freshly filled panel does not count as typed work.
    putDetail(grid_->currentRow());
    detailNameBox->setFocus();
}

void MasterWindow::newDetail()
{
    detail_->show();
    detail_->raise();
    emptyDetail();
    detailNameBox->setFocus();
}

void MasterWindow::putDetail(int row)
{
    fillDetail(row);
    detailShown_ = detailValues();
}

void MasterWindow::emptyDetail()
{
    clearDetail();
    detailShown_ = detailValues();
}

bool MasterWindow::detailHoldsTyped()
{
    // Hidden by its 閉じる, the panel keeps its boxes until 詳細 or 新規 fills them.
    if (detailShown_.isEmpty())
        return false;
    // A number box whose text does not show a value (typed but not accepted) counts as typed work
    // even when detailValues is unchanged.
    for (const NumberBox* box : detail_->findChildren<NumberBox*>())
        if (!box->showsValue())
            return true;
    return detailValues() != detailShown_;
}

void MasterWindow::closeDetail()
{
    // Only hides the panel; its boxes and detailShown_ stay, so detailHoldsTyped still reports
    // work typed before the close.
    detail_->hide();
    grid_->focusGrid();
}

void MasterWindow::deleteDetail()
{
    // Commits the panel's boxes first; a refused entry stops the deletion, and an empty name ends
    // it silently.
    if (!CommitEntries(detail_))
        return;
    const QString name = detailNameBox->text();
    if (name.isEmpty())
        return;
    // The list is read again after the deletion.
    if (!MayDropMasterWork(this, MasterWork::List, QStringLiteral("削除します")))
        return;
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), name))
        return;
    // No error text is requested, so the warning names only the row.
    if (!RemoveMasterRows(*def_.table, name)) {
        WarnMaster(name + QStringLiteral(" を削除できませんでした。"));
        return;
    }
    readList();
    emptyDetail();
    detailNameBox->setFocus();
}

void MasterWindow::entryDetail()
{
    // What the panel's boxes show, the one with the focus included.
    if (!CommitEntries(detail_) || takeDetailRefusal())
        return;
    QString name = detailNameBox->text();
    if (def_.fitName) {
        // A name longer than it may be is cut in its box and told, before the question names it.
        QString notice;
        // own is empty because the panel's row is not a list row, so a cut matching any stored or
        // listed product is refused.
        const std::optional<QString> fitted = def_.fitName(name, QString(), &notice);
        if (!fitted) {
            // A cut that would merge it with another product: the user renames one.
            WarnMaster(notice);
            detailNameBox->setFocus();
            return;
        }
        name = *fitted;
        if (!notice.isEmpty()) {
            detailNameBox->setText(name);
            WarnMaster(notice);
        }
    }
    // When emptyNameNotice is the empty string, an empty name ends 登録 without any message.
    if (name.isEmpty()) {
        if (*def_.emptyNameNotice) {
            ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), QString::fromUtf8(def_.emptyNameNotice));
            detailNameBox->setFocus();
        }
        return;
    }
    // The list is read again after the row is stored.
    if (!MayDropMasterWork(this, MasterWork::List, QStringLiteral("登録します")))
        return;
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), name))
        return;
    // Fields in detailKeepsWhenEmpty keep the master's value when their box is empty; every other
    // field is written as shown.
    if (!StoreMasterRow(*def_.table, detailValues(), def_.detailKeepsWhenEmpty)) {
        // The typed row stays in the panel.
        WarnMaster(name + QStringLiteral(" を登録できませんでした。"));
        return;
    }
    readList();
    // The stored row in the list, compared exactly; the end of the list when the filters exclude it.
    int found = model_->rowCount() - 1;
    for (int r = 0; r < model_->storedRows(); ++r) {
        if (model_->value(r, 1).toString() == name) {
            found = r;
            break;
        }
    }
    grid_->setCurrentCell(found, 1, def_.focusAfterEntry);
    // Emptying after the store takes a new snapshot, so the stored values do not count as unstored
    // work.
    emptyDetail();
    if (def_.focusAfterEntry)
        detailNameBox->setFocus();
}
