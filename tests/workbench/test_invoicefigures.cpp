// The invoice page's figures as the user changes what they depend on: the tax
// class, the tax rounding, product picks; the totals' limit; the invoice
// number box; the history list's marks.
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/helpers.h"
#include "app/services.h"
#include "printing/printdispatch.h"
#include "printing/printpanel.h"
#include "support/testsupport.h"
#include "workbench/historylistmodel.h"
#include "workbench/historypage.h"
#include "workbench/invoicenumber.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/totals.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QSqlQuery>
#include <QtTest>

namespace {
const QDate Today(2013, 6, 1);  // a 5 % date

EntryLine Amount(qint64 yen, bool nonTaxable = false, const QString& name = QStringLiteral("品"))
{
    EntryLine l;
    l.品名 = name;
    l.金額 = yen;
    l.非課税 = nonTaxable;
    return l;
}

EntryLines Lines(std::initializer_list<EntryLine> given)
{
    EntryLines lines(given);
    lines.resize(LineCount);
    return lines;
}

QVariant Box(NumberBox* box) { return box->isNull() ? QVariant() : QVariant(qint64(box->value().toDouble())); }
QVariant Yen(qint64 v) { return QVariant(v); }

void AddProduct(const QString& name, const QVariant& price, bool nonTaxable)
{
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values (?, '個', ?, ?, ?)",
                    {name, price.isValid() ? price : NullValue(), BoolToDb(nonTaxable), name}));
}

// Types text into a widget, Japanese included.
void TypeText(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : 0, Qt::NoModifier,
                          QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Chooses an entry of a pick-only box from its list, as the user does.
void Choose(QComboBox* combo, const QString& text)
{
    const int target = combo->findText(text, Qt::MatchExactly);
    QVERIFY2(target >= 0, qPrintable(text));
    combo->setCurrentIndex(target);
    emit combo->activated(target);
}
}  // namespace

class InvoiceFiguresTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void classAndRoundingChanges_data();
    void classAndRoundingChanges();
    void picksFlipNonTaxable_data();
    void picksFlipNonTaxable();
    void pickTakesEffectAtOnce_data();
    void pickTakesEffectAtOnce();
    void unknownNameKeepsAmount();
    void nameCellAppliesOnlyPicks_data();
    void nameCellAppliesOnlyPicks();
    void totalsLimit_data();
    void totalsLimit();
    void totalsLimitOnChoices();
    void beyondTheLimitAlready();
    void storeRecomputesStaleFigures();
    void readShowsStoredFigures_data();
    void readShowsStoredFigures();
    void linesStoredAsShown_data();
    void linesStoredAsShown();
    void storedValuesReadAsStored_data();
    void storedValuesReadAsStored();
    void figuresStandOnTheirGround_data();
    void figuresStandOnTheirGround();
    void figuresFollowSettings_data();
    void figuresFollowSettings();
    void billedFollowsLineCommands_data();
    void billedFollowsLineCommands();
    void billedAloneStays();
    void amountsReadInFull();
    void productListReadsInFull();
    void invoiceNumbers_data();
    void invoiceNumbers();
    void noNumberLeft();
    void historyMarks();

private:
    void load(const QString& taxClass = QStringLiteral("外税"), const QString& taxRounding = Mode四捨五入,
              const QString& decimals = QStringLiteral("使用しない"));
    void typeCell(int row, int column, const QString& text);
    void pickFromDropDown(int row, const QString& name, ListPick how = ListPick::Click);
    void checkShownAndPrinted(const QList<qint64>& figures);
    std::unique_ptr<TempProgramFolder> dir_;
    std::unique_ptr<MainWindow> main_;
    InvoicePage* page_ = nullptr;
    ScriptedMessages* msgs_ = nullptr;
};

// The four figures (税抜計, 消費税, 合計, ご請求金額) on the page and on the
// laid-out A4 paper.
void InvoiceFiguresTest::checkShownAndPrinted(const QList<qint64>& figures)
{
    QCOMPARE(Box(page_->num税抜計), Yen(figures[0]));
    QCOMPARE(Box(page_->num消費税), Yen(figures[1]));
    QCOMPARE(Box(page_->num合計), Yen(figures[2]));
    QCOMPARE(Box(page_->num請求金額), Yen(figures[3]));
    const LaidOutReport paper = PreparePrintRun(*PaperNamed(QStringLiteral("A4白紙")), ReadPrintSource(page_));
    QVERIFY(!paper.pages.isEmpty());
    auto printed = [&](const char* name) {
        const DrawItem* item = paper.pages[0].find(QString::fromUtf8(name));
        return item ? item->text : QStringLiteral("<none>");
    };
    auto grouped = [](qint64 v) { return QLocale(QLocale::English).toString(v); };
    QCOMPARE(printed("txt税抜計"), grouped(figures[0]));
    QCOMPARE(printed("txt消費税"), grouped(figures[1]));
    QCOMPARE(printed("txt合計"), grouped(figures[2]));
    QCOMPARE(printed("txt請求金額"), QStringLiteral("\\") + grouped(figures[3]));
}

void InvoiceFiguresTest::init()
{
    msgs_ = ScriptMessages();
    Services().today = [] { return Today; };
    dir_ = std::make_unique<TempProgramFolder>();
    QVERIFY2(dir_->ok(), qPrintable(dir_->error()));
    g明細変更 = false;
}

void InvoiceFiguresTest::cleanup()
{
    main_.reset();
    CloseDataStore();
    dir_.reset();
    ResetServices();
}

void InvoiceFiguresTest::load(const QString& taxClass, const QString& taxRounding, const QString& decimals)
{
    if (SqlScalar(DataDb(), "select count(*) from 自社情報").toInt() == 0)
        QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (最大請求書番号) values (null)"));
    QVERIFY(SqlExec(DataDb(), "update 自社情報 set 税区分 = ?, 行端数 = '四捨五入', 税端数 = ?, "
                              "小数 = ?, 商品表示順 = '品名順', 印刷用紙 = 'A4白紙', 年号 = '西暦'",
                    {taxClass, taxRounding, decimals}));
    CloseDataStore();
    main_ = std::make_unique<MainWindow>();
    page_ = main_->invoice;
    QVERIFY(main_->Load(dir_->path()));
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
}

void InvoiceFiguresTest::typeCell(int row, int column, const QString& text)
{
    QTableView* grid = page_->Grid明細;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget()))
            editor = combo->lineEdit();
    QVERIFY(editor);
    editor->selectAll();
    TypeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void InvoiceFiguresTest::pickFromDropDown(int row, const QString& name, ListPick how)
{
    QTableView* grid = page_->Grid明細;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, Col品名));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(combo);
    QVERIFY(PickFromOpenList(combo, name, how));
    QCoreApplication::processEvents();
}

// Lines: 1,000 and 335 taxable, 500 non-taxable (taxable 1,335 → 66.75 at 5 %
// on top, 63.57 contained). The page starts with `from` and `startRounding`;
// the user then chooses `to` / `rounding`. The boxes follow at once, and the
// stored header carries the figures of its stored lines.
void InvoiceFiguresTest::classAndRoundingChanges_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("startRounding");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QVariant>("税抜計");
    QTest::addColumn<QVariant>("消費税");
    QTest::addColumn<QVariant>("合計");
    const QString out = "外税", in = "内税", none = "非課税", round = Mode四捨五入, down = Mode切り捨て,
                  up = Mode切り上げ;
    const QVariant noTax;
    QTest::newRow("外税 → 内税") << out << round << in << round << Yen(1771) << Yen(64) << Yen(1835);
    QTest::newRow("外税 → 非課税") << out << round << none << round << Yen(1835) << noTax << Yen(1835);
    QTest::newRow("外税 → empty") << out << round << "" << round << Yen(1835) << noTax << Yen(1835);
    QTest::newRow("内税 → 外税") << in << round << out << round << Yen(1835) << Yen(67) << Yen(1902);
    QTest::newRow("内税 → 非課税") << in << round << none << round << Yen(1835) << noTax << Yen(1835);
    QTest::newRow("非課税 → 外税") << none << round << out << round << Yen(1835) << Yen(67) << Yen(1902);
    QTest::newRow("非課税 → 内税") << none << down << in << down << Yen(1772) << Yen(63) << Yen(1835);
    QTest::newRow("外税 四捨五入 → 切り捨て") << out << round << out << down << Yen(1835) << Yen(66) << Yen(1901);
    QTest::newRow("外税 切り捨て → 切り上げ") << out << down << out << up << Yen(1835) << Yen(67) << Yen(1902);
    QTest::newRow("内税 四捨五入 → 切り捨て") << in << round << in << down << Yen(1772) << Yen(63) << Yen(1835);
    QTest::newRow("内税 切り捨て → 切り上げ") << in << down << in << up << Yen(1771) << Yen(64) << Yen(1835);
    QTest::newRow("非課税 切り捨て → 切り上げ") << none << down << none << up << Yen(1835) << noTax << Yen(1835);
}

