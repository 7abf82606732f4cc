// What the keyboard and the text boxes of the invoice and settings pages take:
// the tab order, the computed totals, control characters and field lengths.
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "app/helpers.h"
#include "app/hint/hintstore.h"
#include "app/services.h"
#include "masters/codestore.h"
#include "masters/masterstore.h"
#include "printing/printdispatch.h"
#include "printing/printpanel.h"
#include "printing/printvalues.h"
#include "support/testsupport.h"
#include "workbench/historypage.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/settings.h"
#include "workbench/settingspage.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

namespace {
const QDate Today(2013, 6, 1);  // a 5 % date

// The tables write control characters as their pictures: ␀ is NUL, ␉ Tab,
// ␍ CR, ␊ LF, ␛ ESC and so on.
QString Controls(const QString& pictures)
{
    // Builds a copy and rewrites each character in place through the reference. U+2400..U+241F map
    // to U+0000..U+001F by subtracting 0x2400, so ␀ (0x2400) becomes 0 and ␛ (0x241B) becomes
    // 0x1B. ␡ (0x2421) becomes DEL. Any other character, U+2420 included, stays as it is.
    QString s = pictures;
    for (QChar& c : s)
        if (c.unicode() >= 0x2400 && c.unicode() < 0x2420)
            c = QChar(c.unicode() - 0x2400);
        else if (c.unicode() == 0x2421)  // ␡
            c = QChar(0x7F);
    return s;
}

// The control of a page that holds the focus widget.
QWidget* ControlOf(QWidget* w, const QList<QWidget*>& controls)
{
    // Climbs from w through its parents and returns the first widget found in the list. A combo
    // box's own text box therefore maps to the combo box. The result is null when w is null or no
    // ancestor is listed.
    for (; w; w = w->parentWidget())
        if (controls.contains(w))
            return w;
    return nullptr;
}

// Every control of a page that Tab can reach: shown, enabled, taking the
// focus by Tab, and not a part of another such control (a combo box's text).
QList<QWidget*> TabControls(QWidget* page)
{
    // Qt::TabFocus is a bit of the focus policy, so TabFocus and StrongFocus pass while ClickFocus
    // and NoFocus do not.
    auto takesTab = [](QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    QList<QWidget*> all;
    // findChildren searches recursively, so every descendant of the page is tested, not only its
    // direct children.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (takesTab(w))
            all << w;
    QList<QWidget*> controls;
    for (QWidget* w : all) {
        bool part = false;
        // A widget with a Tab-taking ancestor below the page is a part of that ancestor and is
        // left out. The walk stops at the page so the page itself never counts.
        for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            part = part || all.contains(p);
        if (!part)
            controls << w;
    }
    return controls;
}

// Text as the input method hands it over (a typed text, conversion done).
void Commit(QWidget* w, const QString& text)
{
    // Sends only a commit string with no preedit, so the text reaches the widget as one
    // input-method insertion and not as key presses.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Puts the text on the application clipboard, then presses Ctrl+V on the widget. The clipboard
// keeps the text afterwards.
void Paste(QWidget* w, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

// Covers the three kinds of text box the tests use; any other widget gives an empty string.
QString TextOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return QString();
}

// Where the text box takes typing (an editable combo box: its text box).
QWidget* Input(QWidget* w)
{
    // An editable combo box hands back its line edit. That is null for a non-editable one. Other
    // widgets come back unchanged.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return w;
}
}  // namespace

// Qt Test runs each slot once per row of its _data slot, with init before and cleanup after every
// row. Each row therefore gets a fresh program folder, data store and main window.
class PageInputsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabWalk_data();
    void tabWalk();
    void ctrlTabSwitchesPages_data();
    void ctrlTabSwitchesPages();
    void pickListsOpenFromText_data();
    void pickListsOpenFromText();
    void totalsTakeNoTyping_data();
    void totalsTakeNoTyping();
    void boxesDropControls_data();
    void boxesDropControls();
    void storesDropControls_data();
    void storesDropControls();
    void boxesHoldTheirField_data();
    void boxesHoldTheirField();
    void storedSettingsShowAtOnce();

private:
    // Finds a widget anywhere under the main window by object name and shows the tab holding it.
    QWidget* control(const QString& name);
    // Owns the temporary program folder the window loads from; it is released last in cleanup.
    std::unique_ptr<TempProgramFolder> dir_;
    std::unique_ptr<MainWindow> main_;
    // Points into main_ and is not owned; it is valid only while main_ lives.
    InvoicePage* page_ = nullptr;
    // Scripted message boxes; tests set answers before a click that asks for confirmation and read
    // lastText afterwards.
    ScriptedMessages* msgs_ = nullptr;
};

// The clock is set first so every later step sees Today. One 自社情報 row is inserted with 外税, 四捨五入
// rounding and 西暦, and the store is closed before the window is built and loaded from the folder.
void PageInputsTest::init()
{
    msgs_ = ScriptMessages();
    Services().today = [] { return Today; };
    dir_ = std::make_unique<TempProgramFolder>();
    QVERIFY2(dir_->ok(), qPrintable(dir_->error()));
    QVERIFY(SqlExec(DataDb(), "insert into 自社情報 (税区分, 行端数, 税端数, 年号) values ('外税', '四捨五入', '四捨五入', '西暦')"));
    CloseDataStore();
    // The global flag outlives a row, so it is reset before each new window.
    g明細変更 = false;
    main_ = std::make_unique<MainWindow>();
    page_ = main_->invoice;
    QVERIFY(main_->Load(dir_->path()));
    // Making the window active lets focus and key events reach its widgets.
    QApplication::setActiveWindow(main_.get());
}

// Tears down in reverse order: window, then data store, then folder, so nothing still uses the
// store when its folder goes. Services and the message presenter are reset for the next row.
void PageInputsTest::cleanup()
{
    main_.reset();
    CloseDataStore();
    dir_.reset();
    ResetServices();
    SetMessagePresenter(nullptr);
}

// Switches to the settings page when it holds the widget, otherwise to the invoice page. A widget
// on a hidden tab is not visible and cannot take the focus.
QWidget* PageInputsTest::control(const QString& name)
{
    QWidget* w = main_->findChild<QWidget*>(name);
    if (w)
        main_->SSTab1->setCurrentWidget(main_->settings->isAncestorOf(w) ? static_cast<QWidget*>(main_->settings)
                                                                          : page_);
    return w;
}

// Tab walks every control of the page once and comes round to the first;
// Shift+Tab walks the same way back. The invoice page goes in its own order.
void PageInputsTest::tabWalk_data()
{
    // The page is named by a string, and the print panel flag applies to the invoice page only.
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<bool>("printPanel");
    QTest::addColumn<QStringList>("order");  // empty: any order
    // Expected forward order of the invoice page, starting at txtNo.
    const QStringList head = {"txtNo",    "dt日付",     "txt顧客情報", "cmb顧客名",   "cmb敬称",    "txt件名",
                              "Grid明細", "num税抜計",  "num消費税",   "num合計",     "txtメモ",    "num請求金額",
                              "cmb顧客税区分", "cmd前伝票", "cmd次伝票", "cmd顧客参照", "cmd郵便", "cmd小計",
                              "cmdHint",  "cmd閉じる",  "cmd登録",     "cmd削除",     "cmdクリア",  "cmd印刷"};
    // The print panel's controls come between cmd印刷 and the tail once the panel is open.
    const QStringList panel = {"cmd印刷実行", "cmdプレビュー", "chk日付印刷", "cmd印刷選択キャンセル", "cmb用紙選択"};
    const QStringList tail = {"cmd顧客マスタ", "cmd商品", "cmd単位", "cmd行挿入", "cmd行削除"};
    QTest::newRow("invoice page") << "invoice" << false << head + tail;
    QTest::newRow("invoice page, print panel open") << "invoice" << true << head + panel + tail;
    // The settings and history rows check only that each control is visited once and that
    // Shift+Tab reverses the walk.
    QTest::newRow("settings page") << "settings" << false << QStringList();
    QTest::newRow("history page with rows") << "history" << false << QStringList();
}

void PageInputsTest::tabWalk()
{
    QFETCH(QString, pageName);
    QFETCH(bool, printPanel);
    QFETCH(QStringList, order);
    QWidget* page = pageName == "settings"  ? static_cast<QWidget*>(main_->settings)
                    : pageName == "history" ? static_cast<QWidget*>(main_->history)
                                            : static_cast<QWidget*>(page_);
    main_->SSTab1->setCurrentWidget(page);
    // Clicking cmd印刷 opens the print panel before the controls are collected, so its controls
    // count.
    if (printPanel)
        page_->cmd印刷->click();
    // Two invoices are stored and loaded so the list has cells; the row count confirms both
    // arrived before the walk.
    if (pageName == "history") {
        // A list with rows: its cells must not keep the Tab.
        for (int no : {1, 2}) {
            InvoiceHeader h;
            h.伝票番号 = no;
            h.日付 = Today;
            h.顧客名 = QStringLiteral("顧客");
            QVERIFY(StoreInvoice(h, {AmountLine(QStringLiteral("品"), 100)}));
        }
        main_->history->cmd読込->click();
        QCOMPARE(main_->history->Grid履歴リスト->model()->rowCount(), 2);
    }
    // Collected after the panel and the list are set up, since only shown and enabled widgets
    // qualify.
    const QList<QWidget*> controls = TabControls(page);
    QWidget* first = pageName == "settings"  ? static_cast<QWidget*>(main_->settings->txt自社名)
                     : pageName == "history" ? static_cast<QWidget*>(main_->history->Grid履歴リスト)
                                             : static_cast<QWidget*>(page_->txtNo);
    // The focus may land on a child such as a combo box's text box, so ControlOf maps it back
    // before comparing.
    first->setFocus(Qt::OtherFocusReason);
    QCOMPARE(ControlOf(QApplication::focusWidget(), controls), first);

    // Set inside walk. A walk that leaves the page keeps going, and only the last message
    // survives.
    QString trouble;
    // Returns the controls in visiting order, starting with first, once the focus comes back to
    // first. With controls A, B, C, three Tab presses give [A, B, C]. The press limit is 6.
    auto walk = [&](bool forward) {
        QList<QWidget*> seen{first};
        // A trap never comes round; twice the controls is enough for any walk.
        for (int i = 0; i < 2 * controls.size(); ++i) {
            // Sent to whatever holds the focus now, since each press moves it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* now = ControlOf(QApplication::focusWidget(), controls);
            if (now == first)
                return seen;
            // The tab bar is out of the walk on every page.
            if (now)
                seen << now;
            else
                trouble = "left the page after " + seen.last()->objectName();
        }
        trouble = "never back to the first control after " + seen.last()->objectName();
        return seen;
    };
    const QList<QWidget*> forward = walk(true);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QList<QWidget*> backward = walk(false);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QStringList names;
    for (QWidget* w : forward)
        names << w->objectName();
    // Every control once.
    QCOMPARE(forward.size(), controls.size());
    for (QWidget* w : controls)
        QVERIFY2(forward.contains(w), qPrintable(w->objectName()));
    if (!order.isEmpty())
        QCOMPARE(names, order);
    // Back the same way: first, then the others in reverse.
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(backward, forward);
}

// Ctrl+Tab (Ctrl+Shift+Tab back) goes to the next page from any control,
// a cell being edited included, and the focus goes on into that page.
void PageInputsTest::ctrlTabSwitchesPages_data()
{
    // Page indexes implied by the rows: invoice 0, history 1, settings 2, wrapping both ways. From
    // the invoice page, forward gives 1 and back gives 2.
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("page");  // the page shown afterwards
    const char* invoice[] = {"txtNo", "dt日付", "txt顧客情報", "cmb顧客名", "cmb顧客税区分", "num請求金額",
                             "Grid明細", "cell being edited"};
    for (const char* name : invoice) {
        QTest::newRow(qPrintable(QStringLiteral("%1, forward").arg(QString::fromUtf8(name)))) << name << false << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1, back").arg(QString::fromUtf8(name)))) << name << true << 2;
    }
    // From history, forward gives 2, the settings page.
    QTest::newRow("cmb履歴顧客名") << "cmb履歴顧客名" << false << 2;
    // From history, back gives 0.
    QTest::newRow("txt開始, back") << "txt開始" << true << 0;
    // From settings, forward wraps round to 0.
    QTest::newRow("txt自社情報") << "txt自社情報" << false << 0;
    // From settings, back gives 1.
    QTest::newRow("cmb年号, back") << "cmb年号" << true << 1;
}

void PageInputsTest::ctrlTabSwitchesPages()
{
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(int, page);
    QWidget* start = nullptr;
    // Typing 2 into the 数量 cell of row 0 opens an editor inside the grid, and that editor becomes
    // the starting point.
    if (from == "cell being edited") {
        main_->SSTab1->setCurrentWidget(page_);
        QTableView* grid = page_->Grid明細;
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, Col数量));
        QTest::keyClick(grid, Qt::Key_2);
        start = QApplication::focusWidget();
        QVERIFY(start && grid->isAncestorOf(start));
    } else {
        start = main_->findChild<QWidget*>(from);
        QVERIFY(start);
        // Shows the tab whose page contains the named widget.
        for (int i = 0; i < main_->SSTab1->count(); ++i)
            if (main_->SSTab1->widget(i)->isAncestorOf(start))
                main_->SSTab1->setCurrentIndex(i);
        start->setFocus(Qt::OtherFocusReason);
        // The focus can arrive late, hence QTRY. Start then becomes the real focus widget, which
        // for an editable combo box is its text box.
        QTRY_VERIFY(start->hasFocus() || start->isAncestorOf(QApplication::focusWidget()));
        start = QApplication::focusWidget();
    }
    QTest::keyClick(start, Qt::Key_Tab, back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(main_->SSTab1->currentIndex(), page);
    QWidget* now = QApplication::focusWidget();
    // The focus must have gone into the newly shown page and be on a visible widget.
    QVERIFY(now && main_->SSTab1->currentWidget()->isAncestorOf(now) && now->isVisible());
    // Going to another page leaves the cell: what was typed is taken.
    if (from == "cell being edited")
        QCOMPARE(page_->linesModel()->line(0).数量, std::optional<double>(2));
}

