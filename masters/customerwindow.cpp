#include "masters/customerwindow.h"

#include "app/components.h"
#include "app/helpers.h"
#include "app/hint/hintwindow.h"
#include "app/messages/msg.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "app/ui/windows.h"
#include "masters/windowhelpers.h"
#include "masters/linkimport.h"
#include "masters/masterstore.h"
#include "masters/worktablemodel.h"
#include "workbench/invoicepage.h"
#include "workbench/mainwindow.h"
#include "workbench/workbenchstate.h"

#include <QKeyEvent>

namespace {

void Warn(const QString& text) { ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), text); }

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* tip, const QRect& r)
{
    auto* b = MakeControl<QPushButton>(parent, QString::fromUtf8(name));
    b->setText(QString::fromUtf8(caption));
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    b->setGeometry(r);
    return b;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, const QRect& r)
{
    auto* l = MakeControl<QLabel>(parent, QString::fromUtf8(name));
    l->setText(QString::fromUtf8(text));
    l->setGeometry(r);
    return l;
}

}  // namespace

CustomerWindow::CustomerWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm顧客情報"));
    setWindowTitle(QStringLiteral("顧客情報"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    resize(Twip(11300), Twip(8100));
    createControls();
    // Load: FormInit, then the list with empty filters.
    FormInit();
    Read顧客マスタ();
}

void CustomerWindow::createControls()
{
    Label1 = Caption(this, "Label1", "顧客名", TwipRect(240, 180, 800, 255));
    txt顧客名 = MakeControl<QLineEdit>(this, "txt顧客名");
    txt顧客名->setGeometry(TwipRect(1080, 120, 2775, 375));
    Label2 = Caption(this, "Label2", "かな", TwipRect(4080, 180, 600, 255));
    txtかな = MakeControl<QLineEdit>(this, "txtかな");
    txtかな->setGeometry(TwipRect(4680, 120, 1515, 375));
    Label3 = Caption(this, "Label3", "顧客数", TwipRect(6420, 180, 800, 255));
    Lbl登録数 = Caption(this, "Lbl登録数", "", TwipRect(7260, 180, 1875, 255));
    cmdHint = MakeControl<QPushButton>(this, "cmdHint");
    cmdHint->setGeometry(TwipRect(9480, 60, 615, 615));
    cmdHint->setIcon(HelpButtonIcon());
    cmdHint->setIconSize(cmdHint->size() - QSize(6, 6));

    const QList<WorkTableModel::Column> cols = {
        {QStringLiteral("チェック"), QString(), WorkTableModel::Kind::Check, Qt::AlignCenter},
        {QStringLiteral("顧客名"), QStringLiteral("顧客名")},
        {QStringLiteral("顧客情報"), QStringLiteral("顧客情報")},
        {QStringLiteral("ふりがな"), QStringLiteral("ふりがな")},
        {QStringLiteral("敬称"), QStringLiteral("敬称"), WorkTableModel::Kind::Text, Qt::AlignCenter},
        {QStringLiteral("税区分"), QStringLiteral("税区分"), WorkTableModel::Kind::Text, Qt::AlignCenter},
    };
    model_ = new WorkTableModel(QStringLiteral("w顧客マスタ"), cols, true, this);
    Grid顧客マスタ = new MasterGrid(model_, this);
    Grid顧客マスタ->setObjectName(QStringLiteral("Grid顧客マスタ"));
    Grid顧客マスタ->setGeometry(TwipRect(180, 780, 9915, 7140));

    CnKokyakuMsg = MakeControl<QFrame>(this, "CnKokyakuMsg");
    CnKokyakuMsg->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CnKokyakuMsg->setAutoFillBackground(true);
    CnKokyakuMsg->setGeometry(TwipRect(3600, 3300, 3180, 525));
    LblKokyakuMsg = Caption(CnKokyakuMsg, "LblKokyakuMsg", "", TwipRect(270, 150, 2655, 255));
    CnKokyakuMsg->hide();

    CnButtons = MakeControl<QFrame>(this, "imContainer3D2");
    CnButtons->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CnButtons->setGeometry(TwipRect(10200, 60, 915, 7620));
    auto at = [](int i) { return TwipRect(60, 60 + i * 835, 795, 795); };
    cmd閉じる = Button(CnButtons, "cmd閉じる", "閉じる", "顧客情報画面を閉じます。", at(0));
    cmd読込 = Button(CnButtons, "cmd読込", "読込", "顧客情報を明細に読込みます。顧客名や「かな」の一部でも絞り込めます。", at(1));
    cmd登録 = Button(CnButtons, "cmd登録", "登録", nullptr, at(2));
    cmd削除 = Button(CnButtons, "cmd削除", "削除", "チェックマークのある行の顧客データを削除します。", at(3));
    cmdクリア = Button(CnButtons, "cmdクリア", "クリア", "顧客情報画面を消去します。登録済みデータは削除されません。", at(4));
    cmd詳細 = Button(CnButtons, "cmd詳細", "詳細", nullptr, at(5));
    cmd新規 = Button(CnButtons, "cmd新規", "新規", nullptr, at(6));
    cmdリンク参照 = Button(CnButtons, "cmdリンク参照", "参照", "リンク参照　指定された他のアプリの顧客データを参照する", at(7));
    cmd選択 = Button(CnButtons, "cmd選択", "選択", "指定された行の顧客情報を請求書に記入する。", at(8));

    // Detail panel, hidden at load.
    Cn顧客詳細 = MakeControl<QFrame>(this, "Cn顧客詳細");
    Cn顧客詳細->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Cn顧客詳細->setAutoFillBackground(true);
    Cn顧客詳細->setGeometry(TwipRect(1740, 2340, 6915, 3315));
    auto* inner = MakeControl<QFrame>(Cn顧客詳細, "imFrame3D1");
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setGeometry(TwipRect(60, 60, 6795, 3195));
    inner->setStyleSheet(QStringLiteral("QFrame#imFrame3D1 { background: white; }"));
    auto* band = MakeControl<QLabel>(inner, "lblTitleBand");
    band->setGeometry(TwipRect(15, 15, 6795, 375));
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, BgrColor(0x00C98256));
    bp.setColor(QPalette::WindowText, BgrColor(0x00C0FFFF));
    band->setPalette(bp);
    auto* title = Caption(inner, "lblTitle", "顧客詳細", TwipRect(3000, 80, 1095, 255));
    title->setPalette(bp);
    QFont big(QStringLiteral("ＭＳ Ｐゴシック"), 12);
    title->setFont(big);
    QPalette lp = palette();
    lp.setColor(QPalette::WindowText, BgrColor(0x00394927));
    const char* labels[][2] = {{"Label4", "顧客名"}, {"Label5", "顧客情報"}, {"Label6", "ふりがな"}, {"Label7", "敬称"}, {"Label8", "税区分"}};
    const QRect labelAt[] = {TwipRect(120, 660, 1140, 300), TwipRect(120, 1080, 1140, 300), TwipRect(120, 2040, 1140, 300),
                             TwipRect(120, 2460, 1140, 300), TwipRect(2280, 2460, 900, 300)};
    for (int i = 0; i < 5; ++i) {
        QLabel* l = Caption(inner, labels[i][0], labels[i][1], labelAt[i]);
        l->setFont(big);
        l->setPalette(lp);
    }
    txt顧客名詳細 = MakeControl<QLineEdit>(inner, "txt顧客名詳細");
    txt顧客名詳細->setGeometry(TwipRect(1320, 600, 4335, 375));
    txt顧客情報詳細 = MakeControl<QPlainTextEdit>(inner, "txt顧客情報詳細");
    txt顧客情報詳細->setGeometry(TwipRect(1320, 1020, 4335, 915));
    txt顧客情報詳細->setTabChangesFocus(true);
    txtふりがな詳細 = MakeControl<QLineEdit>(inner, "txtふりがな詳細");
    txtふりがな詳細->setGeometry(TwipRect(1320, 1980, 4335, 375));
    cmb敬称 = MakeControl<PickCombo>(inner, "cmb敬称");
    cmb敬称->setGeometry(TwipRect(1320, 2400, 915, 360));
    cmb税区分 = MakeControl<PickCombo>(inner, "cmb税区分");
    cmb税区分->setGeometry(TwipRect(3240, 2400, 1215, 360));
    cmd閉じる詳細 = Button(inner, "cmd閉じる詳細", "閉じる", "顧客情報画面を閉じます。", TwipRect(5880, 60, 795, 765));
    cmd登録詳細 = Button(inner, "cmd登録詳細", "登録", "顧客詳細の登録", TwipRect(5880, 840, 795, 735));
    cmdクリア詳細 = Button(inner, "cmdクリア詳細", "クリア", "顧客詳細画面を消去します", TwipRect(5880, 1590, 795, 735));
    cmd削除詳細 = Button(inner, "cmd削除詳細", "削除", "顧客詳細に表示されている顧客を削除します。", TwipRect(5880, 2340, 795, 795));
    cmd郵便 = Button(inner, "cmd郵便", "", "郵便番号検索フォームを開きます", TwipRect(4980, 2460, 615, 615));
    cmd郵便->setIcon(PostalButtonIcon());
    cmd郵便->setIconSize(cmd郵便->size() - QSize(6, 6));
    QWidget::setTabOrder(txt顧客名詳細, txt顧客情報詳細);
    QWidget::setTabOrder(txt顧客情報詳細, txtふりがな詳細);
    QWidget::setTabOrder(txtふりがな詳細, cmb敬称);
    QWidget::setTabOrder(cmb敬称, cmb税区分);
    QWidget::setTabOrder(cmb税区分, cmd閉じる詳細);
    QWidget::setTabOrder(cmd閉じる詳細, cmd登録詳細);
    QWidget::setTabOrder(cmd登録詳細, cmdクリア詳細);
    QWidget::setTabOrder(cmdクリア詳細, cmd削除詳細);
    QWidget::setTabOrder(cmd削除詳細, cmd郵便);
    Cn顧客詳細->hide();

    // Commands commit the grid's pending edit first.
    connect(cmd閉じる, &QPushButton::clicked, this, [this] { close(); });
    connect(cmd読込, &QPushButton::clicked, this, [this] { runCommand([this] { Read顧客マスタ(); }); });
    connect(cmd登録, &QPushButton::clicked, this, [this] { runCommand([this] { Entry顧客情報(); }); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { runCommand([this] { Delete顧客(); }); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { runCommand([this] { Clear顧客情報(); }); });
    connect(cmd詳細, &QPushButton::clicked, this, [this] { runCommand([this] { Open顧客詳細(); }); });
    connect(cmd新規, &QPushButton::clicked, this, [this] { runCommand([this] { New顧客詳細(); }); });
    connect(cmdリンク参照, &QPushButton::clicked, this, [this] { runCommand([this] { Read顧客リンク(); }); });
    connect(cmd選択, &QPushButton::clicked, this, [this] { runCommand([this] { Select顧客(); }); });
    connect(cmdHint, &QPushButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
    connect(Grid顧客マスタ, &MasterGrid::doubleClicked, this, [this] { runCommand([this] { Select顧客(); }); });
    connect(Grid顧客マスタ, &MasterGrid::currentCellChanged, this, [this](int, int column) {
        Grid顧客マスタ->paneOf(column)->setImeWanted(column != 0);
    });
    Grid顧客マスタ->keyHook = [this](QKeyEvent* e) { return gridKey(e); };
    connect(cmd閉じる詳細, &QPushButton::clicked, this, [this] { Close顧客詳細(); });
    connect(cmd登録詳細, &QPushButton::clicked, this, [this] { Entry顧客詳細(); });
    connect(cmdクリア詳細, &QPushButton::clicked, this, [this] { Clear顧客詳細(); });
    connect(cmd削除詳細, &QPushButton::clicked, this, [this] { Delete顧客詳細(); });
    connect(cmd郵便, &QPushButton::clicked, this, [this] { Search郵便(); });
}

void CustomerWindow::runCommand(const std::function<void()>& f)
{
    Grid顧客マスタ->commitPending();
    f();
}

void CustomerWindow::FormInit()
{
    QString error;
    if (!Prepare顧客リスト(&error))
        Warn(QStringLiteral("敬称と税区分の一覧を作れませんでした。"));
    const int widths[] = {330, 3370, 3500, 1400, 1000, 1200};
    for (int c = 0; c < 6; ++c)
        Grid顧客マスタ->setColumnWidth(c, Twip(widths[c]));
    auto* dd敬称 = new NameListDelegate([] { return 敬称リスト; }, this);
    dd敬称->setObjectName(QStringLiteral("DD敬称"));
    auto* dd税区分 = new NameListDelegate([] { return 税区分リスト; }, this);
    dd税区分->setObjectName(QStringLiteral("DD税区分"));
    Grid顧客マスタ->setItemDelegateForColumn(4, dd敬称);
    Grid顧客マスタ->setItemDelegateForColumn(5, dd税区分);
    cmb税区分->clearList();
    cmb税区分->addItems(税区分リスト);
    cmb税区分->setText(QString());
    cmb敬称->clearList();
    cmb敬称->addItems(敬称リスト);
    cmb敬称->setText(QString());
    model_->refresh();
}

void CustomerWindow::Read顧客マスタ()
{
    ReadCount count;
    QString error;
    bool ok;
    {
        BusyNotice busy(CnKokyakuMsg, LblKokyakuMsg, Notice読込, CnButtons);
        ok = ::Read顧客マスタ(txt顧客名->text(), txtかな->text(), &count, &error);
        model_->refresh();
    }
    Lbl登録数->setText(CountText(count));
    if (!ok)
        Warn(error);
}

void CustomerWindow::Entry顧客情報()
{
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("顧客情報")))
        return;
    QString error;
    bool ok;
    {
        BusyNotice busy(CnKokyakuMsg, LblKokyakuMsg, Notice登録, CnButtons);
        ok = ::Entry顧客情報(&error);
        model_->refresh();
    }
    if (!ok)
        Warn(error);
}

void CustomerWindow::Delete顧客()
{
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("指定確認"), QStringLiteral("顧客情報")))
        return;
    int names = 0;
    QString error;
    const bool ok = ::Delete顧客(&names, &error);
    if (names > 0)
        model_->refresh();
    if (!ok)
        Warn(error);
}