void InvoiceFiguresTest::classAndRoundingChanges()
{
    QFETCH(QString, from);
    QFETCH(QString, startRounding);
    QFETCH(QString, to);
    QFETCH(QString, rounding);
    QFETCH(QVariant, 税抜計);
    QFETCH(QVariant, 消費税);
    QFETCH(QVariant, 合計);
    load(from);
    PickCombo* taxRounding = main_->settings->cmb税端数;
    taxRounding->setText(startRounding);
    // The lines as typed: the figures of the starting class.
    typeCell(0, Col品名, "工事");
    typeCell(0, Col金額, "1000");
    typeCell(1, Col品名, "部材");
    typeCell(1, Col金額, "335");
    typeCell(2, Col品名, "印紙");
    typeCell(2, Col金額, "500");
    EntryLines lines = page_->linesModel()->lines();
    lines[2].非課税 = true;
    QVERIFY(WriteLines(lines));
    page_->Calc明細();
    const InvoiceTotals before = ComputeTotals(lines, from, startRounding, Today);
    QCOMPARE(Box(page_->num税抜計), QVariant(before.税抜計.value()));

    // The choice alone recomputes, without a line edit.
    if (to != from)
        Choose(page_->cmb顧客税区分, to);
    if (rounding != startRounding)
        Choose(taxRounding, rounding);
    QCOMPARE(Box(page_->num税抜計), 税抜計);
    QCOMPARE(Box(page_->num消費税), 消費税);
    QCOMPARE(Box(page_->num合計), 合計);
    QCOMPARE(Box(page_->num請求金額), 合計);  // lines were edited: billed follows
    QVERIFY(msgs_->shown.isEmpty());

    // Stored straight away: the header agrees with its stored lines.
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    const QString number = page_->txtNo->text();
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    InvoiceHeader h;
    EntryLines stored;
    QCOMPARE(ReadInvoice(number.toInt(), &h, &stored), InvoiceRead::Found);
    QCOMPARE(h.税区分, to);
    const InvoiceTotals fromLines = ComputeTotals(stored, h.税区分, rounding, Today);
    auto yen = [](const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); };
    auto stored値 = [](const QVariant& v) { return v.isValid() && !v.isNull() ? QVariant(v.toLongLong()) : QVariant(); };
    QCOMPARE(stored値(h.税抜計), yen(fromLines.税抜計));
    QCOMPARE(stored値(h.消費税), yen(fromLines.消費税));
    QCOMPARE(stored値(h.合計), yen(fromLines.合計));
    QCOMPARE(stored値(h.合計), 合計);
}

// A line of 1,000 (no quantity) gets a product from the drop-down or from the
// product window; only its non-taxable flag changes, the tax follows at once.
void InvoiceFiguresTest::picksFlipNonTaxable_data()
{
    QTest::addColumn<bool>("throughWindow");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QVariant>("taxAfterFirst");
    QTest::addColumn<QVariant>("taxAfterSecond");
    QTest::newRow("drop-down: taxable → 切手") << false << "ノート" << "切手" << Yen(50) << Yen(0);
    QTest::newRow("drop-down: 切手 → taxable") << false << "切手" << "ノート" << Yen(0) << Yen(50);
    QTest::newRow("window: taxable → 切手") << true << "ノート" << "切手" << Yen(50) << Yen(0);
    QTest::newRow("window: 切手 → taxable") << true << "切手" << "ノート" << Yen(0) << Yen(50);
}

void InvoiceFiguresTest::picksFlipNonTaxable()
{
    QFETCH(bool, throughWindow);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QVariant, taxAfterFirst);
    QFETCH(QVariant, taxAfterSecond);
    AddProduct("ノート", QVariant(), false);
    AddProduct("切手", QVariant(), true);
    load();
    typeCell(0, Col金額, "1000");
    QCOMPARE(Box(page_->num消費税), Yen(50));
    auto choose = [&](const QString& name) {
        if (throughWindow) {
            page_->Grid明細->setCurrentIndex(page_->linesModel()->index(0, Col品名));
            page_->Put商品(name, QStringLiteral("個"), QVariant(), name == QStringLiteral("切手"), name, QString());
        } else {
            pickFromDropDown(0, name);
        }
    };
    choose(first);
    QCOMPARE(*page_->linesModel()->line(0).品名, first);
    QCOMPARE(page_->linesModel()->line(0).金額.value_or(-1), 1000LL);
    QCOMPARE(Box(page_->num消費税), taxAfterFirst);
    choose(second);
    QCOMPARE(page_->linesModel()->line(0).非課税, second == QStringLiteral("切手"));
    QCOMPARE(Box(page_->num消費税), taxAfterSecond);
    QCOMPARE(Box(page_->num合計), QVariant(1000 + taxAfterSecond.toLongLong()));
    QVERIFY(msgs_->shown.isEmpty());
}

void InvoiceFiguresTest::pickTakesEffectAtOnce_data()
{
    // A product picked from the line's list is applied as it is picked (name,
    // unit, price), as the product window's hand-over applies it, and the keys
    // typed right after go where the hand-over puts the cursor: 数量.
    QTest::addColumn<QString>("how");
    QTest::newRow("picked from the list by a click") << "click";
    QTest::newRow("picked from the list by the arrows and Enter") << "keys";
    QTest::newRow("handed over by the product window") << "window";
}

void InvoiceFiguresTest::pickTakesEffectAtOnce()
{
    QFETCH(QString, how);
    AddProduct("米", 400, false);
    load(QStringLiteral("外税"), Mode四捨五入, QStringLiteral("数量"));
    if (how == "window") {
        page_->Grid明細->setFocus();
        page_->Grid明細->setCurrentIndex(page_->linesModel()->index(0, Col品名));
        page_->Put商品("米", QStringLiteral("個"), 400, false, "米", QString());
    } else {
        pickFromDropDown(0, "米", how == "keys" ? ListPick::Keys : ListPick::Click);
    }
    // Typed at once, each key to whatever has the focus.
    for (const QChar ch : QStringLiteral("1.5"))
        TypeText(QApplication::focusWidget(), ch);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    const EntryLine l = page_->linesModel()->line(0);
    QCOMPARE(l.品名.value_or(QString()), QStringLiteral("米"));
    QCOMPARE(l.単位.value_or(QString()), QStringLiteral("個"));
    QCOMPARE(l.単価.value_or(-1), 400.0);
    QCOMPARE(l.数量.value_or(-1), 1.5);
    QCOMPARE(l.金額.value_or(-1), 600LL);  // 1.5 × 400
    QVERIFY(msgs_->shown.isEmpty());
}

// A line's 品名 cell opened and left with its name as it was applies nothing,
// even where the name is a product's: a typed 2 × 450 of 米 (400 in the
// master) stays 900, on a new page and on an invoice read back from the file,
// and a cut name 「…十本セット」 stored at ケース 9,000 stays beside the
// product 箱 1,000 of that name. A product picked in the open list, or a name
// typed, applies: 2 × 400 = 800 (+10 % = 880), 2 × 500 = 1,000 (1,100), and
// 1 × 1,000 = 1,000 (1,100). What the page shows is what 登録 stores.
void InvoiceFiguresTest::nameCellAppliesOnlyPicks_data()
{
    QTest::addColumn<QString>("line");      // 米 or セット
    QTest::addColumn<bool>("stored");       // read back from the file, else typed on a new page
    QTest::addColumn<QString>("open");      // F2, double click, click (on the current cell)
    QTest::addColumn<QString>("act");       // in the open cell
    QTest::addColumn<QString>("leave");     // Tab, Enter, 件名, elsewhere; none after a pick
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("billed");
    const QString set = QStringLiteral("特製ボールペン黒インク替芯付き十本セット");
    for (const bool stored : {false, true})
        for (const char* open : {"F2", "double click", "click"})
            for (const char* leave : {"Tab", "Enter", "件名", "elsewhere"})
                QTest::addRow("米 %s, %s, %s", stored ? "stored" : "new", open, leave)
                    << "米" << stored << open << "" << leave << "米" << "個" << 450.0 << 900LL << 990LL;
    QTest::newRow("米 stored, list opened and closed by Escape, Tab")
        << "米" << true << "F2" << "Escape" << "Tab" << "米" << "個" << 450.0 << 900LL << 990LL;
    QTest::newRow("米 stored, Enter in the list on no entry, Escape, Tab")
        << "米" << true << "F2" << "Enter Escape" << "Tab" << "米" << "個" << 450.0 << 900LL << 990LL;
    QTest::newRow("米 stored, list opened by a press on its arrow, released at once on 米, Escape, Tab")
        << "米" << true << "F2" << "released at once" << "Tab" << "米" << "個" << 450.0 << 900LL << 990LL;
    QTest::newRow("セット stored, F2, Enter") << "セット" << true << "F2" << "" << "Enter" << set << "ケース" << 9000.0
                                          << 9000LL << 9900LL;
    QTest::newRow("セット stored, double click, 件名") << "セット" << true << "double click" << "" << "件名" << set
                                                 << "ケース" << 9000.0 << 9000LL << 9900LL;
    QTest::newRow("セット stored, click, Tab") << "セット" << true << "click" << "" << "Tab" << set << "ケース" << 9000.0
                                           << 9000LL << 9900LL;
    // What the user picks or types applies.
    QTest::newRow("米 new, F2, picked by the arrows and Enter")
        << "米" << false << "F2" << "keys 米" << "" << "米" << "個" << 400.0 << 800LL << 880LL;
    QTest::newRow("米 stored, F2, picked by a click")
        << "米" << true << "F2" << "click 米" << "" << "米" << "個" << 400.0 << 800LL << 880LL;
    QTest::newRow("米 stored, double click, picked by the arrows and Enter")
        << "米" << true << "double click" << "keys 米" << "" << "米" << "個" << 400.0 << 800LL << 880LL;
    QTest::newRow("セット stored, F2, 箱 picked by a click")
        << "セット" << true << "F2" << "click " + set << "" << set << "箱" << 1000.0 << 1000LL << 1100LL;
    QTest::newRow("米 stored, F2, 麦 typed, Enter")
        << "米" << true << "F2" << "type 麦" << "Enter" << "麦" << "個" << 500.0 << 1000LL << 1100LL;
    QTest::newRow("米 new, click, 麦 typed, 件名")
        << "米" << false << "click" << "type 麦" << "件名" << "麦" << "個" << 500.0 << 1000LL << 1100LL;
}

