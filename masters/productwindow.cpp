#include "masters/productwindow.h"

#include "app/datastore/db.h"
#include "app/helpers.h"
#include "app/hint/hintwindow.h"
#include "app/messages/msg.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "app/ui/windows.h"
#include "masters/linkimport.h"
#include "masters/masterstore.h"
#include "masters/windowhelpers.h"
#include "masters/worktablemodel.h"
#include "workbench/invoicepage.h"
#include "workbench/lines.h"
#include "workbench/mainwindow.h"
#include "workbench/workbenchstate.h"

#include <QKeyEvent>
#include <QLocale>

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

QString PriceText(const QVariant& v, bool whole)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    const double d = v.toDouble();
    if (whole)  // "#,###": nothing for 0
        return qRound64(d) == 0 ? QString() : c.toString(qRound64(d));
    return c.toString(d, 'f', 2);  // "standard"
}

}  // namespace

ProductWindow::ProductWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm商品情報"));
    setWindowTitle(QStringLiteral("商品情報"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    resize(Twip(11300), Twip(8000));
    createControls();
    // Load: each step runs even when the one before failed.
    FormInit();
    Clear商品情報();
    Read商品マスタ();
}

void ProductWindow::createControls()
{
    Label27 = Caption(this, "Label27", "品  　　名", TwipRect(240, 180, 1100, 255));
    txt品名 = MakeControl<QLineEdit>(this, "txt品名");
    txt品名->setGeometry(TwipRect(1380, 120, 2775, 375));
    Label1 = Caption(this, "Label1", "かな", TwipRect(4380, 180, 600, 255));
    txtかな = MakeControl<QLineEdit>(this, "txtかな");
    txtかな->setGeometry(TwipRect(5040, 120, 1515, 375));
    Label2 = Caption(this, "Label2", "商品区分", TwipRect(240, 600, 1100, 255));
    cmb商品区分 = MakeControl<QComboBox>(this, "cmb商品区分");
    cmb商品区分->setEditable(true);
    cmb商品区分->setInsertPolicy(QComboBox::NoInsert);
    cmb商品区分->setGeometry(TwipRect(1380, 540, 2775, 360));
    Label11 = Caption(this, "Label11", "商品数", TwipRect(6540, 600, 850, 255));
    Lbl登録数 = Caption(this, "Lbl登録数", "", TwipRect(7440, 600, 1875, 255));
    cmdHint = MakeControl<QPushButton>(this, "cmdHint");
    cmdHint->setGeometry(TwipRect(9480, 240, 615, 615));
    cmdHint->setIcon(HelpButtonIcon());
    cmdHint->setIconSize(cmdHint->size() - QSize(6, 6));

    using K = WorkTableModel::Kind;
    const QList<WorkTableModel::Column> cols = {
        {QStringLiteral("チェック"), QString(), K::Check, Qt::AlignCenter},
        {QStringLiteral("品名"), QStringLiteral("品　　　名")},
        {QStringLiteral("単位"), QStringLiteral("単位"), K::Text, Qt::AlignCenter},
        {QStringLiteral("単価"), QStringLiteral("単　価"), K::Number, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("非課税"), QStringLiteral("非課税"), K::Check, Qt::AlignCenter},
        {QStringLiteral("ふりがな"), QStringLiteral("ふりがな")},
        {QStringLiteral("商品区分"), QStringLiteral("商品区分")},
    };
    model_ = new WorkTableModel(QStringLiteral("w商品マスタ"), cols, true, this);
    Grid商品マスタ = new MasterGrid(model_, this);
    Grid商品マスタ->setObjectName(QStringLiteral("Grid商品マスタ"));
    Grid商品マスタ->setGeometry(TwipRect(180, 960, 9915, 6900));

    CnSyohinMsg = MakeControl<QFrame>(this, "CnSyohinMsg");
    CnSyohinMsg->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CnSyohinMsg->setAutoFillBackground(true);
    CnSyohinMsg->setGeometry(TwipRect(4020, 1980, 3180, 525));
    LblSyohinMsg = Caption(CnSyohinMsg, "LblSyohinMsg", "", TwipRect(270, 150, 2655, 255));
    CnSyohinMsg->hide();

    CnButtons = MakeControl<QFrame>(this, "imContainer3D2");
    CnButtons->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CnButtons->setGeometry(TwipRect(10200, 105, 915, 7740));
    cmd閉じる = Button(CnButtons, "cmd閉じる", "閉じる", "商品情報画面を閉じます。", TwipRect(60, 60, 795, 825));
    cmd読込 = Button(CnButtons, "cmd読込", "読込", "商品情報を読込みます。品名や「かな」の一部を指定して絞り込むこともできます。",
                     TwipRect(60, 910, 795, 825));
    cmd登録 = Button(CnButtons, "cmd登録", "登録", "商品情報を登録します。", TwipRect(60, 1770, 795, 825));
    cmd削除 = Button(CnButtons, "cmd削除", "削除", "チェックマークを付けた商品情報を削除します。複数削除もできます。",
                     TwipRect(60, 2630, 795, 825));
    cmdクリア = Button(CnButtons, "cmdクリア", "クリア", "商品情報画面を消去します。登録済みデータは削除されません。",
                       TwipRect(60, 3480, 795, 825));
    cmd詳細 = Button(CnButtons, "cmd詳細", "詳細", "商品詳細を表示する", TwipRect(60, 4330, 795, 795));
    cmd新規 = Button(CnButtons, "cmd新規", "新規", "新規商品の追加", TwipRect(60, 5160, 795, 795));
    cmd商品参照 = Button(CnButtons, "cmd商品参照", "参照", "リンク参照　指定された他のアプリの商品のデータを参照する",
                         TwipRect(60, 5990, 795, 825));
    cmd選択 = Button(CnButtons, "cmd選択", "選択", "指定された行の商品情報を請求書に記入する。", TwipRect(60, 6860, 795, 825));

    // Detail panel, hidden at load.
    Cn商品詳細 = MakeControl<QFrame>(this, "Cn商品詳細");
    Cn商品詳細->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Cn商品詳細->setAutoFillBackground(true);
    Cn商品詳細->setGeometry(TwipRect(2040, 2640, 6795, 2655));
    auto* inner = MakeControl<QFrame>(Cn商品詳細, "imFrame3D1");
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setGeometry(TwipRect(60, 60, 6675, 2535));
    inner->setStyleSheet(QStringLiteral("QFrame#imFrame3D1 { background: white; }"));
    auto* band = MakeControl<QLabel>(inner, "lblTitleBand");
    band->setGeometry(TwipRect(15, 15, 6645, 345));
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, BgrColor(0x00C98256));
    bp.setColor(QPalette::WindowText, BgrColor(0x00C0FFFF));
    band->setPalette(bp);
    QFont big(QStringLiteral("ＭＳ Ｐゴシック"), 12);
    auto* title = Caption(inner, "lblTitle", "商品詳細", TwipRect(2820, 60, 1095, 255));
    title->setPalette(bp);
    title->setFont(big);
    QPalette lp = palette();
    lp.setColor(QPalette::WindowText, BgrColor(0x00394927));
    const char* labels[][2] = {{"Label3", "品　名"}, {"Label4", "単　位"}, {"Label5", "単価"},
                               {"Label6", "非課税"}, {"Label7", "ふりがな"}, {"Label8", "商品区分"}};
    const QRect labelAt[] = {TwipRect(120, 660, 1100, 300), TwipRect(120, 1140, 1100, 300), TwipRect(2280, 1140, 600, 300),
                             TwipRect(4500, 1140, 900, 300), TwipRect(120, 1560, 1100, 300), TwipRect(120, 2040, 1100, 300)};
    for (int i = 0; i < 6; ++i) {
        QLabel* l = Caption(inner, labels[i][0], labels[i][1], labelAt[i]);
        l->setFont(big);
        l->setPalette(lp);
    }
    txt品名詳細 = MakeControl<QLineEdit>(inner, "txt品名詳細");
    txt品名詳細->setGeometry(TwipRect(1260, 600, 4395, 375));
    cmb単位 = MakeControl<QComboBox>(inner, "cmb単位");
    cmb単位->setEditable(true);
    cmb単位->setInsertPolicy(QComboBox::NoInsert);
    cmb単位->setGeometry(TwipRect(1260, 1080, 915, 360));
    num単価 = MakeControl<NumberBox>(inner, "num単価");
    num単価->setRange(-99999, 99999);
    num単価->setDecimals(2);  // prices the invoice stored with decimals stay as they are
    num単価->setGeometry(TwipRect(2880, 1080, 1455, 315));
    Chk非課税 = MakeControl<QCheckBox>(inner, "Chk非課税");
    Chk非課税->setGeometry(TwipRect(5400, 1140, 315, 255));
    txtふりがな詳細 = MakeControl<QLineEdit>(inner, "txtふりがな詳細");
    txtふりがな詳細->setGeometry(TwipRect(1260, 1500, 3075, 375));
    cmb商品区分詳細 = MakeControl<QComboBox>(inner, "cmb商品区分詳細");
    cmb商品区分詳細->setEditable(true);
    cmb商品区分詳細->setInsertPolicy(QComboBox::NoInsert);
    cmb商品区分詳細->setGeometry(TwipRect(1260, 1980, 2415, 360));
    cmd閉じる詳細 = Button(inner, "cmd閉じる詳細", "閉じる", "商品情報画面を閉じます。", TwipRect(5820, 60, 735, 825));
    cmd登録詳細 = Button(inner, "cmd登録詳細", "登録", "商品詳細の登録", TwipRect(5820, 900, 735, 765));
    cmd削除詳細 = Button(inner, "cmd削除詳細", "削除", "商品詳細に表示されている商品を削除します。", TwipRect(5820, 1680, 735, 765));
    cmdクリア詳細 = Button(inner, "cmdクリア詳細", "クリア", "商品詳細画面を消去します", TwipRect(4980, 1680, 735, 765));
    QWidget::setTabOrder(txt品名詳細, cmb単位);
    QWidget::setTabOrder(cmb単位, num単価);
    QWidget::setTabOrder(num単価, txtふりがな詳細);
    QWidget::setTabOrder(txtふりがな詳細, cmb商品区分詳細);
    QWidget::setTabOrder(cmb商品区分詳細, cmd閉じる詳細);
    QWidget::setTabOrder(cmd閉じる詳細, cmd登録詳細);
    QWidget::setTabOrder(cmd登録詳細, cmd削除詳細);
    QWidget::setTabOrder(cmd削除詳細, cmdクリア詳細);
    QWidget::setTabOrder(cmdクリア詳細, Chk非課税);
    Cn商品詳細->hide();

    connect(cmd閉じる, &QPushButton::clicked, this, [this] { close(); });
    connect(cmd読込, &QPushButton::clicked, this, [this] { runCommand([this] { Read商品マスタ(); }); });
    connect(cmd登録, &QPushButton::clicked, this, [this] { runCommand([this] { Entry商品情報(); }); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { runCommand([this] { Delete商品(); }); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] {
        runCommand([this] {
            Clear商品情報();
            txt品名->setFocus();
        });
    });
    connect(cmd詳細, &QPushButton::clicked, this, [this] { runCommand([this] { Open商品詳細(); }); });
    connect(cmd新規, &QPushButton::clicked, this, [this] { runCommand([this] { New商品詳細(); }); });
    connect(cmd商品参照, &QPushButton::clicked, this, [this] { runCommand([this] { Read商品リンク(); }); });
    connect(cmd選択, &QPushButton::clicked, this, [this] { runCommand([this] { Select商品(); }); });
    connect(cmdHint, &QPushButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
    connect(Grid商品マスタ, &MasterGrid::doubleClicked, this, [this] { runCommand([this] { Select商品(); }); });
    connect(Grid商品マスタ, &MasterGrid::currentCellChanged, this, [this](int, int column) {
        Grid商品マスタ->paneOf(column)->setImeWanted(column != 0 && column != 3 && column != 4);
    });
    connect(model_, &WorkTableModel::cellStored, this, [this](int row, int column) { cellStored(row, column); });
    Grid商品マスタ->keyHook = [this](QKeyEvent* e) { return gridKey(e); };
    connect(cmd閉じる詳細, &QPushButton::clicked, this, [this] { Close商品詳細(); });
    connect(cmd登録詳細, &QPushButton::clicked, this, [this] { Entry商品詳細(); });
    connect(cmd削除詳細, &QPushButton::clicked, this, [this] { Delete商品詳細(); });
    connect(cmdクリア詳細, &QPushButton::clicked, this, [this] { Clear商品詳細(); });
}

void ProductWindow::runCommand(const std::function<void()>& f)
{
    Grid商品マスタ->commitPending();
    f();
}

void ProductWindow::FormInit()
{
    // The decimals setting is read here only: a change shows at the next load.
    const bool whole = g小数.isEmpty() || g小数 == QStringLiteral("使用しない");
    model_->setNumberFormat([whole](const QVariant& v) { return PriceText(v, whole); });
    const int widths[] = {400, 4860, 824, 1154, 870, 1600, 2100};
    for (int c = 0; c < 7; ++c)
        Grid商品マスタ->setColumnWidth(c, Twip(widths[c]));
    auto* ddUnit = new NameListDelegate([this] { return units_; }, this);
    ddUnit->setObjectName(QStringLiteral("DD単位参照"));
    auto* ddCategory = new NameListDelegate([this] { return categories_; }, this);
    ddCategory->setObjectName(QStringLiteral("DD商品区分"));
    Grid商品マスタ->setItemDelegateForColumn(2, ddUnit);
    Grid商品マスタ->setItemDelegateForColumn(6, ddCategory);
    model_->refresh();
}

void ProductWindow::Read商品マスタ()
{
    ProductFilter filter{cmb商品区分->currentText(), txt品名->text(), txtかな->text(),
                         g商品表示順 != QStringLiteral("ふりがな順")};
    ReadCount count;
    QString error;
    bool ok;
    {
        BusyNotice busy(CnSyohinMsg, LblSyohinMsg, Notice読込, CnButtons);
        ok = ::Read商品マスタ(filter, &count, &error);
        model_->refresh();
    }
    Lbl登録数->setText(CountText(count));
    if (!ok)
        Warn(error);
}

void ProductWindow::Clear商品情報()
{
    QString error;
    if (!Clear商品ワーク(&error))
        Warn(error);
    model_->refresh();
    txt品名->clear();
    txtかな->clear();
    cmb商品区分->clear();
    cmb商品区分->addItems(CodeNames(QStringLiteral("商品区分")));
    cmb商品区分->setCurrentIndex(-1);
    cmb商品区分->setEditText(QString());
    Read単位();
    Read商品区分();
}

void ProductWindow::Entry商品情報()
{
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("商品情報")))
        return;
    QString error;
    bool ok;
    {
        BusyNotice busy(CnSyohinMsg, LblSyohinMsg, Notice登録, CnButtons);
        ok = ::Entry商品情報(&error);
        model_->refresh();
    }
    if (!ok)
        Warn(error);
}