void CustomerWindow::Clear顧客情報()
{
    QString error;
    if (!Clear顧客ワーク(&error))
        Warn(error);
    model_->refresh();
    Lbl登録数->clear();
    txtかな->clear();
    txt顧客名->clear();
    txt顧客名->setFocus();
}

void CustomerWindow::Select顧客()
{
    MainWindow* main = MarvSWindow();
    if (!main || !main->invoice)
        return;
    InvoicePage* page = main->invoice;
    const int row = Grid顧客マスタ->currentRow();
    const QString name = model_->value(row, 1).toString();
    const QString block = model_->value(row, 2).toString();
    if (!name.isEmpty())
        page->cmb顧客名->setEditText(name);
    if (!block.isEmpty())
        page->txt顧客情報->setPlainText(block);
    if (main->SSTab1)
        main->SSTab1->setCurrentWidget(page);
    BringToFront(main);
    page->cmb顧客名->setFocus();
}

bool CustomerWindow::gridKey(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    const QModelIndex cur = Grid顧客マスタ->currentIndex();
    if (cur.isValid() && cur.column() == 4 && cur.row() < model_->storedRows()) {
        int next = cur.row() + 1;
        if (next >= model_->storedRows())
            next = cur.row();
        Grid顧客マスタ->setCurrentCell(next, 1);
        return true;
    }
    return false;
}