void InvoiceFiguresTest::nameCellAppliesOnlyPicks()
{
    QFETCH(QString, line);
    QFETCH(bool, stored);
    QFETCH(QString, open);
    QFETCH(QString, act);
    QFETCH(QString, leave);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(double, price);
    QFETCH(qint64, amount);
    QFETCH(qint64, billed);
    const QString set = QStringLiteral("特製ボールペン黒インク替芯付き十本セット");
    Services().today = [] { return QDate(2024, 5, 1); };  // 10 %
    QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values "
                              "('米', '個', 400, 0, 'こめ'), ('麦', '個', 500, 0, 'むぎ'), "
                              "(?, '箱', 1000, 0, 'せっと'), (?, 'ケース', 9000, 0, 'せっと')",
                    {set, set + QStringLiteral("（業務用大箱）")}));
    load();
    LinesModel* m = page_->linesModel();
    QTableView* grid = page_->Grid明細;
    const bool rice = line == "米";
    const qint64 beforeBilled = rice ? 990 : 9900;
    if (stored) {
        InvoiceHeader h;
        h.伝票番号 = 1;
        h.日付 = QDate(2024, 5, 1);
        h.顧客名 = QStringLiteral("山田商店");
        h.税区分 = QStringLiteral("外税");
        h.税抜計 = beforeBilled * 10 / 11;
        h.消費税 = beforeBilled / 11;
        h.合計 = beforeBilled;
        h.請求金額 = beforeBilled;
        EntryLine l;
        l.品名 = rice ? QStringLiteral("米") : set;
        l.数量 = rice ? 2 : 1;
        l.単位 = rice ? QStringLiteral("個") : QStringLiteral("ケース");
        l.単価 = rice ? 450 : 9000;
        l.金額 = rice ? 900 : 9000;
        QVERIFY(StoreInvoice(h, Lines({l})));
        page_->txtNo->setText("1");
        page_->txtNo_Leave();
        QVERIFY(!page_->HasUnstoredChanges());
    } else {
        page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
        typeCell(0, Col品名, "米");
        typeCell(0, Col数量, "2");
        typeCell(0, Col単価, "450");
    }
    QCOMPARE(m->line(0).金額.value_or(-1), rice ? 900LL : 9000LL);
    QCOMPARE(Box(page_->num請求金額), Yen(beforeBilled));
    const int number = page_->txtNo->text().toInt();

    // The cell opened.
    const QModelIndex cell = m->index(0, Col品名);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QCoreApplication::processEvents();
    const QPoint at = grid->visualRect(cell).center();
    if (open == "F2") {
        QTest::keyClick(grid, Qt::Key_F2);
    } else if (open == "click") {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    } else {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        }
    }
    QTRY_VERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()));
    QPointer<QComboBox> combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QCOMPARE(combo->currentText(), rice ? QStringLiteral("米") : set);

    // What is done in it.
    if (act.startsWith("click ") || act.startsWith("keys ")) {
        QVERIFY(PickFromOpenList(combo, act.section(' ', 1), act.startsWith("click") ? ListPick::Click : ListPick::Keys));
    } else if (act.startsWith("type ")) {
        combo->lineEdit()->selectAll();
        TypeText(combo->lineEdit(), act.section(' ', 1));
    } else if (act == "released at once") {
        // The release that ends the press opening the list is no pick, even
        // on an entry (as long as a double click could last).
        const int interval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(60000);
        const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
        QTest::mousePress(combo, Qt::LeftButton, {}, QPoint(combo->width() - 4, combo->height() / 2));
        QTRY_VERIFY(combo && combo->view()->isVisible());
        QCoreApplication::processEvents();
        QAbstractItemView* view = combo->view();
        const int rice = combo->findText(QStringLiteral("米"));
        for (int i = 0; i <= combo->count() && view->currentIndex().row() != rice; ++i)
            QTest::keyClick(view, view->currentIndex().row() < rice ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(view->currentIndex().row(), rice);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
        QVERIFY2(combo && view->isVisible(), "the release picked");
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!combo || !combo->view()->isVisible());
    } else if (!act.isEmpty()) {
        combo->showPopup();
        QTRY_VERIFY(combo && combo->view()->isVisible());
        QCoreApplication::processEvents();
        QVERIFY2(combo, "the cell closed as its list opened");
        if (act.startsWith("Enter")) {
            combo->view()->setCurrentIndex(QModelIndex());
            QTest::keyClick(combo->view(), Qt::Key_Return);
            QVERIFY2(combo, "the cell closed on Enter in the list on no entry");
        }
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo || !combo->view()->isVisible());
    }

    // And how it is left.
    if (!leave.isEmpty())
        QVERIFY2(combo, "the cell closed before it was left");
    if (leave == "Tab" || leave == "Enter") {
        QTest::keyClick(combo, leave == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
    } else if (leave == "件名") {
        QTest::mouseClick(page_->txt件名, Qt::LeftButton);
    } else if (leave == "elsewhere") {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(3, Col数量)).center());
    }
    QTRY_VERIFY(!combo || !combo->isVisible());
    QCoreApplication::processEvents();

    const bool unchanged = name == (rice ? QStringLiteral("米") : set) && price == (rice ? 450 : 9000);
    const EntryLine l = m->line(0);
    QCOMPARE(l.品名.value_or(QString()), name);
    QCOMPARE(l.単位.value_or(QString()), unit);
    QCOMPARE(l.単価.value_or(-1), price);
    QCOMPARE(l.金額.value_or(-1), amount);
    QCOMPARE(Box(page_->num請求金額), Yen(billed));
    if (stored)
        QCOMPARE(page_->HasUnstoredChanges(), !unchanged);
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastText()));

    // Stored as shown.
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    QSqlQuery q = SqlQuery(DataDb(), "select 品名, 単位, 単価, 金額 from 請求書 where 伝票番号 = ? order by 行番号",
                           {number});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), name);
    QCOMPARE(q.value(1).toString(), unit);
    QCOMPARE(q.value(2).toDouble(), price);
    QCOMPARE(q.value(3).toLongLong(), amount);
    InvoiceHeader again;
    QVERIFY(ReadInvoiceHeader(number, &again));
    QCOMPARE(again.請求金額.toLongLong(), billed);
}

// Renaming a line to a name the master lacks keeps its quantity and amount.
void InvoiceFiguresTest::unknownNameKeepsAmount()
{
    AddProduct("ノート", 500, false);
    load();
    typeCell(0, Col品名, "ノート");
    typeCell(0, Col数量, "2");
    QCOMPARE(page_->linesModel()->line(0).金額.value_or(-1), 1000LL);
    typeCell(0, Col品名, "特注ノート");
    const EntryLine l = page_->linesModel()->line(0);
    QCOMPARE(*l.品名, QStringLiteral("特注ノート"));
    QCOMPARE(l.数量.value_or(-1), 2.0);
    QCOMPARE(l.金額.value_or(-1), 1000LL);
    QCOMPARE(Box(page_->num税抜計), Yen(1000));
}

// Lines already there, then one amount typed into line `row`: refused (with a
// message, the line and the boxes unchanged) when a total would pass
// ±9,999,999,999; taken with the figures of the new total otherwise.
void InvoiceFiguresTest::totalsLimit_data()
{
    QTest::addColumn<QString>("taxClass");
    QTest::addColumn<QList<qint64>>("amounts");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QVariant>("税抜計");  // the figures of a taken entry
    QTest::addColumn<QVariant>("消費税");
    QTest::addColumn<QVariant>("合計");
    using L = QList<qint64>;
    const QVariant none;
    // 9,523,809,523 × 1.05 = 9,999,999,999.15; one yen more reaches 10,000,000,000.
    QTest::newRow("外税 合計 at the limit") << "外税" << L{9523809522LL} << "1" << false << Yen(9523809523LL)
                                          << Yen(476190476LL) << Yen(9999999999LL);
    QTest::newRow("外税 合計 one yen over") << "外税" << L{9523809522LL} << "2" << true << none << none << none;
    QTest::newRow("外税 one full line") << "外税" << L{} << "9999999999" << true << none << none << none;
    // 9,999,999,999 × 5 / 105 = 476,190,476.14 contained.
    QTest::newRow("内税 税抜計 at the limit") << "内税" << L{9999999998LL} << "1" << false << Yen(9523809523LL)
                                            << Yen(476190476LL) << Yen(9999999999LL);
    QTest::newRow("内税 one over") << "内税" << L{9999999999LL} << "1" << true << none << none << none;
    QTest::newRow("非課税 one over") << "非課税" << L{9999999999LL} << "1" << true << none << none << none;
    QTest::newRow("非課税 negative one over") << "非課税" << L{-9999999999LL} << "-1" << true << none << none << none;
    QTest::newRow("非課税 back within") << "非課税" << L{9999999999LL, 5} << "-5" << false << Yen(9999999999LL)
                                       << none << Yen(9999999999LL);
}