// A pick-only drop-down opens its list from a click anywhere on it, its
// text as well as its arrow.
void PageInputsTest::pickListsOpenFromText_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = {"cmb顧客税区分", "cmb用紙選択",   "cmb年号",          "cmb税端数",        "cmb税区分",
                               "cmb小数",       "cmb行端数",     "cmb印刷用紙",      "cmb商品表示順",    "cmb顧客リンクアプリ",
                               "cmb商品リンクアプリ", "cmb自社名サイズ", "cmb自社情報サイズ", "cmb自社名フォント"};
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
    // Every pick-only box of the window is in the table.
    QStringList all;
    MainWindow main;
    for (PickCombo* c : main.findChildren<PickCombo*>())
        all << c->objectName();
    all.sort();
    QStringList listed = names;
    listed.sort();
    QCOMPARE(all, listed);
}

void PageInputsTest::pickListsOpenFromText()
{
    QFETCH(QString, name);
    // control() also shows the tab holding the box, so it can be visible.
    auto* combo = qobject_cast<PickCombo*>(control(name));
    QVERIFY(combo);
    // cmb用紙選択 lives on the print panel, which is shown only after cmd印刷.
    if (name == "cmb用紙選択")
        page_->cmd印刷->click();
    QVERIFY(combo->isVisible());
    QVERIFY(combo->count() > 0);
    QVERIFY(!combo->view()->isVisible());
    // On the text, left of the middle: never the arrow. The open list has
    // the mouse, so the release goes to it (and must not close it).
    const QPoint at(4, combo->lineEdit()->height() / 2);
    QTest::mousePress(combo->lineEdit(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(combo->view()->isVisible());
    // The open list's popup window is the one that receives the release.
    QWidget* list = combo->view()->window();
    // The press point is mapped through global coordinates into the popup's own coordinates.
    QTest::mouseRelease(list, Qt::LeftButton, {}, list->mapFromGlobal(combo->lineEdit()->mapToGlobal(at)));
    QVERIFY(RunQueuedCalls());
    QVERIFY(combo->view()->isVisible());
    // After the list is closed the focus must come back to the combo box.
    combo->hidePopup();
    QTRY_VERIFY(combo->hasFocus());
}

// The three totals show what the lines compute and take no typing, so print
// and store take the computed figures; the billed amount is the user's.
void PageInputsTest::totalsTakeNoTyping_data()
{
    // Three totals, each typed and pasted: six rows.
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("paste");
    for (const char* box : {"num税抜計", "num消費税", "num合計"}) {
        QTest::newRow(QByteArray(box) + " typed") << QString::fromUtf8(box) << false;
        QTest::newRow(QByteArray(box) + " pasted") << QString::fromUtf8(box) << true;
    }
}

void PageInputsTest::totalsTakeNoTyping()
{
    QFETCH(QString, box);
    QFETCH(bool, paste);
    // 1,200 taxable and 500 outside the tax: tax 60 (5 % of 1,200), total 1,760.
    EntryLine free = AmountLine(QStringLiteral("非課税品"), 500);
    free.非課税 = true;
    // Lines go to the work table. The model is refreshed from it, and Calc明細 recomputes the totals
    // from the lines.
    QVERIFY(WriteLines({AmountLine(QStringLiteral("品"), 1200), free}));
    page_->linesModel()->refresh();
    page_->Calc明細();
    auto* typedInto = qobject_cast<NumberBox*>(control(box));
    QVERIFY(typedInto);
    // Selecting all first means any typing or paste that was taken would replace the figure; Tab
    // then leaves the box.
    typedInto->setFocus();
    typedInto->selectAll();
    if (paste)
        Paste(typedInto, QStringLiteral("99999"));
    else
        QTest::keyClicks(typedInto, QStringLiteral("99999"));
    QTest::keyClick(typedInto, Qt::Key_Tab);
    // Still the computed figures, whatever was typed or pasted into the box under test.
    QCOMPARE(page_->num税抜計->value().toLongLong(), 1700LL);
    QCOMPARE(page_->num消費税->value().toLongLong(), 60LL);
    QCOMPARE(page_->num合計->value().toLongLong(), 1760LL);

    // The billed amount takes typing.
    page_->num請求金額->setFocus();
    page_->num請求金額->selectAll();
    QTest::keyClicks(page_->num請求金額, QStringLiteral("1800"));
    QTest::keyClick(page_->num請求金額, Qt::Key_Tab);
    QCOMPARE(page_->num請求金額->value().toLongLong(), 1800LL);

    const InvoicePrintSource printed = ReadPrintSource(page_);
    QCOMPARE(printed.税抜計.toLongLong(), 1700LL);
    QCOMPARE(printed.消費税.toLongLong(), 60LL);
    QCOMPARE(printed.合計.toLongLong(), 1760LL);
    QCOMPARE(printed.請求金額.toLongLong(), 1800LL);

    // The invoice number is read before storing so the header row can be found. A customer name is
    // set and the confirmation is answered yes before 登録.
    const QString no = page_->txtNo->text();
    page_->cmb顧客名->setEditText(QStringLiteral("顧客"));
    msgs_->answers = {true};
    page_->cmd登録->click();
    // SQLite's || joins the four columns, so one comparison checks all of them: 1700/60/1760/1800.
    QCOMPARE(SqlScalar(DataDb(), "select 税抜計 || '/' || 消費税 || '/' || 合計 || '/' || 請求金額 from 請求書ヘッダ "
                                 "where 伝票番号 = ?",
                       {no})
                 .toString(),
             QStringLiteral("1700/60/1760/1800"));
}

// Typed (through the input method) or pasted, a text box keeps no control
// character but the line breaks of a box of several lines.
void PageInputsTest::boxesDropControls_data()
{
    // Text is written with control pictures and converted by Controls in the test; shown is what
    // the box must hold afterwards.
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("件名 typed") << "txt件名" << false << "a␀b" << "ab";
    QTest::newRow("件名 pasted") << "txt件名" << true << "a␀b␛c␉d" << "abcd";
    // U+0085, U+2028 and U+2029 are dropped as well, along with DEL, in a box of one line.
    QTest::newRow("件名 DEL, C1, line separator") << "txt件名" << true << QString::fromUtf8("A␡B\u0085C\u2028D\u2029E")
                                                     << "ABCDE";
    QTest::newRow("メモ pasted") << "txtメモ" << true << "x␁y" << "xy";
    QTest::newRow("顧客名 typed") << "cmb顧客名" << false << "山␀田" << "山田";
    QTest::newRow("敬称 pasted") << "cmb敬称" << true << "様␟" << "様";
    QTest::newRow("No. pasted") << "txtNo" << true << "1␀2" << "12";
    // CR LF becomes one line break in the box of several lines, while NUL and Tab go: 〒100, a
    // break, then 東京都.
    QTest::newRow("顧客情報 pasted") << "txt顧客情報" << true << "〒1␀00␍␊東京␉都" << "〒100\n東京都";
    QTest::newRow("顧客情報 typed") << "txt顧客情報" << false << "a␀b" << "ab";
    QTest::newRow("自社名 pasted") << "txt自社名" << true << "自␀社" << "自社";
    QTest::newRow("自社情報 pasted") << "txt自社情報" << true << "一␊二␀␇" << "一\n二";
    QTest::newRow("顧客リンクパス pasted") << "txt顧客リンクパス" << true << "/a␀/b" << "/a/b";
    QTest::newRow("grid 品名 typed") << "Grid明細" << false << "ね␀じ" << "ねじ";
    // A suffix after the slash picks the grid column; plain Grid明細 means 品名.
    QTest::newRow("grid 単位 pasted") << "Grid明細/単位" << true << "箱␀" << "箱";
}

void PageInputsTest::boxesDropControls()
{
    QFETCH(QString, box);
    QFETCH(bool, paste);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    text = Controls(text);
    // F2 opens the editor on the current cell of row 0, and Return commits it to the model.
    // Processing events lets the commit finish before the line is read.
    if (box.startsWith("Grid明細")) {
        const int column = box.endsWith("単位") ? Col単位 : Col品名;
        QTableView* grid = page_->Grid明細;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, column));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        paste ? Paste(editor, text) : Commit(editor, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        const EntryLine line = page_->linesModel()->line(0);
        // A missing value counts as an empty string here.
        QCOMPARE((column == Col単位 ? line.単位 : line.品名).value_or(QString()), shown);
        return;
    }
    QWidget* w = control(box);
    QVERIFY(w);
    QWidget* input = Input(w);
    input->setFocus();
    // Boxes are emptied first so only the new text is compared.
    if (auto* e = qobject_cast<QLineEdit*>(input))
        e->clear();
    if (auto* p = qobject_cast<QPlainTextEdit*>(input))
        p->clear();
    paste ? Paste(input, text) : Commit(input, text);
    QCOMPARE(TextOf(w), shown);
}

// Where a text is stored, no control character arrives, whatever brought it
// there; the line breaks of a text of several lines stay (as CR LF), and Tab
// only in the hint text, whose box takes it.
void PageInputsTest::storesDropControls_data()
{
    // where is table.field, read after storing; a suffix beyond the field marks a row stored
    // another way. Texts of several lines store breaks as CR LF.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("invoice 件名") << "請求書ヘッダ.件名" << "a␀b" << "ab";
    QTest::newRow("invoice 顧客名") << "請求書ヘッダ.顧客名" << "a␀b" << "ab";
    QTest::newRow("invoice 敬称") << "請求書ヘッダ.敬称" << "様␁" << "様";
    QTest::newRow("invoice 顧客情報") << "請求書ヘッダ.顧客情報" << "a␍␊␀b␉c" << "a\r\nbc";
    QTest::newRow("invoice メモ") << "請求書ヘッダ.メモ" << "m␀m" << "mm";
    QTest::newRow("invoice line 品名") << "請求書.品名" << "a␀b" << "ab";
    // DEL, the C1 character U+009F and U+2028 are all dropped in a field of one line.
    QTest::newRow("invoice line 品名 DEL, C1, separator") << "請求書.品名" << QString::fromUtf8("a␡b\u009Fc\u2028d") << "abcd";
    // In a field of several lines U+2028 becomes CR LF, while U+0085 is dropped.
    QTest::newRow("invoice 顧客情報 separators") << "請求書ヘッダ.顧客情報" << QString::fromUtf8("a\u2028b\u0085c") << "a\r\nbc";
    QTest::newRow("invoice line 単位") << "請求書.単位" << "箱␀" << "箱";
    QTest::newRow("invoice line ふりがな") << "請求書.ふりがな" << "ふ␀り" << "ふり";
    QTest::newRow("customer from invoice") << "顧客マスタ.顧客名" << "a␀b" << "ab";
    QTest::newRow("product from invoice") << "商品マスタ.品名" << "p␀q" << "pq";
    QTest::newRow("lines work table") << "w明細.品名" << "a␀b" << "ab";
    QTest::newRow("settings 自社名") << "自社情報.自社名" << "自␀社" << "自社";
    QTest::newRow("settings 自社情報") << "自社情報.自社情報" << "一␊二␀" << "一\r\n二";
    QTest::newRow("settings silent save") << "自社情報.自社名 silent" << "自␛社" << "自社";
    QTest::newRow("customer master row") << "顧客マスタ.row" << "c␀d" << "cd";
    // The CR LF is dropped too in the name, a field of one line.
    QTest::newRow("customer master list") << "顧客マスタ.list" << "c␀d␍␊␁e" << "cde";
    QTest::newRow("customer master list block") << "顧客マスタ.list 顧客情報" << "x␍␊␁y" << "x\r\ny";
    QTest::newRow("code list") << "コードマスタ.list" << "k␀g" << "kg";
    QTest::newRow("unit registered") << "コードマスタ.register" << "k␀g" << "kg";
    QTest::newRow("hint text") << "VexHint.Contents" << "a␉b␍␊␀c" << "a\tb\r\nc";
}

void PageInputsTest::storesDropControls()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    text = Controls(text);
    auto scalar = [](const char* sql) { return SqlScalar(DataDb(), QString::fromUtf8(sql)).toString(); };
    QString got;
    // One stored invoice carries the text in just the field named by the suffix, with plain values
    // elsewhere, so one query reads it back. The customer and product master rows come from
    // storing the invoice too.
    if (where.startsWith("請求書") || where == "顧客マスタ.顧客名" || where == "商品マスタ.品名") {
        InvoiceHeader h;
        h.伝票番号 = 5;
        h.日付 = Today;
        h.顧客名 = where.endsWith("顧客名") ? text : QStringLiteral("顧客");
        h.敬称 = where.endsWith("敬称") ? text : QStringLiteral("様");
        h.件名 = where.endsWith("件名") ? text : QString();
        h.顧客情報 = where.endsWith("顧客情報") ? text : QString();
        h.メモ = where.endsWith("メモ") ? text : QString();
        EntryLine l = AmountLine(where.endsWith("品名") ? text : QStringLiteral("品"), 100);
        l.数量 = 1;
        l.単位 = where.endsWith("単位") ? text : QStringLiteral("個");
        l.ふりがな = where.endsWith("ふりがな") ? text : QStringLiteral("しな");
        QVERIFY(StoreInvoice(h, {l}));
        // For 請求書ヘッダ.件名, the table is 請求書ヘッダ and the field is 件名; the row with the smallest rowid
        // is read.
        const QString table = where.section('.', 0, 0), field = where.section('.', 1);
        got = SqlScalar(DataDb(), QStringLiteral("select %1 from %2 order by rowid limit 1").arg(field, table)).toString();
    } else if (where == "w明細.品名") {
        QVERIFY(WriteLines({AmountLine(text, 1)}));
        got = SqlScalar(WorkDb(), "select 品名 from w明細 where 行番号 = 1").toString();
    } else if (where.startsWith("自社情報")) {
        SettingsPage* s = main_->settings;
        if (where.endsWith("silent")) {
            // This route never clicks 登録: the name is set while the box has the focus, and moving
            // the focus away is what stores it.
            control("txt自社名")->setFocus();
            s->txt自社名->setText(text);
            s->txt顧客リンクパス->setFocus();  // leaving the box saves it
        } else {
            (where.endsWith("自社名") ? s->txt自社名->setText(text) : s->txt自社情報->setPlainText(text));
            msgs_->answers = {true};
            s->cmd設定登録->click();
        }
        got = scalar(where.contains("自社名") ? "select 自社名 from 自社情報" : "select 自社情報 from 自社情報");
    } else if (where == "顧客マスタ.row") {
        // Name first, the other four fields null.
        QVERIFY(StoreMasterRow(CustomerTable(), {text, QVariant(), QVariant(), QVariant(), QVariant()}));
        got = scalar("select 顧客名 from 顧客マスタ");
    } else if (where.startsWith("顧客マスタ.list")) {
        // The list route takes the text either as 顧客名 or, with a fixed name, as 顧客情報.
        const bool block = where.endsWith("顧客情報");
        QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (チェック, 顧客名, 顧客情報) values (0, ?, ?)",
                        {block ? QStringLiteral("名") : text, block ? text : QString()}));
        QVERIFY(Entry顧客情報());
        got = scalar(block ? "select 顧客情報 from 顧客マスタ" : "select 顧客名 from 顧客マスタ");
    } else if (where == "コードマスタ.list") {
        // The 単位 codes are read into the work table, code 01 is renamed there, and Entryコード writes
        // them back.
        QVERIFY(Readコード(QStringLiteral("単位")));
        QVERIFY(SqlExec(WorkDb(), "update wコードマスタ set sname = ? where code = '01'", {text}));
        QVERIFY(Entryコード(QStringLiteral("単位")));
        got = scalar("select sname from コードマスタ where kcode = '単位' and code = '01'");
    } else if (where == "コードマスタ.register") {
        // A code row is inserted with no name, so the query finds the name RegisterCodeName wrote.
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code) values ('単位', '01')"));
        QVERIFY(RegisterCodeName(QStringLiteral("単位"), text));
        got = scalar("select sname from コードマスタ where kcode = '単位' and sname is not null order by code limit 1");
    } else if (where == "VexHint.Contents") {
        QVERIFY(EntryHint("MarvS", "cmdHint", "", text));
        got = SqlScalar(WorkDb(), "select Contents from VexHint where FormName = 'MarvS' and CtlName = 'cmdHint'")
                  .toString();
    } else {
        // A where value no branch knows fails the row, rather than comparing an empty string.
        QFAIL("unknown store");
    }
    QCOMPARE(got, stored);
}