void ProductWindow::Delete商品()
{
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("指定確認"), QStringLiteral("商品情報")))
        return;
    int names = 0;
    QString error;
    const bool ok = ::Delete商品(&names, &error);
    if (names > 0)
        model_->refresh();
    if (!ok)
        Warn(error);
}

void ProductWindow::Read単位()
{
    units_ = Read単位参照();
    const QString text = cmb単位->currentText();
    cmb単位->clear();
    cmb単位->addItems(units_);
    cmb単位->setCurrentIndex(-1);
    cmb単位->setEditText(text);
}

void ProductWindow::Read商品区分() { categories_ = Read商品区分参照(); }

void ProductWindow::cellStored(int row, int column)
{
    const QString text = model_->value(row, column).toString();
    if (text.isEmpty())
        return;
    if (column == 2 && RegisterCodeName(QStringLiteral("単位"), text))
        Read単位();
    else if (column == 6 && RegisterCodeName(QStringLiteral("商品区分"), text))
        Read商品区分();
}

bool ProductWindow::gridKey(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    const QModelIndex cur = Grid商品マスタ->currentIndex();
    if (!cur.isValid())
        return false;
    if (cur.column() == 1) {
        // From the name on into the right pane.
        Grid商品マスタ->setCurrentCell(cur.row(), 2);
        return true;
    }
    if (cur.column() == 6 && cur.row() < model_->storedRows()) {
        int next = cur.row() + 1;
        if (next >= model_->storedRows())
            next = cur.row();
        Grid商品マスタ->setCurrentCell(next, 1);
        return true;
    }
    return false;
}