void InvoiceFiguresTest::totalsLimit()
{
    QFETCH(QString, taxClass);
    QFETCH(QList<qint64>, amounts);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QVariant, 税抜計);
    QFETCH(QVariant, 消費税);
    QFETCH(QVariant, 合計);
    load(taxClass);
    EntryLines lines = EmptyLines();
    // Above the limit already (only a stored invoice can be): the page says so.
    for (int i = 0; i < amounts.size(); ++i)
        lines[i] = Amount(amounts[i]);
    QVERIFY(WriteLines(lines));
    page_->linesModel()->refresh();
    page_->Calc明細();
    QCoreApplication::processEvents();
    const bool startsOver = ComputeTotals(lines, taxClass, Mode四捨五入, Today).overLimit;
    QCOMPARE(msgs_->shown.size(), startsOver ? 1 : 0);
    msgs_->shown.clear();
    const QVariant before[] = {Box(page_->num税抜計), Box(page_->num消費税), Box(page_->num合計)};

    const int row = int(amounts.size());
    typeCell(row, Col金額, typed);
    QTRY_COMPARE(msgs_->shown.size(), refused ? 1 : 0);
    if (refused) {
        QVERIFY(msgs_->lastText().contains(QStringLiteral("9,999,999,999")));
        QVERIFY(!page_->linesModel()->line(row).金額);
        QVERIFY(!SqlScalar(WorkDb(), "select 金額 from w明細 where 行番号 = ?", {row + 1}).isValid() ||
                SqlScalar(WorkDb(), "select 金額 from w明細 where 行番号 = ?", {row + 1}).isNull());
        QCOMPARE(Box(page_->num税抜計), before[0]);
        QCOMPARE(Box(page_->num消費税), before[1]);
        QCOMPARE(Box(page_->num合計), before[2]);
    } else {
        QCOMPARE(page_->linesModel()->line(row).金額.value_or(0), typed.toLongLong());
        QCOMPARE(Box(page_->num税抜計), 税抜計);
        QCOMPARE(Box(page_->num消費税), 消費税);
        QCOMPARE(Box(page_->num合計), 合計);
    }
}

// The choices that change the figures without a line edit are refused the same way.
void InvoiceFiguresTest::totalsLimitOnChoices()
{
    AddProduct("ノート", QVariant(), false);
    load(QStringLiteral("非課税"));
    QVERIFY(WriteLines(Lines({Amount(9999999999LL), Amount(-1000), Amount(1000)})));
    page_->linesModel()->refresh();
    page_->Calc明細();
    QCOMPARE(Box(page_->num合計), Yen(9999999999LL));

    // 外税 would add a tax on top: the class goes back.
    Choose(page_->cmb顧客税区分, QStringLiteral("外税"));
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(page_->cmb顧客税区分->text(), QStringLiteral("非課税"));
    QCOMPARE(Box(page_->num合計), Yen(9999999999LL));

    // Deleting the credit line would raise the total: the lines stay.
    page_->Grid明細->setCurrentIndex(page_->linesModel()->index(1, Col品名));
    page_->cmd行削除->click();
    QCOMPARE(msgs_->shown.size(), 2);
    QCOMPARE(page_->linesModel()->line(1).金額.value_or(0), -1000LL);

    // A product chosen in the window that keeps the figures is taken.
    page_->Grid明細->setCurrentIndex(page_->linesModel()->index(2, Col品名));
    page_->Put商品(QStringLiteral("ノート"), QString(), QVariant(), true, QString(), QString());
    QCOMPARE(msgs_->shown.size(), 2);
    QCOMPARE(*page_->linesModel()->line(2).品名, QStringLiteral("ノート"));
    // The credit line made non-taxable is fine under 非課税 as well, but its
    // price with a quantity would take the total past the limit.
    QVERIFY(SqlExec(WorkDb(), "update w明細 set 数量 = 1 where 行番号 = 2"));
    page_->linesModel()->refresh();
    page_->Grid明細->setCurrentIndex(page_->linesModel()->index(1, Col品名));
    page_->Put商品(QStringLiteral("ノート"), QString(), 5000, false, QString(), QString());
    QCOMPARE(msgs_->shown.size(), 3);
    QCOMPARE(page_->linesModel()->line(1).金額.value_or(0), -1000LL);
    msgs_->shown.clear();

    // The date of another rate is refused the same way under 外税.
    QVERIFY(WriteLines(Lines({Amount(9500000000LL)})));
    page_->linesModel()->refresh();
    Choose(page_->cmb顧客税区分, QStringLiteral("外税"));
    QCOMPARE(msgs_->shown.size(), 0);
    QCOMPARE(Box(page_->num合計), Yen(9975000000LL));
    page_->dt日付->setFocus();
    page_->dt日付->setText("2019年10月01日");
    QTest::keyClick(page_->dt日付, Qt::Key_Return);
    QTRY_COMPARE(msgs_->shown.size(), 1);
    QCOMPARE(page_->dt日付->date(), Today);
    QCOMPARE(Box(page_->num合計), Yen(9975000000LL));
}

// The widest figures the page takes fit their columns and boxes in the font used.
void InvoiceFiguresTest::amountsReadInFull()
{
    for (const char* decimals : {"使用しない", "数量+単価"}) {
        load();
        QVERIFY(SqlExec(DataDb(), "update 自社情報 set 小数 = ?", {QString::fromUtf8(decimals)}));
        main_->settings->Read設定();
        main_->FormInit();
        QTableView* grid = page_->Grid明細;
        LinesModel* model = page_->linesModel();
        const QFontMetrics fm(grid->font());
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        const std::pair<int, double> widest[] = {
            {Col数量, -999999.99}, {Col単価, -99999999.99}, {Col金額, -99999999999.0}};
        for (auto [column, value] : widest) {
            const QString text = model->formatNumber(column, value);
            QVERIFY2(grid->columnWidth(column) >= fm.horizontalAdvance(text) + margin, qPrintable(text));
        }
        // A name of 40 bytes still fits.
        QVERIFY(grid->columnWidth(Col品名) >= fm.horizontalAdvance(QString(20, QChar(0x3042))) + margin);
        int total = 0;
        for (int c = Col品名; c <= Col金額; ++c)
            total += grid->columnWidth(c);
        QVERIFY(total <= grid->viewport()->width());
        for (NumberBox* box : {page_->num請求金額, page_->num税抜計, page_->num消費税, page_->num合計}) {
            box->setValue(-9999999999.0);
            QCOMPARE(box->text(), QStringLiteral("-9,999,999,999"));
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->text()) + 8, qPrintable(box->objectName()));
            QVERIFY(box->geometry().right() <= page_->Grid明細->geometry().right());
        }
        QVERIFY(page_->txtメモ->geometry().right() < page_->num税抜計->x());
        // Beyond the limit a box takes nothing.
        page_->num請求金額->setFocus();
        page_->num請求金額->setText("10000000000");
        QTest::keyClick(page_->num請求金額, Qt::Key_Return);
        QCOMPARE(page_->num請求金額->value().toDouble(), -9999999999.0);
        QTRY_COMPARE(msgs_->shown.size(), 1);
        msgs_->shown.clear();
        main_.reset();
    }
}

// The product drop-down groups its prices and is as wide as its rows.
void InvoiceFiguresTest::productListReadsInFull()
{
    AddProduct("とても長い名前の商品ＡＢＣＤＥＦＧＨＩＪＫ", 1234567.5, false);
    AddProduct("ノート", 15000, false);
    load();
    for (const auto& [decimals, expected] :
         {std::pair{"使用しない", QStringLiteral("15,000")}, std::pair{"単価", QStringLiteral("15,000.00")}}) {
        QVERIFY(SqlExec(DataDb(), "update 自社情報 set 小数 = ?", {QString::fromUtf8(decimals)}));
        main_->settings->Read設定();
        main_->FormInit();
        QTableView* grid = page_->Grid明細;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, Col品名));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY(combo);
        auto* view = qobject_cast<QTableView*>(combo->view());
        QVERIFY(view);
        const int row = combo->findText("ノート");
        QCOMPARE(combo->model()->index(row, 2).data().toString(), expected);
        int width = 0;
        for (int c = 0; c < combo->model()->columnCount(); ++c) {
            const QString text = combo->model()->index(0, c).data().toString();
            QVERIFY2(view->columnWidth(c) >= view->fontMetrics().horizontalAdvance(text), qPrintable(text));
            width += view->columnWidth(c);
        }
        QVERIFY(view->minimumWidth() >= width);
        QTest::keyClick(combo, Qt::Key_Escape);
    }
}

// A stored invoice read back beyond the limit: the page says so, edits that
// keep it beyond are taken, storing it is refused until it is within.
void InvoiceFiguresTest::beyondTheLimitAlready()
{
    load();
    QVERIFY(WriteLines(Lines({Amount(9999999999LL), Amount(9999999999LL), Amount(5)})));
    page_->linesModel()->refresh();
    page_->Calc明細();
    QTRY_COMPARE(msgs_->shown.size(), 1);
    typeCell(2, Col金額, "6");
    QTRY_COMPARE(msgs_->shown.size(), 2);
    QCOMPARE(page_->linesModel()->line(2).金額.value_or(0), 6LL);
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    const QString number = page_->txtNo->text();
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->shown.size(), 3);
    QVERIFY(!msgs_->shown.last().question());
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 請求書ヘッダ").toInt(), 0);
    // Back within: stored.
    typeCell(1, Col金額, "1");
    typeCell(0, Col金額, "1");
    msgs_->shown.clear();
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    QCOMPARE(SqlScalar(DataDb(), "select 合計 from 請求書ヘッダ where 伝票番号 = ?", {number}).toLongLong(), 8LL);
}

// Figures that were left stale by any path are brought in line before storing.
void InvoiceFiguresTest::storeRecomputesStaleFigures()
{
    load();
    typeCell(0, Col品名, "工事");
    typeCell(0, Col金額, "1000");
    QCOMPARE(Box(page_->num合計), Yen(1050));
    page_->cmb顧客税区分->setText(QStringLiteral("内税"));  // set, not chosen: nothing runs
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    const int number = page_->txtNo->text().toInt();
    msgs_->answers = {true};
    page_->cmd登録->click();
    InvoiceHeader h;
    EntryLines lines;
    QCOMPARE(ReadInvoice(number, &h, &lines), InvoiceRead::Found);
    QCOMPARE(h.税区分, QStringLiteral("内税"));
    QCOMPARE(h.税抜計.toLongLong(), 952LL);
    QCOMPARE(h.消費税.toLongLong(), 48LL);
    QCOMPARE(h.合計.toLongLong(), 1000LL);
    QCOMPARE(h.請求金額.toLongLong(), 1000LL);
}

