/*
 * Customer master window built from a shared MasterWindowDef: a static definition supplies the
 * table, grid columns and widths, buttons, detail panel and link-import hooks, and buildControls
 * creates the common controls from it. The constructor adds the name and kana filters before
 * buildControls and the detail inputs after it, then runs FormInit and the first read. The members
 * below supply the filtered read, hand a row to the invoice page, and copy between a grid row and
 * the detail boxes. Those copies use column 1 for the name, 2 for the info block, 3 for furigana,
 * 4 for the honorific and 5 for the tax class.
 */
#include "masters/customerwindow.h"

#include "app/components.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "masters/windowhelpers.h"
#include "workbench/invoicepage.h"
#include "workbench/mainwindow.h"
#include "workbench/workbenchstate.h"

namespace {

// Button i has its top at 60 + 835 × i. cmd選択 (i = 8) spans 6740 to 7535, inside the 7620-high
// button column.
QRect ButtonAt(int i) { return QRect(60, 60 + i * 835, 795, 795); }

const MasterWindowDef& CustomerDef()
{
    using K = WorkTableModel::Kind;
    // A function-local static, built once on the first call and shared by every customer window.
    static const MasterWindowDef def{
        &CustomerTable(),
        "Frm顧客情報",
        "顧客情報",
        QSize(11300, 8100),
        {"Label3", "顧客数", nullptr, QRect(6420, 180, 800, 255)},
        QRect(7260, 180, 1875, 255),
        QRect(9480, 60, 615, 615),
        "Grid顧客マスタ",
        QRect(180, 780, 9915, 7140),
        {
            {QStringLiteral("チェック"), QString(), K::Check, Qt::AlignCenter},
            {QStringLiteral("顧客名"), QStringLiteral("顧客名")},
            {QStringLiteral("顧客情報"), QStringLiteral("顧客情報")},
            {QStringLiteral("ふりがな"), QStringLiteral("ふりがな")},
            {QStringLiteral("敬称"), QStringLiteral("敬称"), K::Text, Qt::AlignCenter},
            {QStringLiteral("税区分"), QStringLiteral("税区分"), K::Text, Qt::AlignCenter},
        },
        {330, 3370, 3500, 1400, 1000, 1200},
        {0},
        4,
        "CnKokyakuMsg",
        "LblKokyakuMsg",
        QRect(3600, 3300, 3180, 525),
        QRect(10200, 60, 915, 7620),
        {
            {"cmd閉じる", "閉じる", "顧客情報画面を閉じます。", ButtonAt(0)},
            {"cmd読込", "読込", "顧客情報を明細に読込みます。顧客名や「かな」の一部でも絞り込めます。", ButtonAt(1)},
            {"cmd登録", "登録", nullptr, ButtonAt(2)},
            {"cmd削除", "削除", "チェックマークのある行の顧客データを削除します。", ButtonAt(3)},
            {"cmdクリア", "クリア", "顧客情報画面を消去します。登録済みデータは削除されません。", ButtonAt(4)},
            {"cmd詳細", "詳細", nullptr, ButtonAt(5)},
            {"cmd新規", "新規", nullptr, ButtonAt(6)},
            {"cmdリンク参照", "参照", "リンク参照　指定された他のアプリの顧客データを参照する", ButtonAt(7)},
            {"cmd選択", "選択", "指定された行の顧客情報を請求書に記入する。", ButtonAt(8)},
        },
        "Cn顧客詳細",
        QRect(1740, 2340, 6915, 3315),
        QRect(60, 60, 6795, 3195),
        QRect(15, 15, 6795, 375),
        {"lblTitle", "顧客詳細", nullptr, QRect(3000, 80, 1095, 255)},
        {
            {"Label4", "顧客名", nullptr, QRect(120, 660, 1140, 300)},
            {"Label5", "顧客情報", nullptr, QRect(120, 1080, 1140, 300)},
            {"Label6", "ふりがな", nullptr, QRect(120, 2040, 1140, 300)},
            {"Label7", "敬称", nullptr, QRect(120, 2460, 1140, 300)},
            {"Label8", "税区分", nullptr, QRect(2280, 2460, 900, 300)},
        },
        {
            {"cmd閉じる詳細", "閉じる", "顧客情報画面を閉じます。", QRect(5880, 60, 795, 765)},
            {"cmd登録詳細", "登録", "顧客詳細の登録", QRect(5880, 840, 795, 735)},
            {"cmdクリア詳細", "クリア", "顧客詳細画面を消去します", QRect(5880, 1590, 795, 735)},
            {"cmd削除詳細", "削除", "顧客詳細に表示されている顧客を削除します。", QRect(5880, 2340, 795, 795)},
        },
        "",
        true,
        {QStringLiteral("敬称"), QStringLiteral("税区分")},
        nullptr,
        &g顧客リンクアプリ,
        &g顧客リンクパス,
        "顧客リンク参照",
        &ImportCustomerLink,
    };
    return def;
}

}  // namespace