void CustomerWindow::Open顧客詳細()
{
    Cn顧客詳細->show();
    Cn顧客詳細->raise();
    const int row = Grid顧客マスタ->currentRow();
    txt顧客名詳細->setText(model_->value(row, 1).toString());
    txtふりがな詳細->setText(model_->value(row, 3).toString());
    txt顧客情報詳細->setPlainText(BlockForBox(model_->value(row, 2).toString()));
    cmb敬称->setText(model_->value(row, 4).toString());
    cmb税区分->setText(model_->value(row, 5).toString());
    txt顧客名詳細->setFocus();
}

void CustomerWindow::New顧客詳細()
{
    Cn顧客詳細->show();
    Cn顧客詳細->raise();
    Clear顧客詳細();
    txt顧客名詳細->setFocus();
}

void CustomerWindow::Clear顧客詳細()
{
    txt顧客名詳細->clear();
    txtふりがな詳細->clear();
    txt顧客情報詳細->clear();
    cmb敬称->setText(QString());
    cmb税区分->setText(g税区分.isEmpty() ? QStringLiteral("内税") : g税区分);
}

void CustomerWindow::Delete顧客詳細()
{
    const QString name = txt顧客名詳細->text();
    if (name.isEmpty())
        return;
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), name))
        return;
    QString error;
    if (!Remove顧客(name, &error)) {
        Warn(name + QStringLiteral(" を削除できませんでした。"));
        return;
    }
    Read顧客マスタ();
    Clear顧客詳細();
    txt顧客名詳細->setFocus();
}