// Invoice 5 of 2024-05-01 (10 %) stored with the figures it was issued with,
// read back by number, by a step or from the history under another tax
// rounding: the page, the paper and a store that changes only the memo keep
// the stored figures, and the read leaves nothing unstored. Choosing a
// rounding while it is open then computes them again, by hand:
// 16,685 × 0.1 = 1,668.5; 1,502 × 0.1 = 150.2; 1,105 / 11 = 100.45 contained;
// the converted invoice's lines (1,200) miss its figures (1,000).
void InvoiceFiguresTest::readShowsStoredFigures_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("taxClass");
    QTest::addColumn<QString>("readRounding");
    QTest::addColumn<QList<qint64>>("amounts");
    QTest::addColumn<QList<qint64>>("stored");  // 税抜計, 消費税, 合計, 請求金額
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QList<qint64>>("recomputed");  // 税抜計, 消費税, 合計
    using L = QList<qint64>;
    QTest::newRow("外税 切り捨て read under 四捨五入") << "number" << "外税" << Mode四捨五入 << L{16685}
                                                 << L{16685, 1668, 18353, 18353} << Mode切り上げ
                                                 << L{16685, 1669, 18354};
    QTest::newRow("外税 切り上げ stepped to under 四捨五入") << "step" << "外税" << Mode四捨五入 << L{1502}
                                                    << L{1502, 151, 1653, 1653} << Mode切り捨て << L{1502, 150, 1652};
    QTest::newRow("内税 切り上げ from the history under 切り捨て") << "history" << "内税" << Mode切り捨て << L{1105}
                                                           << L{1004, 101, 1105, 1105} << Mode四捨五入
                                                           << L{1005, 100, 1105};
    QTest::newRow("converted, lines miss the figures") << "number" << "外税" << Mode四捨五入 << L{700, 500}
                                                       << L{1000, 100, 1100, 1100} << Mode切り捨て
                                                       << L{1200, 120, 1320};
}

void InvoiceFiguresTest::readShowsStoredFigures()
{
    QFETCH(QString, how);
    QFETCH(QString, taxClass);
    QFETCH(QString, readRounding);
    QFETCH(QList<qint64>, amounts);
    QFETCH(QList<qint64>, stored);
    QFETCH(QString, chosen);
    QFETCH(QList<qint64>, recomputed);
    load(taxClass, readRounding);
    InvoiceHeader h;
    h.伝票番号 = 5;
    h.日付 = QDate(2024, 5, 1);
    h.顧客名 = QStringLiteral("山田商店");
    h.税区分 = taxClass;
    h.税抜計 = stored[0];
    h.消費税 = stored[1];
    h.合計 = stored[2];
    h.請求金額 = stored[3];
    EntryLines lines = Lines({});
    for (int i = 0; i < amounts.size(); ++i)
        lines[i] = Amount(amounts[i]);
    QVERIFY(StoreInvoice(h, lines));

    auto read = [&] {
        if (how == "step") {
            page_->txtNo->setText("4");
            page_->cmd次伝票->click();
        } else if (how == "history") {
            main_->history->cmd読込->click();
            main_->history->Grid履歴リスト->setCurrentIndex(main_->history->listModel()->index(0, 1));
            main_->history->cmd請求書->click();
        } else {
            page_->txtNo->setText("5");
            page_->txtNo_Leave();
        }
        QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastText()));
        QCOMPARE(page_->txtNo->text(), QStringLiteral("5"));
        QCOMPARE(page_->cmb顧客名->currentText(), QStringLiteral("山田商店"));
    };
    read();
    QVERIFY(!page_->HasUnstoredChanges());
    // The page and the paper.
    checkShownAndPrinted(stored);
    if (QTest::currentTestFailed())
        return;
    // A store that changes only the memo.
    page_->txtメモ->setText(QStringLiteral("再発行"));
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    InvoiceHeader again;
    QVERIFY(ReadInvoiceHeader(5, &again));
    QCOMPARE(again.メモ, QStringLiteral("再発行"));
    QCOMPARE(again.税抜計.toLongLong(), stored[0]);
    QCOMPARE(again.消費税.toLongLong(), stored[1]);
    QCOMPARE(again.合計.toLongLong(), stored[2]);
    QCOMPARE(again.請求金額.toLongLong(), stored[3]);

    // The rounding in effect chosen again changes nothing; another one
    // computes the figures again, and that is a change.
    msgs_->shown.clear();
    read();
    Choose(main_->settings->cmb税端数, readRounding);
    QCOMPARE(Box(page_->num消費税), Yen(stored[1]));
    QVERIFY(!page_->HasUnstoredChanges());
    Choose(main_->settings->cmb税端数, chosen);
    QCOMPARE(Box(page_->num税抜計), Yen(recomputed[0]));
    QCOMPARE(Box(page_->num消費税), Yen(recomputed[1]));
    QCOMPARE(Box(page_->num合計), Yen(recomputed[2]));
    // It billed the total: it bills the new one.
    QCOMPARE(Box(page_->num請求金額), Yen(recomputed[2]));
    QVERIFY(page_->HasUnstoredChanges());
    // Back on the rounding it was read under: the stored figures again.
    Choose(main_->settings->cmb税端数, readRounding);
    QCOMPARE(Box(page_->num税抜計), Yen(stored[0]));
    QCOMPARE(Box(page_->num消費税), Yen(stored[1]));
    QCOMPARE(Box(page_->num合計), Yen(stored[2]));
    QCOMPARE(Box(page_->num請求金額), Yen(stored[3]));
    QVERIFY(!page_->HasUnstoredChanges());
}

// A line typed or handed a master price under one decimals setting, the
// setting perhaps changed afterwards: the grid, the paper and the stored line
// hold the same quantity and price, and 数量 × 単価 = 金額 as shown. A master
// price takes the setting as it comes into the line; a value already in it
// keeps its decimals when the setting changes. 1.5 × 3 = 4.5 → 5;
// 2 × 4,501 = 9,002; 2 × 4,500.5 = 9,001.
void InvoiceFiguresTest::linesStoredAsShown_data()
{
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");  // empty: the master's 4,500.5
    QTest::addColumn<QString>("changedTo");  // the decimals registered afterwards, if any
    QTest::addColumn<QString>("shownQuantity");
    QTest::addColumn<QString>("shownPrice");
    QTest::addColumn<double>("storedQuantity");
    QTest::addColumn<double>("storedPrice");
    QTest::addColumn<qint64>("金額");
    QTest::newRow("1.5 × 3 under 数量, then 使用しない") << "数量" << "1.5" << "3" << "使用しない" << "1.5" << "3" << 1.5
                                                   << 3.0 << 5LL;
    QTest::newRow("1.5 × 3 under 数量, kept") << "数量" << "1.5" << "3" << "" << "1.50" << "3" << 1.5 << 3.0 << 5LL;
    QTest::newRow("master 4,500.5 under 使用しない") << "使用しない" << "2" << "" << "" << "2" << "4,501" << 2.0
                                                << 4501.0 << 9002LL;
    QTest::newRow("master 4,500.5 under 単価") << "単価" << "2" << "" << "" << "2" << "4,500.50" << 2.0 << 4500.5
                                           << 9001LL;
    QTest::newRow("master 4,500.5 under 単価, then 使用しない") << "単価" << "2" << "" << "使用しない" << "2" << "4,500.5"
                                                           << 2.0 << 4500.5 << 9001LL;
}

void InvoiceFiguresTest::linesStoredAsShown()
{
    QFETCH(QString, decimals);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, changedTo);
    QFETCH(QString, shownQuantity);
    QFETCH(QString, shownPrice);
    QFETCH(double, storedQuantity);
    QFETCH(double, storedPrice);
    QFETCH(qint64, 金額);
    AddProduct("金具", 4500.5, false);
    load(QStringLiteral("外税"), Mode四捨五入, decimals);
    typeCell(0, Col品名, price.isEmpty() ? "金具" : "工賃");
    typeCell(0, Col数量, quantity);
    if (!price.isEmpty())
        typeCell(0, Col単価, price);
    if (!changedTo.isEmpty()) {
        Choose(main_->settings->cmb小数, changedTo);
        msgs_->answers = {true};
        main_->settings->cmd設定登録->click();
        QCOMPARE(g小数, changedTo);
    }
    // The grid.
    LinesModel* m = page_->linesModel();
    QCOMPARE(m->data(m->index(0, Col数量), Qt::DisplayRole).toString(), shownQuantity);
    QCOMPARE(m->data(m->index(0, Col単価), Qt::DisplayRole).toString(), shownPrice);
    QCOMPARE(m->line(0).金額, std::optional<qint64>(金額));
    // The paper.
    const LaidOutReport paper = PreparePrintRun(*PaperNamed(QStringLiteral("A4白紙")), ReadPrintSource(page_));
    QVERIFY(!paper.pages.isEmpty());
    QCOMPARE(paper.pages[0].texts(QStringLiteral("txt数量")).value(0), shownQuantity);
    QCOMPARE(paper.pages[0].texts(QStringLiteral("txt単価")).value(0), shownPrice);
    QCOMPARE(paper.pages[0].texts(QStringLiteral("txt金額")).value(0), QLocale(QLocale::English).toString(金額));
    // The stored line, and the master.
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    const int number = page_->txtNo->text().toInt();
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    QSqlQuery q = SqlQuery(DataDb(), "select 数量, 単価, 金額 from 請求書 where 伝票番号 = ?", {number});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), storedQuantity);
    QCOMPARE(q.value(1).toDouble(), storedPrice);
    QCOMPARE(q.value(2).toLongLong(), 金額);
    // The product keeps its own price: a line showing it rounded gives it
    // no new one.
    QCOMPARE(SqlScalar(DataDb(), "select 単価 from 商品マスタ where 品名 = '金具'").toDouble(), 4500.5);
}