void ProductWindow::Select商品()
{
    MainWindow* main = MarvSWindow();
    if (!main || !main->invoice)
        return;
    InvoicePage* page = main->invoice;
    const int row = Grid商品マスタ->currentRow();
    if (main->SSTab1)
        main->SSTab1->setCurrentWidget(page);
    BringToFront(main);
    if (row < 0 || row >= model_->storedRows()) {
        // Nothing to write; the invoice grid still takes the focus on 数量.
        page->CommitGridEdit();
        QModelIndex cur = page->Grid明細->currentIndex();
        page->Grid明細->setFocus();
        if (page->Grid明細->model())
            page->Grid明細->setCurrentIndex(page->Grid明細->model()->index(cur.isValid() ? cur.row() : 0, Col数量));
        return;
    }
    page->Put商品(model_->value(row, 1).toString(), model_->value(row, 2).toString(), model_->value(row, 3),
                  BoolFromDb(model_->value(row, 4)), model_->value(row, 5).toString(), model_->value(row, 6).toString());
}

void ProductWindow::Open商品詳細()
{
    Cn商品詳細->show();
    Cn商品詳細->raise();
    const int row = Grid商品マスタ->currentRow();
    txt品名詳細->setText(model_->value(row, 1).toString());
    cmb単位->setEditText(model_->value(row, 2).toString());
    num単価->setValue(model_->value(row, 3));
    // An empty (Null) cell shows as checked, as it always did.
    const QVariant taxFree = model_->value(row, 4);
    Chk非課税->setChecked(taxFree.isNull() || BoolFromDb(taxFree));
    txtふりがな詳細->setText(model_->value(row, 5).toString());
    cmb商品区分詳細->setEditText(model_->value(row, 6).toString());
    txt品名詳細->setFocus();
}

