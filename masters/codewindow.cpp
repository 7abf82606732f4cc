/*
 * Edits one kind's 30 code names in a grid bound to wコードマスタ. A choice in the kind box and the クリア,
 * 行削除 and 登録 buttons all go through runCommand, so a pending cell edit is committed first; each
 * then calls the code store and refreshes the model. shownKind_ records which kind the list holds,
 * and the box is set back to it when a switch is refused or fails. The model's unstored flag is
 * cleared after each successful clear, read, store or delete, and closing asks through
 * MayCloseMasterWindow.
 */
#include "masters/codewindow.h"

#include "app/helpers.h"
#include "app/messages/msg.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/growinglayout.h"
#include "masters/codestore.h"
#include "masters/worktablemodel.h"
#include "workbench/unstoredwork.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Every warning in this window uses the "その他" / "注意" message.
void Warn(const QString& text) { ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), text); }

}  // namespace

CodeWindow::CodeWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frmコード"));
    setWindowTitle(QStringLiteral("コード"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    resize(Twip(5160), Twip(6870));

    imContainer3D1 = MakeControl<QFrame>(this, "imContainer3D1");
    imContainer3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    imContainer3D1->setGeometry(0, 0, Twip(5160), Twip(6870));
    Label2 = MakeControl<QLabel>(imContainer3D1, "Label2");
    Label2->setText(QStringLiteral("区分"));
    Label2->setGeometry(TwipRect(240, 180, 700, 255));
    cmb区分 = MakeControl<PickCombo>(imContainer3D1, "cmb区分");
    cmb区分->setGeometry(TwipRect(960, 120, 2775, 360));

    using K = WorkTableModel::Kind;
    // The columns are 0 行番号, 1 チェック, 2 code and 3 sname. Columns 0 and 2 are hidden, and gridKey
    // depends on the name being in column 3.
    model_ = new WorkTableModel(QStringLiteral("wコードマスタ"),
                                {{QStringLiteral("行番号"), QStringLiteral("行番号"), K::Number},
                                 {QStringLiteral("チェック"), QString(), K::Check, Qt::AlignCenter},
                                 {QStringLiteral("code"), QStringLiteral("code")},
                                 {QStringLiteral("sname"), QStringLiteral("名　　称")}},
                                false, this);
    Gridコードマスタ = MakeControl<GridView>(imContainer3D1, "Gridコードマスタ");
    Gridコードマスタ->setModel(model_);
    Gridコードマスタ->setGeometry(TwipRect(240, 660, 3615, 5970));
    Gridコードマスタ->setColumnHidden(0, true);
    Gridコードマスタ->setColumnHidden(2, true);
    Gridコードマスタ->verticalHeader()->hide();
    Gridコードマスタ->setColumnWidth(1, Twip(330));
    Gridコードマスタ->horizontalHeader()->setStretchLastSection(true);
    Gridコードマスタ->horizontalHeader()->setSectionsMovable(false);
    // Return and Enter reach gridKey before the grid handles them.
    Gridコードマスタ->keyHook = [this](QKeyEvent* e) { return gridKey(e); };
    Gridコードマスタ->installEventFilter(this);

    imContainer3D2 = MakeControl<QFrame>(imContainer3D1, "imContainer3D2");
    imContainer3D2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    imContainer3D2->setGeometry(TwipRect(4020, 660, 915, 3855));
    auto button = [this](const char* name, const char* caption, const char* tip, int i) {
        auto* b = MakeControl<QPushButton>(imContainer3D2, QString::fromUtf8(name));
        b->setText(QString::fromUtf8(caption));
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        // Buttons are stacked 930 twips apart: button i has its top at 60 + 930 × i, so クリア (i =
        // 3) sits at 2850.
        b->setGeometry(TwipRect(60, 60 + i * 930, 795, 870));
        return b;
    };
    cmd閉じる = button("cmd閉じる", "閉じる", "単位登録画面を終了します。", 0);
    cmd登録 = button("cmd登録", "登録", "左明細の単位を登録します。", 1);
    cmd行削除 = button("cmd行削除", "行削除", nullptr, 2);
    cmdクリア = button("cmdクリア", "クリア", nullptr, 3);
    // Its design size is its least; the list grows with the window, the commands keep to its right edge.
    auto* sizes = new GrowingLayout(this);
    sizes->grow(imContainer3D1);
    sizes->grow(Gridコードマスタ);
    sizes->keepRight(imContainer3D2);

    // Another kind replaces the list; kept, the list keeps its kind in the box.
    connect(cmb区分, &QComboBox::activated, this, [this](int) {
        runCommand([this] {
            if (MayDropMasterWork(this, MasterWork::List, QStringLiteral("区分を切り替えます")))
                Readコード();
        });
        // This runs whether or not the command read anything, so a refused pending edit or a
        // refused switch puts the shown kind back in the box.
        if (cmb区分->text() != shownKind_)
            cmb区分->setText(shownKind_);
    });
    connect(cmdクリア, &QPushButton::clicked, this, [this] {
        runCommand([this] {
            if (!MayDropMasterWork(this, MasterWork::List, QStringLiteral("クリアします")))
                return;
            Clearコード();
            cmb区分->setFocus();
        });
    });
    connect(cmd行削除, &QPushButton::clicked, this, [this] { runCommand([this] { delete行(); }); });
    connect(cmd登録, &QPushButton::clicked, this, [this] { runCommand([this] { Entryコード(); }); });
    // The message comes first, then focus returns to the refused editor so the name can be
    // corrected in place.
    connect(model_, &WorkTableModel::entryTold, this, [this](const QString& why) {
        Warn(why);
        if (QWidget* editor = Gridコードマスタ->refusedEditor())
            editor->setFocus();
    });
    connect(cmd閉じる, &QPushButton::clicked, this, [this] { close(); });

    // Load.
    Clearコード();
}

// The input method opens while the grid has focus and closes when focus leaves. The event is never
// consumed.
bool CodeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Gridコードマスタ) {
        if (event->type() == QEvent::FocusIn)
            SetImeOpen(Gridコードマスタ, true);
        else if (event->type() == QEvent::FocusOut)
            SetImeOpen(Gridコードマスタ, false);
    }
    return QWidget::eventFilter(watched, event);
}

void CodeWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the close keeps the window. Accepting it deletes the window, because
    // WA_DeleteOnClose is set.
    if (!MayCloseMasterWindow(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void CodeWindow::runCommand(const std::function<void()>& f)
{
    // A name the work file did not take stays in its cell, is told again and stops the command.
    if (Gridコードマスタ->commitPending())
        f();
}

void CodeWindow::Clearコード()
{
    QString error;
    const bool cleared = Clearコードワーク(&error);
    // A list that could not be emptied still shows its kind's names: the box keeps that kind.
    if (cleared)
        shownKind_.clear();
    // The box's items are rebuilt each time, then it shows shownKind_, which is empty after a
    // successful clear.
    cmb区分->clearList();
    cmb区分->addItems(CodeKinds);
    cmb区分->setText(shownKind_);
    if (!cleared)
        Warn(QStringLiteral("一覧を消去できませんでした。"));
    else
        model_->setUnstored(false);
    // The model refreshes on failure too, so the grid shows whatever the work table still holds.
    model_->refresh();
}

void CodeWindow::Readコード()
{
    const QString kind = cmb区分->text();
    if (kind.isEmpty())
        return;
    QString error;
    // A failed read leaves the list as it was: the box shows its kind again
    // (before the message), and 登録 never stores one kind's names as another's.
    if (!::Readコード(kind, &error)) {
        cmb区分->setText(shownKind_);
        Warn(error);
    } else {
        shownKind_ = kind;
        model_->setUnstored(false);
    }
    model_->refresh();
}

void CodeWindow::Entryコード()
{
    const QString kind = cmb区分->text();
    if (kind.isEmpty())
        return;
    // A cancelled confirmation leaves the list unstored, so closing still asks.
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), kind))
        return;
    QString error;
    // On failure the unstored flag stays set.
    if (!::Entryコード(kind, &error)) {
        Warn(error);
        return;
    }
    model_->setUnstored(false);
    ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), kind);
}

void CodeWindow::delete行()
{
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定されたデータ")))
        return;
    QString error;
    // The list's other names are stored with it.
    if (!::Delete行(cmb区分->text(), &error))
        Warn(error);
    else
        model_->setUnstored(false);
    model_->refresh();
    Gridコードマスタ->setFocus();
}

// Enter in the name column moves to the next row's name and is consumed; on the last row the
// cursor stays put. Enter in any other column only focuses the grid and is passed on; any other
// key returns false.
bool CodeWindow::gridKey(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    const QModelIndex cur = Gridコードマスタ->currentIndex();
    if (cur.isValid() && cur.column() == 3 && cur.row() < model_->rowCount()) {
        int next = cur.row() + 1;
        if (next >= model_->rowCount())
            next = cur.row();
        Gridコードマスタ->setCurrentIndex(model_->index(next, 3));
        Gridコードマスタ->setFocus();
        return true;
    }
    Gridコードマスタ->setFocus();
    return false;
}