// A line typed under a decimals setting and stored; the setting becomes
// 使用しない (registered before the invoice is read back, or while it is
// open). The grid and every paper show the stored quantity and price with the
// decimals they hold, the read leaves nothing unstored, and a store that
// changes only the memo keeps them as they were. A quantity typed now still
// takes the setting: 1.5 is 2. By hand: 1.5 × 4,500 = 6,750;
// 1.5 × 3,333.33 = 4,999.995 → 5,000; 1.25 × 3,333.33 = 4,166.6625 → 4,167;
// 2 × 4,500 = 9,000; 2 × 3,333.33 = 6,666.66 → 6,667.
void InvoiceFiguresTest::storedValuesReadAsStored_data()
{
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<bool>("whileOpen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("storedQuantity");
    QTest::addColumn<double>("storedPrice");
    QTest::addColumn<qint64>("金額");
    QTest::addColumn<QString>("shownQuantity");
    QTest::addColumn<QString>("shownPrice");
    QTest::addColumn<qint64>("typedAmount");  // after 1.5 is typed as the quantity under 使用しない
    QTest::newRow("作業費 1.5 × 4,500 under 数量") << "数量" << false << "作業費" << "1.5" << "4500" << 1.5 << 4500.0
                                             << 6750LL << "1.5" << "4,500" << 9000LL;
    QTest::newRow("部品A 1.5 × 3,333.33 under 数量+単価") << "数量+単価" << false << "部品A" << "1.5" << "3333.33" << 1.5
                                                    << 3333.33 << 5000LL << "1.5" << "3,333.33" << 6667LL;
    QTest::newRow("1.25 × 3,333.33 under 数量+単価") << "数量+単価" << false << "部品A" << "1.25" << "3333.33" << 1.25
                                                << 3333.33 << 4167LL << "1.25" << "3,333.33" << 6667LL;
    QTest::newRow("作業費 1.5 × 4,500, setting changed while open") << "数量" << true << "作業費" << "1.5" << "4500" << 1.5
                                                            << 4500.0 << 6750LL << "1.5" << "4,500" << 9000LL;
    QTest::newRow("部品A 1.5 × 3,333.33, setting changed while open")
        << "数量+単価" << true << "部品A" << "1.5" << "3333.33" << 1.5 << 3333.33 << 5000LL << "1.5" << "3,333.33"
        << 6667LL;
}

void InvoiceFiguresTest::storedValuesReadAsStored()
{
    QFETCH(QString, decimals);
    QFETCH(bool, whileOpen);
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(double, storedQuantity);
    QFETCH(double, storedPrice);
    QFETCH(qint64, 金額);
    QFETCH(QString, shownQuantity);
    QFETCH(QString, shownPrice);
    QFETCH(qint64, typedAmount);
    load(QStringLiteral("外税"), Mode四捨五入, decimals);
    typeCell(0, Col品名, name);
    typeCell(0, Col数量, quantity);
    typeCell(0, Col単価, price);
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    const int number = page_->txtNo->text().toInt();
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    auto storedLine = [&] {
        QSqlQuery q = SqlQuery(DataDb(), "select 数量, 単価, 金額 from 請求書 where 伝票番号 = ? and 行番号 = 0", {number});
        return q.next() ? QVariantList{q.value(0), q.value(1), q.value(2)} : QVariantList{};
    };
    const QVariantList asStored{storedQuantity, storedPrice, 金額};
    QCOMPARE(storedLine(), asStored);
    InvoiceHeader header;
    QVERIFY(ReadInvoiceHeader(number, &header));

    auto noDecimals = [&] {
        Choose(main_->settings->cmb小数, QStringLiteral("使用しない"));
        msgs_->answers = {true};
        main_->settings->cmd設定登録->click();
        QCOMPARE(g小数, QStringLiteral("使用しない"));
    };
    auto read = [&] {
        page_->txtNo->setText(QString::number(number));
        page_->txtNo_Leave();
        QCOMPARE(page_->cmb顧客名->currentText(), QStringLiteral("山田商店"));
    };
    if (whileOpen) {
        read();
        noDecimals();
    } else {
        noDecimals();
        read();
    }
    // The grid, as shown and as an opened cell holds it.
    LinesModel* m = page_->linesModel();
    QCOMPARE(m->data(m->index(0, Col数量), Qt::DisplayRole).toString(), shownQuantity);
    QCOMPARE(m->data(m->index(0, Col単価), Qt::DisplayRole).toString(), shownPrice);
    QCOMPARE(m->data(m->index(0, Col数量), Qt::EditRole).toString(), quantity);
    QCOMPARE(m->data(m->index(0, Col単価), Qt::EditRole).toString(), price);
    QCOMPARE(m->line(0).金額, std::optional<qint64>(金額));
    QVERIFY(!page_->HasUnstoredChanges());
    // Every paper.
    for (const char* paperName : {"A4白紙", "A4 Type B", "A4 Type C", "A5白紙", "B5白紙"}) {
        const LaidOutReport paper = PreparePrintRun(*PaperNamed(QString::fromUtf8(paperName)), ReadPrintSource(page_));
        QVERIFY(!paper.pages.isEmpty());
        const LaidOutPage& p1 = paper.pages[0];
        QCOMPARE(p1.texts(QStringLiteral("txt数量")).value(0), shownQuantity);
        QCOMPARE(p1.texts(QStringLiteral("txt単価")).value(0), shownPrice);
        QCOMPARE(p1.texts(QStringLiteral("txt金額")).value(0), QLocale(QLocale::English).toString(金額));
    }
    // A store that changes only the memo.
    page_->txtメモ->setText(QStringLiteral("再発行"));
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    QCOMPARE(storedLine(), asStored);
    InvoiceHeader again;
    QVERIFY(ReadInvoiceHeader(number, &again));
    QCOMPARE(again.メモ, QStringLiteral("再発行"));
    for (auto figure : {&InvoiceHeader::税抜計, &InvoiceHeader::消費税, &InvoiceHeader::合計, &InvoiceHeader::請求金額})
        QCOMPARE((again.*figure).toLongLong(), (header.*figure).toLongLong());

    // Typed now, a quantity takes the setting in effect; the price stays.
    read();
    typeCell(0, Col数量, "1.5");
    QCOMPARE(m->line(0).数量, std::optional<double>(2.0));
    QCOMPARE(m->line(0).単価, std::optional<double>(storedPrice));
    QCOMPARE(m->data(m->index(0, Col数量), Qt::DisplayRole).toString(), QStringLiteral("2"));
    QCOMPARE(m->line(0).金額, std::optional<qint64>(typedAmount));
}

// One line of 1.5 × 1,001 (1,501.5) under 外税 at 5 %, stored settings 切り上げ
// for the tax, 四捨五入 for the line and two decimals: 1,502 / 76 / 1,578. The
// settings in effect change as `change` says; the page, the paper and the
// stored invoice then all hold the figures computed by hand.
void InvoiceFiguresTest::figuresFollowSettings_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint64>("金額");
    QTest::addColumn<qint64>("税抜計");
    QTest::addColumn<qint64>("消費税");
    QTest::addColumn<qint64>("合計");
    // 1,502 × 0.05 = 75.1; 1,501 × 0.05 = 75.05; 内税: 1,502 − 1,502 / 1.05 = 71.52.
    // The decimals setting rounds no quantity the line holds.
    QTest::newRow("settings page cleared: 四捨五入") << "clear" << 1502LL << 1502LL << 75LL << 1577LL;
    QTest::newRow("税端数 chosen, register answered No") << "tax rounding, No" << 1502LL << 1502LL << 76LL << 1578LL;
    QTest::newRow("税端数 registered") << "tax rounding, Yes" << 1502LL << 1502LL << 75LL << 1577LL;
    QTest::newRow("行端数 registered") << "line rounding, Yes" << 1501LL << 1501LL << 76LL << 1577LL;
    QTest::newRow("行端数 chosen, register answered No") << "line rounding, No" << 1502LL << 1502LL << 76LL << 1578LL;
    QTest::newRow("小数 registered: 1.5 kept as it is") << "decimals, Yes" << 1502LL << 1502LL << 76LL << 1578LL;
    QTest::newRow("税区分 chosen: 内税") << "class" << 1502LL << 1430LL << 72LL << 1502LL;
}