CustomerWindow::CustomerWindow(QWidget* parent) : MasterWindow(CustomerDef(), parent)
{
    // The filter boxes are made before buildControls; the base's controls are created afterwards.
    Label1 = MakeControl<QLabel>(this, "Label1", TwipRect(240, 180, 800, 255));
    Label1->setText(QStringLiteral("顧客名"));
    txt顧客名 = MakeControl<QLineEdit>(this, "txt顧客名", TwipRect(1080, 120, 2775, 375));
    Label2 = MakeControl<QLabel>(this, "Label2", TwipRect(4080, 180, 600, 255));
    Label2->setText(QStringLiteral("かな"));
    txtかな = MakeControl<QLineEdit>(this, "txtかな", TwipRect(4680, 120, 1515, 375));
    buildControls();
    // grid() and the panel getters are read only after buildControls has created them.
    Grid顧客マスタ = grid();
    CnKokyakuMsg = noticePanel();
    LblKokyakuMsg = noticeLabel();
    Cn顧客詳細 = detailPanel();

    QWidget* inner = detailInner();
    txt顧客名詳細 = MakeControl<QLineEdit>(inner, "txt顧客名詳細", TwipRect(1320, 600, 4335, 375));
    detailNameBox = txt顧客名詳細;
    txt顧客情報詳細 = MakeControl<QPlainTextEdit>(inner, "txt顧客情報詳細", TwipRect(1320, 1020, 4335, 915));
    // Tab leaves the multi-line box instead of inserting a tab, so the tab chain set below holds.
    txt顧客情報詳細->setTabChangesFocus(true);
    txtふりがな詳細 = MakeControl<QLineEdit>(inner, "txtふりがな詳細", TwipRect(1320, 1980, 4335, 375));
    cmb敬称 = MakeControl<PickCombo>(inner, "cmb敬称", TwipRect(1320, 2400, 915, 360));
    cmb税区分 = MakeControl<PickCombo>(inner, "cmb税区分", TwipRect(3240, 2400, 1215, 360));
    cmd郵便 = MakeControl<QPushButton>(inner, "cmd郵便", TwipRect(4980, 2460, 615, 615));
    cmd郵便->setToolTip(QStringLiteral("郵便番号検索フォームを開きます"));
    cmd郵便->setIcon(PostalButtonIcon());
    // The icon is drawn 6 pixels smaller than the button so it keeps a margin.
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
    connect(cmd郵便, &QPushButton::clicked, this, [this] { Search郵便(); });

    // Load: FormInit, then the list with empty filters.
    FormInit();
    Read顧客マスタ();
}

void CustomerWindow::FormInit()
{
    QString error;
    // On failure only a warning is shown; the delegates and combos are still filled from whatever
    // the lists hold.
    if (!Prepare顧客リスト(&error))
        WarnMaster(QStringLiteral("敬称と税区分の一覧を作れませんでした。"));
    // The lambdas read the lists each time they are called, not when they are created.
    auto* dd敬称 = new NameListDelegate([] { return 敬称リスト; }, this);
    dd敬称->setObjectName(QStringLiteral("DD敬称"));
    auto* dd税区分 = new NameListDelegate([] { return 税区分リスト; }, this);
    dd税区分->setObjectName(QStringLiteral("DD税区分"));
    Grid顧客マスタ->setItemDelegateForColumn(4, dd敬称);
    Grid顧客マスタ->setItemDelegateForColumn(5, dd税区分);
    // The honorific and tax class columns show their longest name whole.
    Grid顧客マスタ->setColumnValues(4, 敬称リスト);
    Grid顧客マスタ->setColumnValues(5, 税区分リスト);
    cmb税区分->clearList();
    cmb税区分->addItems(税区分リスト);
    cmb税区分->setText(QString());
    cmb敬称->clearList();
    cmb敬称->addItems(敬称リスト);
    cmb敬称->setText(QString());
    initList();
}

bool CustomerWindow::readMaster(ReadCount* count, QString* error)
{
    // Both filters are passed as typed; on the first load from the constructor both are empty.
    return ::Read顧客マスタ(txt顧客名->text(), txtかな->text(), count, error);
}

void CustomerWindow::Clear顧客情報()
{
    clearList();
    Lbl登録数->clear();
    txtかな->clear();
    txt顧客名->clear();
    txt顧客名->setFocus();
}

void CustomerWindow::handOver(int row)
{
    // Nothing happens when there is no main window or no invoice page. Only the name and info
    // columns (1 and 2) are passed on.
    MainWindow* main = MarvSWindow();
    if (main && main->invoice)
        main->invoice->ApplyCustomer(model()->value(row, 1).toString(), model()->value(row, 2).toString());
}

void CustomerWindow::fillDetail(int row)
{
    txt顧客名詳細->setText(model()->value(row, 1).toString());
    txtふりがな詳細->setText(model()->value(row, 3).toString());
    // The info block passes through BlockForBox here, and detailValues reverses it with
    // BlockFromBox.
    txt顧客情報詳細->setPlainText(BlockForBox(model()->value(row, 2).toString()));
    cmb敬称->setText(model()->value(row, 4).toString());
    cmb税区分->setText(model()->value(row, 5).toString());
}

void CustomerWindow::clearDetail()
{
    txt顧客名詳細->clear();
    txtふりがな詳細->clear();
    txt顧客情報詳細->clear();
    cmb敬称->setText(QString());
    // A cleared detail takes g税区分 as its tax class, or "内税" when that is empty.
    cmb税区分->setText(g税区分.isEmpty() ? QStringLiteral("内税") : g税区分);
}

QVariantList CustomerWindow::detailValues()
{
    // The values follow grid columns 1 to 5: name, info, furigana, honorific, tax class.
    return {BoxText(txt顧客名詳細->text()), BoxText(BlockFromBox(txt顧客情報詳細->toPlainText())),
            BoxText(txtふりがな詳細->text()), BoxText(cmb敬称->text()), BoxText(cmb税区分->text())};
}

void CustomerWindow::Search郵便()
{
    PostalResult result;
    // A cancelled search changes nothing.
    if (!RunPostalSearch(this, &result))
        return;
    // An existing block is never overwritten.
    if (!txt顧客情報詳細->toPlainText().isEmpty())
        return;
    txt顧客情報詳細->setPlainText(BlockForBox(PostalAddressBlock(result)));
}
