/*
 * Runs the product master window on top of MasterWindow, which takes its layout, list columns,
 * commands and detail panel from the static table in ProductDef. The constructor places the filter
 * boxes, lets the base build its controls, fetches the grid and panels, and adds the detail
 * panel's inputs. It wires the price box's edit and refusal flags and the model's cell and number
 * hooks, then runs FormInit, Clear商品情報 and Read商品マスタ in that order. The base calls the overrides
 * below to move one list row into the detail panel and back, to read the list through the filter
 * boxes, and to hand a row to the invoice page.
 */
#include "masters/productwindow.h"

#include "app/datastore/db.h"
#include "app/helpers.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/inputs.h"
#include "masters/windowhelpers.h"
#include "workbench/invoicepage.h"
#include "workbench/lines.h"
#include "workbench/mainwindow.h"
#include "workbench/workbenchstate.h"

#include <QLocale>
#include <QTimer>

namespace {

// In whole mode the value is rounded and shown with group separators, and a price that rounds to
// zero shows as blank. For example, 1234.5 gives "1,235" and 0.4 gives "". Otherwise two decimals
// are shown, so 1234.5 gives "1,234.50".
QString PriceText(const QVariant& v, bool whole)
{
    QLocale c = QLocale::c();
    // The C locale leaves out group separators by default, and resetting the options brings them
    // back.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    const double d = v.toDouble();
    if (whole)  // "#,###": nothing for 0
        return qRound64(d) == 0 ? QString() : c.toString(qRound64(d));
    return c.toString(d, 'f', 2);  // "standard"
}

// The table is built once as a function-local static, so the reference the base keeps stays valid.
// The column order (check, name, unit, price, tax-free, reading, category) fixes the indices 0 to
// 6 that the methods below read, and the width list follows that same order.
const MasterWindowDef& ProductDef()
{
    using K = WorkTableModel::Kind;
    static const MasterWindowDef def{
        &ProductTable(),
        "Frm商品情報",
        "商品情報",
        QSize(11300, 8000),
        {"Label11", "商品数", nullptr, QRect(6540, 600, 850, 255)},
        QRect(7440, 600, 1875, 255),
        QRect(9480, 240, 615, 615),
        "Grid商品マスタ",
        QRect(180, 960, 9915, 6900),
        {
            {QStringLiteral("チェック"), QString(), K::Check, Qt::AlignCenter},
            {QStringLiteral("品名"), QStringLiteral("品　　　名")},
            {QStringLiteral("単位"), QStringLiteral("単位"), K::Text, Qt::AlignCenter},
            {QStringLiteral("単価"), QStringLiteral("単　価"), K::Number, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("非課税"), QStringLiteral("非課税"), K::Check, Qt::AlignCenter},
            {QStringLiteral("ふりがな"), QStringLiteral("ふりがな")},
            {QStringLiteral("商品区分"), QStringLiteral("商品区分")},
        },
        {400, 4860, 824, 1154, 870, 1600, 2100},
        {0, 3, 4},
        6,
        "CnSyohinMsg",
        "LblSyohinMsg",
        QRect(4020, 1980, 3180, 525),
        QRect(10200, 105, 915, 7740),
        {
            {"cmd閉じる", "閉じる", "商品情報画面を閉じます。", QRect(60, 60, 795, 825)},
            {"cmd読込", "読込", "商品情報を読込みます。品名や「かな」の一部を指定して絞り込むこともできます。",
             QRect(60, 910, 795, 825)},
            {"cmd登録", "登録", "商品情報を登録します。", QRect(60, 1770, 795, 825)},
            {"cmd削除", "削除", "チェックマークを付けた商品情報を削除します。複数削除もできます。", QRect(60, 2630, 795, 825)},
            {"cmdクリア", "クリア", "商品情報画面を消去します。登録済みデータは削除されません。", QRect(60, 3480, 795, 825)},
            {"cmd詳細", "詳細", "商品詳細を表示する", QRect(60, 4330, 795, 795)},
            {"cmd新規", "新規", "新規商品の追加", QRect(60, 5160, 795, 795)},
            {"cmd商品参照", "参照", "リンク参照　指定された他のアプリの商品のデータを参照する", QRect(60, 5990, 795, 825)},
            {"cmd選択", "選択", "指定された行の商品情報を請求書に記入する。", QRect(60, 6860, 795, 825)},
        },
        "Cn商品詳細",
        QRect(2040, 2640, 6795, 2655),
        QRect(60, 60, 6675, 2535),
        QRect(15, 15, 6645, 345),
        {"lblTitle", "商品詳細", nullptr, QRect(2820, 60, 1095, 255)},
        {
            {"Label3", "品　名", nullptr, QRect(120, 660, 1100, 300)},
            {"Label4", "単　位", nullptr, QRect(120, 1140, 1100, 300)},
            {"Label5", "単価", nullptr, QRect(2280, 1140, 600, 300)},
            {"Label6", "非課税", nullptr, QRect(4500, 1140, 900, 300)},
            {"Label7", "ふりがな", nullptr, QRect(120, 1560, 1100, 300)},
            {"Label8", "商品区分", nullptr, QRect(120, 2040, 1100, 300)},
        },
        {
            {"cmd閉じる詳細", "閉じる", "商品情報画面を閉じます。", QRect(5820, 60, 735, 825)},
            {"cmd登録詳細", "登録", "商品詳細の登録", QRect(5820, 900, 735, 765)},
            {"cmdクリア詳細", "クリア", "商品詳細画面を消去します", QRect(4980, 1680, 735, 765)},
            {"cmd削除詳細", "削除", "商品詳細に表示されている商品を削除します。", QRect(5820, 1680, 735, 765)},
        },
        "品名を記入してください。",
        false,
        {},
        &FitProductName,
        &g商品リンクアプリ,
        &g商品リンクパス,
        "商品リンク参照",
        &ImportProductLink,
    };
    return def;
}

// The box is editable, so a unit or category that is not in its list can still be typed.
QComboBox* TypedCombo(QWidget* parent, const char* name, const QRect& place)
{
    auto* box = MakeControl<QComboBox>(parent, QString::fromUtf8(name), place);
    box->setEditable(true);
    KeepTypedText(box);
    return box;
}

}  // namespace