void InvoiceFiguresTest::figuresFollowSettings()
{
    QFETCH(QString, change);
    QFETCH(qint64, 金額);
    QFETCH(qint64, 税抜計);
    QFETCH(qint64, 消費税);
    QFETCH(qint64, 合計);
    load(QStringLiteral("外税"), Mode切り上げ, QStringLiteral("数量+単価"));
    SettingsPage* settings = main_->settings;
    typeCell(0, Col品名, "工事");
    typeCell(0, Col数量, "1.5");
    typeCell(0, Col単価, "1001");
    QCOMPARE(Box(page_->num消費税), Yen(76));

    if (change == "clear") {
        settings->cmd設定クリア->click();
    } else if (change == "class") {
        Choose(page_->cmb顧客税区分, QStringLiteral("内税"));
    } else {
        const QString what = change.section(", ", 0, 0);
        PickCombo* box = what == "tax rounding"    ? settings->cmb税端数
                         : what == "line rounding" ? settings->cmb行端数
                                                   : settings->cmb小数;
        Choose(box, what == "tax rounding"    ? Mode四捨五入
                    : what == "line rounding" ? Mode切り捨て
                                              : QStringLiteral("使用しない"));
        msgs_->answers = {change.endsWith("Yes")};
        settings->cmd設定登録->click();
    }

    // The page.
    QCOMPARE(page_->linesModel()->line(0).金額, std::optional<qint64>(金額));
    QCOMPARE(Box(page_->num税抜計), Yen(税抜計));
    QCOMPARE(Box(page_->num消費税), Yen(消費税));
    QCOMPARE(Box(page_->num合計), Yen(合計));
    QCOMPARE(Box(page_->num請求金額), Yen(合計));
    // The paper.
    const LaidOutReport paper = PreparePrintRun(*PaperNamed(QStringLiteral("A4白紙")), ReadPrintSource(page_));
    QVERIFY(!paper.pages.isEmpty());
    const LaidOutPage& p1 = paper.pages[0];
    auto printed = [&](const char* name) {
        const DrawItem* item = p1.find(QString::fromUtf8(name));
        return item ? item->text : QStringLiteral("<none>");
    };
    auto grouped = [](qint64 v) { return QLocale(QLocale::English).toString(v); };
    QCOMPARE(p1.texts(QStringLiteral("txt金額")).value(0), grouped(金額));
    QCOMPARE(printed("txt税抜計"), grouped(税抜計));
    QCOMPARE(printed("txt消費税"), grouped(消費税));
    QCOMPARE(printed("txt合計"), grouped(合計));
    // The stored invoice.
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    const int number = page_->txtNo->text().toInt();
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    InvoiceHeader h;
    EntryLines stored;
    QCOMPARE(ReadInvoice(number, &h, &stored), InvoiceRead::Found);
    QCOMPARE(h.税抜計.toLongLong(), 税抜計);
    QCOMPARE(h.消費税.toLongLong(), 消費税);
    QCOMPARE(h.合計.toLongLong(), 合計);
    QCOMPARE(h.請求金額.toLongLong(), 合計);
    QVERIFY(!stored.empty());
    QCOMPARE(stored[0].金額, std::optional<qint64>(金額));
}

// A stored invoice of 1,000, 2,000 and 500 under 外税 at 5 % (3,500 / 175 /
// 3,675) billed 9,999, read back: the billed amount stays 9,999 until a
// command changes what the figures stand on, then it takes the new 税込合計,
// as after a cell edit; the stored invoice bills the same.
void InvoiceFiguresTest::billedFollowsLineCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<qint64>("合計");
    QTest::addColumn<qint64>("請求金額");
    QTest::newRow("nothing done") << "none" << 3675LL << 9999LL;
    QTest::newRow("行削除 of line 2: 1,500 + 75") << "delete" << 1575LL << 1575LL;
    QTest::newRow("行挿入 at line 2: a blank line changes no figure") << "insert" << 3675LL << 9999LL;
    QTest::newRow("小計 at line 3") << "subtotal" << 3675LL << 3675LL;
    QTest::newRow("小計 refused at line 1") << "subtotal at 1" << 3675LL << 9999LL;
    QTest::newRow("税区分 内税: 3,500 contains 167") << "class" << 3500LL << 3500LL;
    QTest::newRow("the same 税区分 again") << "same class" << 3675LL << 9999LL;
    QTest::newRow("date of the same rate changes no figure") << "date" << 3675LL << 9999LL;
    QTest::newRow("date of 8 %: 3,500 + 280") << "date 8%" << 3780LL << 3780LL;
    QTest::newRow("cell edit: line 1 1,200") << "cell" << 3885LL << 3885LL;
}

void InvoiceFiguresTest::billedFollowsLineCommands()
{
    QFETCH(QString, command);
    QFETCH(qint64, 合計);
    QFETCH(qint64, 請求金額);
    load();
    InvoiceHeader h;
    h.伝票番号 = 11;
    h.日付 = Today;
    h.顧客名 = QStringLiteral("山田商店");
    h.税区分 = QStringLiteral("外税");
    h.税抜計 = 3500;
    h.消費税 = 175;
    h.合計 = 3675;
    h.請求金額 = 9999;
    QVERIFY(StoreInvoice(h, Lines({Amount(1000), Amount(2000), Amount(500)})));
    page_->txtNo->setText("11");
    page_->Read請求書();
    g明細変更 = true;  // from an earlier invoice: the read turns it off
    page_->Read請求書();
    QCOMPARE(Box(page_->num請求金額), Yen(9999));
    QVERIFY(!g明細変更);

    QTableView* grid = page_->Grid明細;
    auto at = [&](int row) { grid->setCurrentIndex(grid->model()->index(row, Col品名)); };
    auto enterDate = [&](const QString& text) {
        page_->dt日付->setFocus();
        page_->dt日付->setText(text);
        QTest::keyClick(page_->dt日付, Qt::Key_Return);
    };
    if (command == "delete") {
        at(1);
        page_->cmd行削除->click();
    } else if (command == "insert") {
        at(1);
        page_->cmd行挿入->click();
    } else if (command == "subtotal") {
        at(2);
        page_->cmd小計->click();
        QCOMPARE(page_->linesModel()->line(2).金額.value_or(0), 3000LL);
    } else if (command == "subtotal at 1") {
        at(0);
        page_->cmd小計->click();
        QCOMPARE(msgs_->lastText(), QStringLiteral("1行目には小計を作成できません。"));
    } else if (command == "class") {
        Choose(page_->cmb顧客税区分, QStringLiteral("内税"));
    } else if (command == "same class") {
        Choose(page_->cmb顧客税区分, QStringLiteral("外税"));
    } else if (command == "date") {
        enterDate(QStringLiteral("2013年07月01日"));
    } else if (command == "date 8%") {
        enterDate(QStringLiteral("2014年04月01日"));
    } else if (command == "cell") {
        typeCell(0, Col金額, "1200");
    }
    QCOMPARE(Box(page_->num合計), Yen(合計));
    QCOMPARE(Box(page_->num請求金額), Yen(請求金額));

    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    InvoiceHeader stored;
    QVERIFY(ReadInvoiceHeader(11, &stored));
    QCOMPARE(stored.合計.toLongLong(), 合計);
    QCOMPARE(stored.請求金額.toLongLong(), 請求金額);
}

// Invoice 2 of R8.12.18 (10 %): 工事 1 式 × 1,000 and 部品 2 個 × 251, stored
// under 切り上げ as 1,502 / 151 / 1,653 and billed `billed`; read back under
// 四捨五入. An edit that leaves its amounts, marks, subtotals, class, rate and
// rounding as they were read changes no figure: the stored ones show and are
// stored again. An edit of one of them computes them, by hand:
// 1,502 × 0.1 = 150.2 → 150; 602 + 1,000 = 1,602 → 160.2 → 160; 1,000 taxable
// → 100; 1,502 / 11 = 136.55 contained → 137; 1,502 × 0.08 = 120.16 → 120.
// The billed amount follows a total it billed; one typed otherwise stays,
// unless a quantity, price or amount was edited, a tax class chosen, a date
// of another rate given or a subtotal made (edits of the lines bill the total).
void InvoiceFiguresTest::figuresStandOnTheirGround_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<qint64>("billed");
    QTest::addColumn<QList<qint64>>("figures");  // 税抜計, 消費税, 合計, 請求金額
    using L = QList<qint64>;
    const L stored{1502, 151, 1653, 1653};
    QTest::newRow("単位 typed") << "unit" << 1653LL << stored;
    QTest::newRow("品名 corrected") << "name" << 1653LL << stored;
    QTest::newRow("blank line by 行挿入") << "insert" << 1653LL << stored;
    QTest::newRow("blank line by 行挿入, billed otherwise") << "insert" << 1600LL << L{1502, 151, 1653, 1600};
    QTest::newRow("date retyped as it was") << "same date" << 1653LL << stored;
    QTest::newRow("date retyped as it was, billed otherwise") << "same date" << 1600LL << L{1502, 151, 1653, 1600};
    QTest::newRow("切り捨て chosen, then 四捨五入 again") << "rounding and back" << 1653LL << stored;
    QTest::newRow("切り捨て, then 四捨五入 again, billed otherwise") << "rounding and back" << 1600LL
                                                            << L{1502, 151, 1653, 1600};
    QTest::newRow("amount of line 2: 602") << "amount" << 1653LL << L{1602, 160, 1762, 1762};
    QTest::newRow("amount of line 2: 602, billed otherwise") << "amount" << 1600LL << L{1602, 160, 1762, 1762};
    QTest::newRow("line 2 handed over 非課税") << "non-taxable" << 1653LL << L{1502, 100, 1602, 1602};
    QTest::newRow("line 2 handed over 非課税, billed otherwise") << "non-taxable" << 1600LL << L{1502, 100, 1602, 1600};
    QTest::newRow("小計 at line 3") << "subtotal" << 1653LL << L{1502, 150, 1652, 1652};
    QTest::newRow("税区分 内税") << "class" << 1653LL << L{1365, 137, 1502, 1502};
    QTest::newRow("date of 8 %") << "date 8%" << 1653LL << L{1502, 120, 1622, 1622};
    QTest::newRow("切り捨て chosen") << "rounding" << 1653LL << L{1502, 150, 1652, 1652};
    QTest::newRow("切り捨て chosen, billed otherwise") << "rounding" << 1600LL << L{1502, 150, 1652, 1600};
}