void CustomerWindow::Entry顧客詳細()
{
    const QString name = txt顧客名詳細->text();
    if (name.isEmpty())
        return;
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), name))
        return;
    CustomerRow row{BoxText(name), BoxText(BlockFromBox(txt顧客情報詳細->toPlainText())), BoxText(txtふりがな詳細->text()),
                    BoxText(cmb敬称->text()), BoxText(cmb税区分->text())};
    QString error;
    if (!Store顧客(row, &error)) {
        // The typed customer stays in the panel.
        Warn(name + QStringLiteral(" を登録できませんでした。"));
        return;
    }
    Read顧客マスタ();
    int found = model_->rowCount() - 1;
    for (int r = 0; r < model_->storedRows(); ++r) {
        if (model_->value(r, 1).toString() == name) {
            found = r;
            break;
        }
    }
    Grid顧客マスタ->setCurrentCell(found, 1);
    Clear顧客詳細();
    txt顧客名詳細->setFocus();
}

void CustomerWindow::Close顧客詳細()
{
    Cn顧客詳細->hide();
    Grid顧客マスタ->focusGrid();
}

void CustomerWindow::Search郵便()
{
    PostalResult result;
    if (!RunPostalSearch(this, &result))
        return;
    // An existing block is never overwritten.
    if (!txt顧客情報詳細->toPlainText().isEmpty())
        return;
    txt顧客情報詳細->setPlainText(BlockForBox(PostalAddressBlock(result)));
}

void CustomerWindow::Read顧客リンク()
{
    if (const auto fail = CheckLink(g顧客リンクアプリ, g顧客リンクパス, QStringLiteral("顧客リンク参照"))) {
        ShowMsg(QStringLiteral("その他"), fail->detail, fail->subject);
        return;
    }
    QString error;
    LinkResult result;
    {
        BusyNotice busy(CnKokyakuMsg, LblKokyakuMsg, Notice読込, CnButtons);
        result = ImportCustomerLink(g顧客リンクアプリ, g顧客リンクパス, nullptr, &error);
        model_->refresh();
    }
    if (result == LinkResult::Failed)
        Warn(error);
}