// The filter controls are made before buildControls(), and the grid and panel pointers are only
// fetched after it.
ProductWindow::ProductWindow(QWidget* parent) : MasterWindow(ProductDef(), parent)
{
    Label27 = MakeControl<QLabel>(this, "Label27", TwipRect(240, 180, 1100, 255));
    Label27->setText(QStringLiteral("品  　　名"));
    txt品名 = MakeControl<QLineEdit>(this, "txt品名", TwipRect(1380, 120, 2775, 375));
    Label1 = MakeControl<QLabel>(this, "Label1", TwipRect(4380, 180, 600, 255));
    Label1->setText(QStringLiteral("かな"));
    txtかな = MakeControl<QLineEdit>(this, "txtかな", TwipRect(5040, 120, 1515, 375));
    Label2 = MakeControl<QLabel>(this, "Label2", TwipRect(240, 600, 1100, 255));
    Label2->setText(QStringLiteral("商品区分"));
    cmb商品区分 = TypedCombo(this, "cmb商品区分", TwipRect(1380, 540, 2775, 360));
    buildControls();
    Grid商品マスタ = grid();
    CnSyohinMsg = noticePanel();
    LblSyohinMsg = noticeLabel();
    Cn商品詳細 = detailPanel();

    QWidget* inner = detailInner();
    txt品名詳細 = MakeControl<QLineEdit>(inner, "txt品名詳細", TwipRect(1260, 600, 4395, 375));
    detailNameBox = txt品名詳細;
    cmb単位 = TypedCombo(inner, "cmb単位", TwipRect(1260, 1080, 915, 360));
    num単価 = MakeControl<NumberBox>(inner, "num単価", TwipRect(2880, 1080, 1455, 315));
    // The invoice's prices: its range and two decimals.
    num単価->setRange(-PriceLimit, PriceLimit);
    num単価->setDecimals(2);
    Chk非課税 = MakeControl<QCheckBox>(inner, "Chk非課税", TwipRect(5400, 1140, 315, 255));
    txtふりがな詳細 = MakeControl<QLineEdit>(inner, "txtふりがな詳細", TwipRect(1260, 1500, 3075, 375));
    cmb商品区分詳細 = TypedCombo(inner, "cmb商品区分詳細", TwipRect(1260, 1980, 2415, 360));
    // 非課税 comes last in the chain, after the panel's クリア, not between the price and the reading.
    QWidget::setTabOrder(txt品名詳細, cmb単位);
    QWidget::setTabOrder(cmb単位, num単価);
    QWidget::setTabOrder(num単価, txtふりがな詳細);
    QWidget::setTabOrder(txtふりがな詳細, cmb商品区分詳細);
    QWidget::setTabOrder(cmb商品区分詳細, cmd閉じる詳細);
    QWidget::setTabOrder(cmd閉じる詳細, cmd登録詳細);
    QWidget::setTabOrder(cmd登録詳細, cmd削除詳細);
    QWidget::setTabOrder(cmd削除詳細, cmdクリア詳細);
    QWidget::setTabOrder(cmdクリア詳細, Chk非課税);
    // Any user edit marks the price as edited, so detailValues stores the box's value instead of
    // the shown one.
    connect(num単価, &NumberBox::valueEdited, this, [this] { priceEdited_ = true; });
    // The box tells the refusal once the focus has settled; the panel's 登録
    // waits until it has.
    num単価->setRefusalText(PriceRefusalText());
    // A refused price stays in the box to be corrected, as the invoice's boxes keep theirs.
    num単価->setKeepsRefusedText(true);
    // The flag lasts only until the event loop's next turn, when the queued reset clears it.
    // takeDetailRefusal also clears it as it reads it, so one refusal holds back at most one 登録.
    connect(num単価, &NumberBox::invalidEntry, this, [this](const QString&) {
        priceRefused_ = true;
        QTimer::singleShot(0, this, [this] { priceRefused_ = false; });
    });
    // A name stored in the unit or category column may add a new code name, and cellStored then
    // rereads the list.
    connect(model(), &WorkTableModel::cellStored, this, [this](int row, int column) { cellStored(row, column); });
    model()->setNumberParser([](const QString& text, QVariant* value, QString* why) { return ParsePriceEntry(text, value, why); });

    // Load: each step runs even when the one before failed.
    FormInit();
    Clear商品情報();
    Read商品マスタ();
}