void InvoiceFiguresTest::figuresStandOnTheirGround()
{
    QFETCH(QString, edit);
    QFETCH(qint64, billed);
    QFETCH(QList<qint64>, figures);
    load(QStringLiteral("外税"), Mode四捨五入);
    InvoiceHeader h;
    h.伝票番号 = 2;
    h.日付 = QDate(2026, 12, 18);
    h.顧客名 = QStringLiteral("山田商店");
    h.税区分 = QStringLiteral("外税");
    h.税抜計 = 1502;
    h.消費税 = 151;
    h.合計 = 1653;
    h.請求金額 = billed;
    auto line = [](const QString& name, double quantity, const QString& unit, double price, qint64 amount) {
        EntryLine l;
        l.品名 = name;
        l.数量 = quantity;
        l.単位 = unit;
        l.単価 = price;
        l.金額 = amount;
        return l;
    };
    QVERIFY(StoreInvoice(h, Lines({line("工事", 1, "式", 1000, 1000), line("部品", 2, "個", 251, 502)})));
    page_->txtNo->setText("2");
    page_->txtNo_Leave();
    QCOMPARE(Box(page_->num消費税), Yen(151));
    QVERIFY(!page_->HasUnstoredChanges());

    QTableView* grid = page_->Grid明細;
    auto enterDate = [&](const QString& text) {
        page_->dt日付->setFocus();
        page_->dt日付->setText(text);
        QTest::keyClick(page_->dt日付, Qt::Key_Return);
    };
    PickCombo* rounding = main_->settings->cmb税端数;
    if (edit == "unit") {
        typeCell(0, Col単位, "個");
        QCOMPARE(*page_->linesModel()->line(0).単位, QStringLiteral("個"));
    } else if (edit == "name") {
        typeCell(0, Col品名, "工事費");
        QCOMPARE(*page_->linesModel()->line(0).品名, QStringLiteral("工事費"));
    } else if (edit == "insert") {
        grid->setCurrentIndex(grid->model()->index(1, Col品名));
        page_->cmd行挿入->click();
        QCOMPARE(page_->linesModel()->line(2).金額, std::optional<qint64>(502));
    } else if (edit == "same date") {
        enterDate(QStringLiteral("2026/12/18"));
        QCOMPARE(page_->dt日付->text(), QStringLiteral("2026年12月18日"));
    } else if (edit == "rounding and back") {
        Choose(rounding, Mode切り捨て);
        QCOMPARE(Box(page_->num消費税), Yen(150));
        Choose(rounding, Mode四捨五入);
    } else if (edit == "amount") {
        typeCell(1, Col金額, "602");
    } else if (edit == "non-taxable") {
        grid->setCurrentIndex(grid->model()->index(1, Col品名));
        page_->Put商品(QStringLiteral("部品"), QStringLiteral("個"), 251, true, QString(), QString());
        QVERIFY(page_->linesModel()->line(1).非課税);
    } else if (edit == "subtotal") {
        grid->setCurrentIndex(grid->model()->index(2, Col品名));
        page_->cmd小計->click();
        QCOMPARE(page_->linesModel()->line(2).金額, std::optional<qint64>(1502));
    } else if (edit == "class") {
        Choose(page_->cmb顧客税区分, QStringLiteral("内税"));
    } else if (edit == "date 8%") {
        enterDate(QStringLiteral("2019年09月30日"));
    } else if (edit == "rounding") {
        Choose(rounding, Mode切り捨て);
    }
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastText()));
    // The page, and the paper.
    checkShownAndPrinted(figures);
    if (QTest::currentTestFailed())
        return;
    // The stored invoice.
    msgs_->answers = {true};
    page_->cmd登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral(" 山田商店 を登録しました。"));
    InvoiceHeader stored;
    QVERIFY(ReadInvoiceHeader(2, &stored));
    QCOMPARE(stored.税抜計.toLongLong(), figures[0]);
    QCOMPARE(stored.消費税.toLongLong(), figures[1]);
    QCOMPARE(stored.合計.toLongLong(), figures[2]);
    QCOMPARE(stored.請求金額.toLongLong(), figures[3]);
}

// A page that bills an amount alone keeps it through the same commands: its
// lines carry nothing to bill.
void InvoiceFiguresTest::billedAloneStays()
{
    load();
    page_->num請求金額->setValue(5000);
    page_->Grid明細->setCurrentIndex(page_->linesModel()->index(0, Col品名));
    page_->cmd行挿入->click();
    page_->cmd行削除->click();
    Choose(page_->cmb顧客税区分, QStringLiteral("内税"));
    page_->dt日付->setFocus();
    page_->dt日付->setText(QStringLiteral("2014年04月01日"));
    QTest::keyClick(page_->dt日付, Qt::Key_Return);
    QCOMPARE(Box(page_->num請求金額), Yen(5000));
    QVERIFY(msgs_->shown.isEmpty());
}

void InvoiceFiguresTest::invoiceNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");  // "" = none
    QTest::addColumn<QString>("shown");    // the box after it is left
    const QString digits = QStringLiteral("伝票番号には数字以外使用できません");
    const QString range = QStringLiteral("伝票番号には 1 から 2,147,483,647 までの数字を入力してください");
    QTest::newRow("12") << "12" << int(TypedInvoiceNumber::Valid) << "" << "12";
    QTest::newRow("space 12") << " 12" << int(TypedInvoiceNumber::Valid) << "" << "12";
    QTest::newRow("full-width 012") << "０１２" << int(TypedInvoiceNumber::Valid) << "" << "12";
    QTest::newRow("highest") << "2147483647" << int(TypedInvoiceNumber::Valid) << "" << "2147483647";
    QTest::newRow("0") << "0" << int(TypedInvoiceNumber::OutOfRange) << range << "";
    QTest::newRow("-1") << "-1" << int(TypedInvoiceNumber::OutOfRange) << range << "";
    QTest::newRow("2147483648") << "2147483648" << int(TypedInvoiceNumber::OutOfRange) << range << "";
    QTest::newRow("30 digits") << QString(30, '9') << int(TypedInvoiceNumber::OutOfRange) << range << "";
    QTest::newRow("12a") << "12a" << int(TypedInvoiceNumber::NotNumber) << digits << "";
    QTest::newRow("1.5") << "1.5" << int(TypedInvoiceNumber::NotNumber) << digits << "";
    QTest::newRow("minus only") << "-" << int(TypedInvoiceNumber::NotNumber) << digits << "";
}

void InvoiceFiguresTest::invoiceNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(int(ReadTypedInvoiceNumber(typed).kind), kind);
    load();
    // Leaving the box.
    page_->txtNo->setText(typed);
    page_->txtNo_Leave();
    QCOMPARE(msgs_->lastText(), message);
    QCOMPARE(page_->txtNo->text(), shown);
    // The register button says the same and keeps the page.
    msgs_->shown.clear();
    page_->txtNo->setText(typed);
    page_->cmb顧客名->setEditText(QStringLiteral("山田商店"));
    msgs_->answers = {false};  // the store's question, when it gets that far
    page_->cmd登録->click();
    if (message.isEmpty()) {
        QCOMPARE(msgs_->shown.size(), 1);
        QVERIFY(msgs_->shown[0].question());
        QCOMPARE(page_->txtNo->text(), shown);
    } else {
        QCOMPARE(msgs_->shown.size(), 1);
        QCOMPARE(msgs_->lastText(), message);
    }
}

void InvoiceFiguresTest::noNumberLeft()
{
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (最大請求書番号) values (2147483646)"));
    load();
    QCOMPARE(page_->txtNo->text(), QStringLiteral("2147483647"));
    QVERIFY(msgs_->shown.isEmpty());
    QVERIFY(SqlExec(DataDb(), "update 自社情報 set 最大請求書番号 = 2147483647"));
    page_->cmdクリア->click();
    QCOMPARE(page_->txtNo->text(), QString());
    QCOMPARE(msgs_->shown.size(), 1);
    QVERIFY(msgs_->lastText().contains(QStringLiteral("新しい伝票番号はありません")));
}

// The check column: a click on the box and Space toggle the mark, a double
// click toggles it once; a double click elsewhere opens the invoice.
void InvoiceFiguresTest::historyMarks()
{
    load();
    for (int no : {1, 2}) {
        InvoiceHeader h;
        h.伝票番号 = no;
        h.日付 = Today;
        h.顧客名 = QStringLiteral("顧客%1").arg(no);
        QVERIFY(StoreInvoice(h, EmptyLines()));
    }
    HistoryPage* history = main_->history;
    main_->SSTab1->setCurrentIndex(1);
    history->cmd読込->click();
    HistoryListModel* model = history->listModel();
    QCOMPARE(model->rowCount(), 2);
    QTableView* grid = history->Grid履歴リスト;
    auto at = [&](int row, int column) { return grid->visualRect(model->index(row, column)).center(); };

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(0, 0));
    QVERIFY(model->isMarked(0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(0, 0));
    QVERIFY(!model->isMarked(0));
    // A double click as a widget gets it: press, release, double click, release.
    auto doubleClick = [&](QPoint pos) {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, pos);
    };
    doubleClick(at(1, 0));
    QVERIFY(model->isMarked(1));
    QCOMPARE(main_->SSTab1->currentIndex(), 1);
    // Space marks the current row, whichever cell is current.
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, 3));
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(model->isMarked(0));
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(!model->isMarked(0));
    QCOMPARE(MarkedHistoryNumbers(), QList<qint32>{model->numberText(1).toInt()});
    // A click elsewhere in the row marks nothing; a double click opens it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(0, 3));
    QVERIFY(!model->isMarked(0));
    doubleClick(at(0, 3));
    QVERIFY(!model->isMarked(0));
    QCOMPARE(main_->SSTab1->currentIndex(), 0);
    QCOMPARE(page_->txtNo->text(), model->numberText(0));
}

QTEST_MAIN(InvoiceFiguresTest)
#include "test_invoicefigures.moc"