void ProductWindow::New商品詳細()
{
    Cn商品詳細->show();
    Cn商品詳細->raise();
    Clear商品詳細();
    txt品名詳細->setFocus();
}

void ProductWindow::Close商品詳細()
{
    Cn商品詳細->hide();
    Grid商品マスタ->focusGrid();
}

void ProductWindow::Clear商品詳細()
{
    txt品名詳細->clear();
    txtふりがな詳細->clear();
    cmb商品区分詳細->setEditText(QString());
    cmb単位->setEditText(QString());
    Chk非課税->setChecked(false);
    num単価->setValue(0);
}

void ProductWindow::Delete商品詳細()
{
    const QString name = txt品名詳細->text();
    if (name.isEmpty())
        return;
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), name))
        return;
    if (!Remove商品(name)) {
        Warn(name + QStringLiteral(" を削除できませんでした。"));
        return;
    }
    Read商品マスタ();
    Clear商品詳細();
    txt品名詳細->setFocus();
}

void ProductWindow::Entry商品詳細()
{
    const QString name = txt品名詳細->text();
    if (name.isEmpty()) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), QStringLiteral("品名を記入してください。"));
        txt品名詳細->setFocus();
        return;
    }
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), name))
        return;
    const QVariant price = num単価->value();
    ProductRow row{BoxText(name), BoxText(cmb単位->currentText()), price.isValid() ? price : NullValue(),
                   BoolToDb(Chk非課税->isChecked()), BoxText(txtふりがな詳細->text()), BoxText(cmb商品区分詳細->currentText())};
    if (!Store商品(row)) {
        // The typed product stays in the panel.
        Warn(name + QStringLiteral(" を登録できませんでした。"));
        return;
    }
    Read商品マスタ();
    int found = model_->rowCount() - 1;
    for (int r = 0; r < model_->storedRows(); ++r) {
        if (model_->value(r, 1).toString() == name) {
            found = r;
            break;
        }
    }
    Grid商品マスタ->setCurrentCell(found, 1, false);
    Clear商品詳細();
}

void ProductWindow::Read商品リンク()
{
    if (const auto fail = CheckLink(g商品リンクアプリ, g商品リンクパス, QStringLiteral("商品リンク参照"))) {
        ShowMsg(QStringLiteral("その他"), fail->detail, fail->subject);
        return;
    }
    QString error;
    LinkResult result;
    {
        BusyNotice busy(CnSyohinMsg, LblSyohinMsg, Notice読込, CnButtons);
        result = ImportProductLink(g商品リンクアプリ, g商品リンクパス, nullptr, &error);
        model_->refresh();
    }
    if (result == LinkResult::Failed)
        Warn(error);
}