void ProductWindow::FormInit()
{
    // The decimals setting is read here only: a change shows at the next load.
    const bool whole = g小数.isEmpty() || g小数 == QStringLiteral("使用しない");
    // The flag is captured by value, so the grid keeps this format until FormInit runs again.
    model()->setNumberFormat([whole](const QVariant& v) { return PriceText(v, whole); });
    auto* ddUnit = new NameListDelegate([this] { return units_; }, this);
    ddUnit->setObjectName(QStringLiteral("DD単位参照"));
    auto* ddCategory = new NameListDelegate([this] { return categories_; }, this);
    ddCategory->setObjectName(QStringLiteral("DD商品区分"));
    // The delegates ask for the names each time an editor opens, so a list reread by Read単位 or
    // Read商品区分 shows up in the next editor.
    Grid商品マスタ->setItemDelegateForColumn(2, ddUnit);
    Grid商品マスタ->setItemDelegateForColumn(6, ddCategory);
    // The price column shows the widest price a cell takes whole.
    Grid商品マスタ->setColumnValues(3, {PriceText(-PriceLimit, whole), PriceText(PriceLimit, whole)});
    initList();
}

bool ProductWindow::readMaster(ReadCount* count, QString* error)
{
    // By name only for "品名順"; any other text (an earlier release's "ふりがな"
    // among them) by reading, as the invoice's product list orders.
    const ProductFilter filter{cmb商品区分->currentText(), txt品名->text(), txtかな->text(),
                               g商品表示順 == QStringLiteral("品名順")};
    // The global reader is called here, not this member.
    return ::Read商品マスタ(filter, count, error);
}