// A text box takes at most what its field holds, typed or pasted: the
// catalogue's characters.
void PageInputsTest::boxesHoldTheirField_data()
{
    // Each box with its field's length in characters, typed and pasted.
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("chars");
    QTest::addColumn<bool>("paste");
    const QList<QPair<const char*, int>> boxes = {{"cmb顧客名", 100},        {"cmb敬称", 20},
                                                  {"txt件名", 255},          {"txt自社名", 100},
                                                  {"txt顧客リンクパス", 255}, {"txt商品リンクパス", 255}};
    for (const auto& [name, chars] : boxes) {
        QTest::newRow(QByteArray(name) + " typed") << QString::fromUtf8(name) << chars << false;
        QTest::newRow(QByteArray(name) + " pasted") << QString::fromUtf8(name) << chars << true;
    }
}

void PageInputsTest::boxesHoldTheirField()
{
    QFETCH(QString, box);
    QFETCH(int, chars);
    QFETCH(bool, paste);
    QWidget* w = control(box);
    QVERIFY(w);
    QWidget* input = Input(w);
    input->setFocus();
    // Every row names a line edit or an editable combo box, so the cast gives a text box.
    qobject_cast<QLineEdit*>(input)->clear();
    // chars-1 times あ followed by いうえお, chars+3 characters in all. For cmb敬称 that is 19 あ and
    // いうえお; the box must keep 19 あ and い. Characters outside ASCII make a cut by bytes show.
    const QString text = QString(chars - 1, QChar(0x3042)) + QStringLiteral("いうえお");
    paste ? Paste(input, text) : Commit(input, text);
    QCOMPARE(TextOf(w), text.left(chars));
}

// Defines main, which creates the QApplication and runs every private slot, including the one
// defined below.
QTEST_MAIN(PageInputsTest)

// Stored settings show on the invoice page at once, as they print: decimals
// of the grid and the date's era.
void PageInputsTest::storedSettingsShowAtOnce()
{
    // The defaults stored in init: no quantity decimals and the 西暦 date.
    QCOMPARE(page_->linesModel()->quantityDecimals(), 0);
    QCOMPARE(page_->dt日付->text(), QStringLiteral("2013年06月01日"));
    SettingsPage* s = main_->settings;
    // Both settings change before one 登録, which is confirmed by the scripted yes.
    s->cmb小数->setText(QStringLiteral("数量+単価"));
    s->cmb年号->setText(QStringLiteral("和暦"));
    msgs_->answers = {true};
    s->cmd設定登録->click();
    QCOMPARE(msgs_->lastText(), QStringLiteral("設定 を登録しました。"));
    // Right after storing, with no reload, the grid takes 2 quantity decimals and the date shows
    // 平成25年.
    QCOMPARE(page_->linesModel()->quantityDecimals(), 2);
    QCOMPARE(page_->dt日付->text(), QStringLiteral("平成25年06月01日"));
    // A quantity with decimals is kept as typed, as it will print.
    QVERIFY(page_->linesModel()->setData(page_->linesModel()->index(0, Col数量), QStringLiteral("1.25"), Qt::EditRole));
    QCOMPARE(page_->linesModel()->line(0).数量.value_or(0), 1.25);
}

#include "test_pageinputs.moc"