void ProductWindow::clearCommand()
{
    Clear商品情報();
    txt品名->setFocus();
}

// The list is emptied, the text filters are cleared and the category filter is refilled from its
// code names with nothing picked. Then the unit and category lists are reread.
void ProductWindow::Clear商品情報()
{
    clearList();
    txt品名->clear();
    txtかな->clear();
    cmb商品区分->clear();
    cmb商品区分->addItems(CodeNames(QStringLiteral("商品区分")));
    // An editable combo would otherwise show its first item, and the empty edit text leaves the
    // filter blank.
    cmb商品区分->setCurrentIndex(-1);
    cmb商品区分->setEditText(QString());
    Read単位();
    Read商品区分();
}

// Refilling the combo would lose whatever was typed in it, so the current text is saved first and
// put back as edit text with no item selected.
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

// Empty cells are skipped. Column 2 registers a unit name and column 6 a category name, and a list
// is reread only when RegisterCodeName returns true.
void ProductWindow::cellStored(int row, int column)
{
    const QString text = model()->value(row, column).toString();
    if (text.isEmpty())
        return;
    if (column == 2 && RegisterCodeName(QStringLiteral("単位"), text))
        Read単位();
    else if (column == 6 && RegisterCodeName(QStringLiteral("商品区分"), text))
        Read商品区分();
}

// Without a main window or an invoice page nothing happens. A row outside the stored rows, such as
// the append row or -1 for no current row, passes a null product and an empty category.
void ProductWindow::handOver(int row)
{
    MainWindow* main = MarvSWindow();
    if (!main || !main->invoice)
        return;
    if (row < 0 || row >= model()->storedRows()) {
        main->invoice->ApplyProduct(nullptr, QString());
        return;
    }
    // A Null field becomes an empty optional, so the invoice can tell a missing value from an
    // empty text.
    auto text = [&](int column) -> std::optional<QString> {
        const QVariant v = model()->value(row, column);
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    const QVariant price = model()->value(row, 3);
    PickedProduct product;
    product.品名 = text(1);
    product.単位 = text(2);
    // A Null or empty price leaves 単価 unset. A stored 1500 is handed over as 1500.0.
    if (!price.isNull() && !price.toString().isEmpty())
        product.単価 = price.toDouble();
    product.非課税 = BoolFromDb(model()->value(row, 4));
    product.ふりがな = text(5);
    main->invoice->ApplyProduct(&product, model()->value(row, 6).toString());
}

void ProductWindow::fillDetail(int row)
{
    txt品名詳細->setText(model()->value(row, 1).toString());
    cmb単位->setEditText(model()->value(row, 2).toString());
    // The stored value keeps every digit, while the box shows only two decimals. Resetting both
    // flags makes a following 登録 store this value back unless the box is edited.
    priceShown_ = model()->value(row, 3);
    priceEdited_ = false;
    priceRefused_ = false;
    num単価->setValue(priceShown_);
    // Null is not tax-free, as the list and the invoice take it.
    Chk非課税->setChecked(BoolFromDb(model()->value(row, 4)));
    txtふりがな詳細->setText(model()->value(row, 5).toString());
    cmb商品区分詳細->setEditText(model()->value(row, 6).toString());
}

void ProductWindow::clearDetail()
{
    txt品名詳細->clear();
    txtふりがな詳細->clear();
    cmb商品区分詳細->setEditText(QString());
    cmb単位->setEditText(QString());
    Chk非課税->setChecked(false);
    // An untouched price on a new product is stored as 0, not Null.
    num単価->setValue(0);
    priceShown_ = 0.0;
    priceEdited_ = false;
    priceRefused_ = false;
}

QVariantList ProductWindow::detailValues()
{
    // A price that was only shown goes back with every digit it had.
    const QVariant price = priceEdited_ ? num単価->value() : priceShown_;
    return {BoxText(txt品名詳細->text()), BoxText(cmb単位->currentText()),
            price.isValid() && !price.isNull() ? price : NullValue(), BoolToDb(Chk非課税->isChecked()),
            BoxText(txtふりがな詳細->text()), BoxText(cmb商品区分詳細->currentText())};
}
