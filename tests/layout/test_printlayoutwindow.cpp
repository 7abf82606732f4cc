// The print layout windows as the user meets them: opened from the settings
// page, edited, stored, with the pickers answered by a script.
#include "app/datastore/db.h"
#include "app/hint/hintstore.h"
#include "app/startup.h"
#include "app/ui/geometry.h"
#include "app/ui/inputs.h"
#include "app/ui/pictures.h"
#include "app/ui/windows.h"
#include "layout/fontpicker.h"
#include "layout/layoutdialogs.h"
#include "layout/printlayoutwindow.h"
#include "printing/printform.h"
#include "support/testsupport.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QtTest>

namespace {
// The title that the printing's cache holds for a paper; null when none.
QString CachedTitle(const QString& key)
{
    // Scans the cache slots from 1 up to one below PrintFormCacheSize, skips empty slots, and
    // returns タイトル1 of the first record whose 型番 matches the key.
    for (int slot = 1; slot < PrintFormCacheSize; ++slot)
        if (const PrintFormRecord* r = PrintFormAt(slot); r && r->text("型番") == key)
            return r->text("タイトル1");
    // No slot matched, so the caller sees an empty title. In the tests this means the paper was
    // never loaded into the cache.
    return QString();
}

// One record per call to the colour hook, kept so a test can check what the dialog was opened
// with: the starting colour and whether it opened out.
struct ColourCall {
    QColor initial;
    bool expanded;
};

// The picture boxes show their colour as the palette's Window entry, so the tests read it from
// there. They compare it with the stored number by way of BgrColor.
QColor Background(QLabel* box) { return box->palette().color(QPalette::Window); }

// Notes what a box shows each time a message comes.
class BoxWatchingMessages : public ScriptedMessages {
public:
    // When box is null, each message logs an empty string instead of a box text.
    QLineEdit* box = nullptr;
    QStringList boxTexts;
    // Logs the box text first and then hands over to ScriptedMessages. The scripted answers and
    // the shown list still work as for the plain presenter.
    bool present(const MsgBox& m) override
    {
        boxTexts << (box ? box->text() : QString());
        return ScriptedMessages::present(m);
    }
};
}  // namespace

// Each slot gets a fresh data store, an empty print-form cache and scripted colour and font hooks
// from init(). cleanup() undoes all of these.
class PrintLayoutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openedFromSettingsPage();
    void registerReadAndClear();
    void colourPicker();
    void fontPicker();
    void pickerKeepsFaceBoldAndHalfSize_data();
    void pickerKeepsFaceBoldAndHalfSize();
    void fontDialogOpensOnPrintedFace();
    void fontListNamesFamilies();
    void sizeBoxesShowWholeSizes_data();
    void sizeBoxesShowWholeSizes();
    void pickerSizeRules_data();
    void pickerSizeRules();
    void refusedBoxes_data();
    void refusedBoxes();
    void storesWhatBoxesShow_data();
    void storesWhatBoxesShow();
    void marginLeftRefused_data();
    void marginLeftRefused();
    void hintButton();

private:
    // Opens the paper's window and types into the box, which keeps the focus.
    void typeInto(const QString& key, const QString& box, const QString& typed, PrintLayoutWindow** window, NumberBox** edit);
    // Remade for every test in init() and dropped last in cleanup().
    std::unique_ptr<TempDataStore> store_;
    // Points at whichever presenter answers messages now. storesWhatBoxesShow moves it to its own
    // watcher.
    ScriptedMessages* msgs_ = nullptr;
    // Answers for the colour hook, taken front first. An empty queue makes the hook return
    // nullopt, which the window treats as Cancel.
    QList<std::optional<QColor>> colourAnswers_;
    // Each colour hook call in order, so index 2 is the third time a colour dialog opened.
    QList<ColourCall> colourCalls_;
    // Answers for the font hook, taken front first. An empty queue means Cancel.
    QList<std::optional<QFont>> fontAnswers_;
    // The starting font of each font hook call, in order.
    QList<QFont> fontCalls_;
    // Kept in step with fontCalls_: entry i is the offerBold flag of call i.
    QList<bool> boldOffered_;
};

// Runs once before all slots, so every test sees the same face substitutions.
// fontDialogOpensOnPrintedFace relies on them when it checks for IPAPMincho.
void PrintLayoutWindowTest::initTestCase()
{
    // As at start: the stored Windows names print in the IPA faces.
    InstallFontSubstitutions();
}

// Runs before every slot. If the temporary store fails, QVERIFY2 ends that test with the store's
// error.
void PrintLayoutWindowTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    msgs_ = ScriptMessages();
    // Empties the cache so that CachedTitle cannot find titles left by an earlier test.
    ResetPrintFormCache();
    colourAnswers_.clear();
    colourCalls_.clear();
    fontAnswers_.clear();
    fontCalls_.clear();
    boldOffered_.clear();
    // Replaces the colour dialog with a hook that logs the call and pops the next scripted answer.
    LayoutDialogServices().pickColor = [this](QWidget*, const QColor& initial, bool expanded) -> std::optional<QColor> {
        colourCalls_.append({initial, expanded});
        return colourAnswers_.isEmpty() ? std::nullopt : colourAnswers_.takeFirst();
    };
    // Replaces the font dialog in the same way and also logs whether bold was offered.
    LayoutDialogServices().pickFont = [this](QWidget*, const QFont& initial, bool offerBold) -> std::optional<QFont> {
        fontCalls_.append(initial);
        boldOffered_.append(offerBold);
        return fontAnswers_.isEmpty() ? std::nullopt : fontAnswers_.takeFirst();
    };
}

// Runs after every slot. It deletes each window still loaded so none is left for the next test,
// then restores the real dialogs and drops the store.
void PrintLayoutWindowTest::cleanup()
{
    for (QWidget* w : LoadedWindows())
        delete w;
    ResetLayoutDialogServices();
    store_.reset();
}

void PrintLayoutWindowTest::openedFromSettingsPage()
{
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, タイトル1, 白紙罫線色) values ('SB5', 'B5の請求書', 255)"));
    MainWindow main;
    // Each settings button is paired with the window name it must load.
    const QList<std::pair<QPushButton*, QString>> buttons{{main.settings->cmdA4, "SetPrnSA4"},
                                                          {main.settings->cmdA4B, "SetPrnSA4B"},
                                                          {main.settings->cmdA4C, "SetPrnSA4C"},
                                                          {main.settings->cmdA5, "SetPrnSA5"},
                                                          {main.settings->cmdB5, "SetPrnSB5"}};
    // Clicking must load a window of the right type under that name. The name goes into the
    // failure text.
    for (const auto& [button, form] : buttons) {
        button->click();
        QVERIFY2(qobject_cast<PrintLayoutWindow*>(LoadedWindow(form)), qPrintable(form));
    }
    // Every paper button shows its caption with its picture; every window the
    // program's icon, and its commands their captions with pictures.
    const QImage programIcon = ProgramIcon().pixmap(32).toImage();
    // The icons are compared as 32-pixel images because QIcon objects cannot be compared directly.
    for (const auto& [button, form] : buttons) {
        QVERIFY2(!button->text().isEmpty() && !button->icon().isNull(), qPrintable(form));
        auto* w = qobject_cast<PrintLayoutWindow*>(LoadedWindow(form));
        QCOMPARE(w->windowIcon().pixmap(32).toImage(), programIcon);
        // All five commands must show caption and picture, with the caption under the picture.
        for (QToolButton* command : {w->cmdHint, w->cmdクリア, w->cmd登録, w->cmd読込, w->cmd閉じる}) {
            QVERIFY(!command->text().isEmpty() && !command->icon().isNull());
            QCOMPARE(command->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
        // A title such as "INVOICE テスト" shows whole in the title box.
        const QMargins m = w->txtタイトル1->textMargins();
        // The text width plus both text margins plus 8 px of slack must stay below the box width.
        QVERIFY(QFontMetrics(w->txtタイトル1->font()).horizontalAdvance("INVOICE テスト") + m.left() + m.right() + 8 <
                w->txtタイトル1->width());
    }
    // A4C has no stored row, so everything below comes from the factory values.
    auto* a4c = qobject_cast<PrintLayoutWindow*>(LoadedWindow("SetPrnSA4C"));
    QCOMPARE(a4c->windowTitle(), QString("請求書　A4 Type C"));
    QVERIFY(a4c->isVisible());
    // No row: the factory values.
    QCOMPARE(a4c->txtタイトル1->text(), QString("請求書"));
    // No alignment option is chosen by default.
    QVERIFY(!a4c->Opt左->isChecked() && !a4c->Opt中央->isChecked() && !a4c->Opt右->isChecked());
    // The ruling picture and its hidden number agree: BgrColor reads the number with red in the
    // low byte.
    QCOMPARE(Background(a4c->Pic罫線色), BgrColor(0xBD9C77));
    QCOMPARE(a4c->num白紙罫線色->value().toLongLong(), qint64(0xBD9C77));
    QCOMPARE(Background(a4c->Picタイトル文字色), QColor(Qt::white));
    // The SA4 window has no title text colour picture at all: the pointer is null.
    QVERIFY(!qobject_cast<PrintLayoutWindow*>(LoadedWindow("SetPrnSA4"))->Picタイトル文字色);
    // On SA5 the first 印鑑 box is hidden.
    QVERIFY(!qobject_cast<PrintLayoutWindow*>(LoadedWindow("SetPrnSA5"))->txt印鑑.first()->isVisible());
    // The stored row over them.
    auto* b5 = qobject_cast<PrintLayoutWindow*>(LoadedWindow("SetPrnSB5"));
    QCOMPARE(b5->txtタイトル1->text(), QString("B5の請求書"));
    QCOMPARE(Background(b5->Pic罫線色), QColor(Qt::red));

    // Opening an open window keeps what it shows.
    a4c->txtタイトル1->setText("未登録");
    // Clicking a button whose window is already open must not reload it from the store, so the
    // unsaved "未登録" stays.
    main.settings->cmdA4C->click();
    QCOMPARE(LoadedWindow("SetPrnSA4C"), a4c);
    QCOMPARE(a4c->txtタイトル1->text(), QString("未登録"));
    // Closed and opened again: the stored state (factory values here).
    a4c->cmd閉じる->click();
    // Lets the close finish before the test checks that the name no longer resolves.
    QApplication::processEvents();
    QVERIFY(!LoadedWindow("SetPrnSA4C"));
    main.settings->cmdA4C->click();
    QCOMPARE(qobject_cast<PrintLayoutWindow*>(LoadedWindow("SetPrnSA4C"))->txtタイトル1->text(), QString("請求書"));
    // Nothing in this path shows a message.
    QVERIFY(msgs_->shown.isEmpty());
}

void PrintLayoutWindowTest::registerReadAndClear()
{
    // SA4B has no stored row at the start.
    PrintLayoutWindow* w = ShowPrintLayoutWindow("SA4B");
    QVERIFY(w);
    w->txtタイトル1->setText("納品請求書");
    w->Opt左->setChecked(true);
    w->txt顧客名フォント->clear();

    // The scripted "No" to the save question must leave the table, the cache and the box
    // untouched.
    msgs_->answers = {false};
    w->cmd登録->click();
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 印刷フォーム where 型番 = 'SA4B'").toInt(), 0);
    QCOMPARE(CachedTitle("SA4B"), QString());
    QCOMPARE(w->txtタイトル1->text(), QString("納品請求書"));

    // "Yes" stores the row and refreshes the cached title.
    msgs_->answers = {true};
    w->cmd登録->click();
    QCOMPARE(CachedTitle("SA4B"), QString("納品請求書"));
    // No answers the question, and the cache is still read from the stored row.
    QVERIFY(SqlExec(DataDb(), "update 印刷フォーム set タイトル1 = '別の窓から' where 型番 = 'SA4B'"));
    w->txtタイトル1->setText("保存しない");
    msgs_->answers = {false};
    w->cmd登録->click();
    QCOMPARE(CachedTitle("SA4B"), QString("別の窓から"));
    // Puts the row and the box back in step for the checks that follow.
    QVERIFY(SqlExec(DataDb(), "update 印刷フォーム set タイトル1 = '納品請求書' where 型番 = 'SA4B'"));
    w->txtタイトル1->setText("納品請求書");
    // Three 登録 clicks give three questions and no completion message.
    QCOMPARE(msgs_->shown.size(), 3);  // the questions, no completion message
    QCOMPARE(SqlScalar(DataDb(), "select タイトル1 from 印刷フォーム where 型番 = 'SA4B'").toString(), QString("納品請求書"));
    // The cleared font box was stored as NULL and not as an empty string.
    QVERIFY(SqlScalar(DataDb(), "select 顧客名フォント from 印刷フォーム where 型番 = 'SA4B'").isNull());
    // Saving leaves the boxes as the user left them.
    QCOMPARE(w->txt顧客名フォント->text(), QString());

    // クリア stores nothing; 読込 brings the stored row back.
    w->cmdクリア->click();
    // クリア goes back to the factory values, including the preset font name.
    QCOMPARE(w->txtタイトル1->text(), QString("請求書"));
    QVERIFY(!w->Opt左->isChecked());
    QCOMPARE(w->txt顧客名フォント->text(), QString("ＭＳ Ｐ明朝"));
    // 読込 reloads the stored row. The NULL font comes back as an empty box.
    w->cmd読込->click();
    QCOMPARE(w->txtタイトル1->text(), QString("納品請求書"));
    QVERIFY(w->Opt左->isChecked());
    QCOMPARE(w->txt顧客名フォント->text(), QString());
    // Neither クリア nor 読込 showed a message.
    QCOMPARE(msgs_->shown.size(), 3);
}

void PrintLayoutWindowTest::colourPicker()
{
    // SA5 has no stored row, so the factory colours apply.
    PrintLayoutWindow* w = ShowPrintLayoutWindow("SA5");
    // Cancel leaves the colour as it was.
    QTest::mouseDClick(w->Pic罫線色, Qt::LeftButton);
    QCOMPARE(colourCalls_.size(), 1);
    QVERIFY(!colourCalls_[0].initial.isValid());
    QVERIFY(!colourCalls_[0].expanded);
    // Cancel leaves the factory number and the picture as they were.
    QCOMPARE(w->num白紙罫線色->value().toLongLong(), qint64(0x475034));
    QCOMPARE(Background(w->Pic罫線色), BgrColor(0x475034));

    // A chosen colour goes into the box and its hidden number, and is stored.
    colourAnswers_ = {QColor(0x12, 0x34, 0x56)};
    QTest::mouseDClick(w->Picタイトル文字色, Qt::LeftButton);
    QCOMPARE(w->numタイトル文字色->value().toLongLong(), qint64(0x563412));
    QCOMPARE(Background(w->Picタイトル文字色), QColor(0x12, 0x34, 0x56));
    // Choosing the title colour must not touch the ruling colour.
    QCOMPARE(w->num白紙罫線色->value().toLongLong(), qint64(0x475034));

    // After a font picker the colour dialog starts from the last colour, opened out.
    w->txt自社情報フォント->setText("ＭＳ 明朝");
    // The font hook has no answer here, so it cancels. What matters is that a font dialog has
    // opened.
    QTest::mouseDClick(w->txt自社情報フォント, Qt::LeftButton);
    QCOMPARE(fontCalls_.size(), 1);
    QTest::mouseDClick(w->Pic罫線色, Qt::LeftButton);
    // Call 1 was the first cancel and call 2 the title colour, so this is call 3. It starts from
    // the last colour chosen, opened out.
    QCOMPARE(colourCalls_.size(), 3);
    QCOMPARE(colourCalls_[2].initial, QColor(0x12, 0x34, 0x56));
    QVERIFY(colourCalls_[2].expanded);
    // That third call also cancelled, so the number stays as it was.
    QCOMPARE(w->num白紙罫線色->value().toLongLong(), qint64(0x475034));

    // Both colours are stored as the numbers shown in their hidden boxes.
    msgs_->answers = {true};
    w->cmd登録->click();
    QCOMPARE(SqlScalar(DataDb(), "select タイトル文字色 from 印刷フォーム where 型番 = 'SA5'").toLongLong(), qint64(0x563412));
    QCOMPARE(SqlScalar(DataDb(), "select 白紙罫線色 from 印刷フォーム where 型番 = 'SA5'").toLongLong(), qint64(0x475034));
}

void PrintLayoutWindowTest::fontPicker()
{
    // SA4 has no stored row, so its preset face and size are used.
    PrintLayoutWindow* w = ShowPrintLayoutWindow("SA4");
    // Empty boxes start the dialog on the preset face and size.
    w->txt顧客名フォント->clear();
    w->txt顧客名サイズ->clear();
    w->chk顧客名太字->setChecked(false);
    QFont chosen("Test Mincho");
    chosen.setPointSizeF(10.5);
    chosen.setBold(true);
    fontAnswers_ = {chosen};
    // Double-clicking the size box also opens the picker for that block.
    QTest::mouseDClick(w->txt顧客名サイズ, Qt::LeftButton);
    QCOMPARE(fontCalls_.size(), 1);
    // Empty boxes fall back to the preset: the face it prints in (PrintedFamily of "ＭＳ Ｐ明朝") at 16
    // points.
    QCOMPARE(fontCalls_[0].family(), PrintedFamily("ＭＳ Ｐ明朝"));
    QCOMPARE(fontCalls_[0].pointSizeF(), 16.0);
    QCOMPARE(w->txt顧客名フォント->text(), QString("Test Mincho"));
    // A chosen 10.5 points is written as "10.5".
    QCOMPARE(w->txt顧客名サイズ->text(), QString("10.5"));
    QVERIFY(!w->chk顧客名太字->isChecked());  // never touched by this picker

    // The own-name picker starts from its bold switch and writes it back.
    w->chk自社名太字->setChecked(true);
    // "12.50" is read as 12.5 when the dialog starts.
    w->txt自社名サイズ->setText("12.50");
    chosen.setPointSizeF(20);
    chosen.setBold(false);
    fontAnswers_ = {chosen};
    QTest::mouseDClick(w->txt自社名フォント, Qt::LeftButton);
    // The switch was on, so the own-name dialog opens bold.
    QVERIFY(fontCalls_[1].bold());
    QCOMPARE(fontCalls_[1].pointSizeF(), 12.5);
    // A whole size is written without decimals: 20 becomes "20".
    QCOMPARE(w->txt自社名サイズ->text(), QString("20"));
    // The answer was not bold, so the switch is turned off.
    QVERIFY(!w->chk自社名太字->isChecked());

    // Cancel changes nothing.
    w->txt自社情報サイズ->setText("10.50");
    QTest::mouseDClick(w->txt自社情報フォント, Qt::LeftButton);
    QCOMPARE(fontCalls_.size(), 3);
    QCOMPARE(w->txt自社情報サイズ->text(), QString("10.50"));

    // A size that is no number opens no dialog.
    w->txt顧客情報サイズ->setText("大きめ");
    QTest::mouseDClick(w->txt顧客情報サイズ, Qt::LeftButton);
    QCOMPARE(fontCalls_.size(), 3);
    QCOMPARE(w->txt顧客情報サイズ->text(), QString("大きめ"));
}

namespace {
// Finds a block's box by object name, for example "txt" + "自社名" + "サイズ". It returns null if the
// window has no such box.
QLineEdit* SizeBox(PrintLayoutWindow* w, const QString& block) { return w->findChild<QLineEdit*>("txt" + block + "サイズ"); }
QLineEdit* FaceBox(PrintLayoutWindow* w, const QString& block) { return w->findChild<QLineEdit*>("txt" + block + "フォント"); }
}  // namespace

// Each row gives the boxes and switch before the call, the dialog's answer, and the boxes and
// switch expected after it.
void PrintLayoutWindowTest::pickerKeepsFaceBoldAndHalfSize_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("face");       // the font box before
    QTest::addColumn<QString>("size");       // the size box before
    QTest::addColumn<bool>("boldBefore");    // chk自社名太字 before
    QTest::addColumn<QString>("answerFace"); // "": the face the dialog opened on
    QTest::addColumn<double>("answerSize");  // 0: as opened
    QTest::addColumn<QVariant>("answerBold");// invalid: as opened
    QTest::addColumn<QString>("face2");
    QTest::addColumn<QString>("size2");
    QTest::addColumn<bool>("bold2");

    const QString mincho = "ＭＳ Ｐ明朝";
    // An answer left as opened must not change the face name, the half size or the switch.
    QTest::newRow("own name untouched keeps name, half size and bold")
        << "自社名" << mincho << "10.5" << true << "" << 0.0 << QVariant() << mincho << "10.5" << true;
    QTest::newRow("own name: bold switched off") << "自社名" << mincho << "16" << true << "" << 0.0 << QVariant(false) << mincho << "16" << false;
    QTest::newRow("own name: bold switched on") << "自社名" << mincho << "16" << false << "" << 0.0 << QVariant(true) << mincho << "16" << true;
    QTest::newRow("gothic name kept") << "顧客情報" << "ＭＳ ゴシック" << "11" << true << "" << 0.0 << QVariant() << "ＭＳ ゴシック" << "11" << true;
    // An empty face box is filled with the preset name after OK.
    QTest::newRow("empty face box gets the preset name") << "自社情報" << "" << "12" << false << "" << 0.0 << QVariant() << mincho << "12" << false;
    QTest::newRow("another face is stored by its name")
        << "顧客名" << mincho << "16" << false << "Noto Serif CJK JP" << 0.0 << QVariant() << "Noto Serif CJK JP" << "16" << false;
    QTest::newRow("half size chosen") << "顧客名" << mincho << "16" << true << "" << 10.5 << QVariant() << mincho << "10.5" << true;
    // Bold chosen in the customer-name block must not reach the own-name switch.
    QTest::newRow("bold in another block leaves the switch") << "顧客名" << mincho << "16" << false << "" << 0.0 << QVariant(true) << mincho << "16" << false;
}

void PrintLayoutWindowTest::pickerKeepsFaceBoldAndHalfSize()
{
    QFETCH(QString, block);
    QFETCH(QString, face);
    QFETCH(QString, size);
    QFETCH(bool, boldBefore);
    QFETCH(QString, answerFace);
    QFETCH(double, answerSize);
    QFETCH(QVariant, answerBold);
    // SA4B, which has no stored row.
    PrintLayoutWindow* w = ShowPrintLayoutWindow("SA4B");
    FaceBox(w, block)->setText(face);
    SizeBox(w, block)->setText(size);
    w->chk自社名太字->setChecked(boldBefore);
    // This hook starts from the dialog's starting font and changes only the scripted fields.
    // Anything left unscripted comes back as it was opened, so the test can show the window keeps
    // it.
    LayoutDialogServices().pickFont = [&](QWidget*, const QFont& initial, bool offerBold) -> std::optional<QFont> {
        fontCalls_.append(initial);
        boldOffered_.append(offerBold);
        QFont f = initial;
        if (!answerFace.isEmpty())
            f.setFamily(answerFace);
        if (answerSize > 0)
            f.setPointSizeF(answerSize);
        if (answerBold.isValid())
            f.setBold(answerBold.toBool());
        return f;
    };
    // The picker is opened from the face box this time.
    QTest::mouseDClick(FaceBox(w, block), Qt::LeftButton);
    QCOMPARE(fontCalls_.size(), 1);
    // Opened on the face that prints, the size shown and (own name) the switch.
    QCOMPARE(fontCalls_[0].family(), PrintedFamily(face.isEmpty() ? "ＭＳ Ｐ明朝" : face));
    // The size box text converted as is, for example "10.5" gives 10.5.
    QCOMPARE(fontCalls_[0].pointSizeF(), size.toDouble());
    // Bold is offered only in the own-name block.
    QCOMPARE(boldOffered_[0], block == "自社名");
    // The dialog starts bold only in the own-name block, and only when that switch is on.
    QCOMPARE(fontCalls_[0].bold(), block == "自社名" && boldBefore);
    QTEST(FaceBox(w, block)->text(), "face2");
    QTEST(SizeBox(w, block)->text(), "size2");
    QTEST(w->chk自社名太字->isChecked(), "bold2");
}

void PrintLayoutWindowTest::fontDialogOpensOnPrintedFace()
{
    // The program's own dialog, answered as a user would.
    ResetLayoutDialogServices();
    PrintLayoutWindow* w = ShowPrintLayoutWindow("SA4");
    w->txt自社名フォント->setText("ＭＳ Ｐ明朝");
    w->txt自社名サイズ->setText("10.5");
    w->chk自社名太字->setChecked(true);
    QString family, size;
    bool bold = false, boldShown = false, okEnabled = false;
    // Any dialog other than the font picker is rejected. Otherwise the picker's state is read and
    // OK is clicked without a change.
    WhenDialogShows([&](QDialog* d) {
        auto* picker = qobject_cast<FontPickerDialog*>(d);
        if (!picker)
            return d->reject();
        // With no current item the family stays empty, and the comparison below fails.
        family = picker->familyList->currentItem() ? picker->familyList->currentItem()->text() : QString();
        size = picker->sizeEdit->text();
        bold = picker->boldBox->isChecked();
        // isHidden reflects only an explicit hide, so the result does not depend on whether the
        // dialog is on screen yet.
        boldShown = !picker->boldBox->isHidden();
        picker->buttons->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseDClick(w->txt自社名フォント, Qt::LeftButton);
    QCOMPARE(family, PrintedFamily("ＭＳ Ｐ明朝"));
    // The exact family is checked only when IPAPMincho is installed. Otherwise the PrintedFamily
    // comparison above is the only check.
    if (QFontDatabase::hasFamily("IPAPMincho"))
        QCOMPARE(family, QString("IPAPMincho"));
    QCOMPARE(size, QString("10.5"));
    QVERIFY(bold && boldShown);
    // OK without a change keeps all three.
    QCOMPARE(w->txt自社名フォント->text(), QString("ＭＳ Ｐ明朝"));
    QCOMPARE(w->txt自社名サイズ->text(), QString("10.5"));
    QVERIFY(w->chk自社名太字->isChecked());

    // A half size typed into the dialog stays a half size; the customer
    // block has no bold switch there.
    QString tooBig;
    // Types 105 first to record that OK is refused, then replaces it with 10.5 and confirms.
    WhenDialogShows([&](QDialog* d) {
        auto* picker = qobject_cast<FontPickerDialog*>(d);
        if (!picker)
            return d->reject();
        boldShown = !picker->boldBox->isHidden();
        picker->sizeEdit->clear();
        QTest::keyClicks(picker->sizeEdit, "105");
        tooBig = picker->sizeEdit->text();
        okEnabled = picker->buttons->button(QDialogButtonBox::Ok)->isEnabled();
        picker->sizeEdit->clear();
        QTest::keyClicks(picker->sizeEdit, "10.5");
        size = picker->sizeEdit->text();
        picker->buttons->button(QDialogButtonBox::Ok)->click();
    });
    // The customer-name size box, which has no bold switch.
    QTest::mouseDClick(w->txt顧客名サイズ, Qt::LeftButton);
    QVERIFY(!boldShown);
    QCOMPARE(tooBig, QString("105"));
    QVERIFY(!okEnabled);  // beyond the legible sizes
    QCOMPARE(size, QString("10.5"));
    QCOMPARE(w->txt顧客名サイズ->text(), QString("10.5"));
    QCOMPARE(w->txt顧客名フォント->text(), QString("ＭＳ Ｐ明朝"));

    // Stored and read back as half sizes.
    msgs_->answers = {true};
    w->cmd登録->click();
    QCOMPARE(SqlScalar(DataDb(), "select 顧客名サイズ from 印刷フォーム where 型番 = 'SA4'").toDouble(), 10.5);
    QCOMPARE(SqlScalar(DataDb(), "select 自社名サイズ from 印刷フォーム where 型番 = 'SA4'").toDouble(), 10.5);
    QCOMPARE(SqlScalar(DataDb(), "select 自社名フォント from 印刷フォーム where 型番 = 'SA4'").toString(), QString("ＭＳ Ｐ明朝"));
    // The own-name switch is stored as 1.
    QCOMPARE(SqlScalar(DataDb(), "select 自社名太字 from 印刷フォーム where 型番 = 'SA4'").toInt(), 1);
    // Clearing first shows that 読込 brings the sizes back from the row and not from what the boxes
    // still held.
    w->cmdクリア->click();
    w->cmd読込->click();
    QCOMPARE(w->txt顧客名サイズ->text(), QString("10.5"));
    QCOMPARE(w->txt自社名サイズ->text(), QString("10.5"));
}

// The picker names each installed family once, as the user knows it: no
// foundry in brackets ("C059 [UKWN]" is C059), and every name whole.
void PrintLayoutWindowTest::fontListNamesFamilies()
{
    // The real picker again, only to read its list.
    ResetLayoutDialogServices();
    PrintLayoutWindow* w = ShowPrintLayoutWindow("SA4");
    QStringList listed;
    QString cut;
    // Collects every family name and keeps the first one wider than the viewport less 8 px, as
    // text for the failure message.
    WhenDialogShows([&](QDialog* d) {
        auto* picker = qobject_cast<FontPickerDialog*>(d);
        if (!picker)
            return d->reject();
        QListWidget* list = picker->familyList;
        const QFontMetrics m(list->font());
        for (int i = 0; i < list->count(); ++i) {
            const QString name = list->item(i)->text();
            listed << name;
            if (cut.isEmpty() && m.horizontalAdvance(name) > list->viewport()->width() - 8)
                cut = QString("%1 (%2 px in %3)").arg(name).arg(m.horizontalAdvance(name)).arg(list->viewport()->width());
        }
        // Rejected so the window's boxes stay unchanged.
        d->reject();
    });
    QTest::mouseDClick(w->txt顧客名フォント, Qt::LeftButton);
    // FontFamilyListFault returns an empty string when the listed names pass its checks, and
    // otherwise a description used as the failure text.
    const QString fault = FontFamilyListFault(listed);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

namespace {
// Whether a line edit shows its whole text: the room QLineEdit draws text in
// (its style's contents rectangle less the text margins and 2 px each side).
bool ShowsWholeText(QLineEdit* e)
{
    QStyleOptionFrame o;
    o.initFrom(e);
    o.rect = e->contentsRect();
    // The frame width counts only when the box draws a frame, as it does in QLineEdit's own
    // painting.
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    // The style's text rectangle for these options, less the box's text margins.
    const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
    return QFontMetricsF(e->font()).horizontalAdvance(e->text()) <= room.width() - 4;
}
}  // namespace

void PrintLayoutWindowTest::sizeBoxesShowWholeSizes_data()
{
    QTest::addColumn<QString>("key");
    // One row for each of the five papers.
    for (const char* key : {"SA4", "SB5", "SA4B", "SA4C", "SA5"})
        QTest::newRow(key) << QString(key);
}

void PrintLayoutWindowTest::sizeBoxesShowWholeSizes()
{
    QFETCH(QString, key);
    PrintLayoutWindow* w = ShowPrintLayoutWindow(key);
    // The four blocks that each have a size box and a font box.
    for (const char* block : {"自社名", "自社情報", "顧客名", "顧客情報"}) {
        QLineEdit* size = SizeBox(w, QString::fromUtf8(block));
        QLineEdit* face = FaceBox(w, QString::fromUtf8(block));
        // Ten and a half, the longest quarter form and the largest size, so the widest texts must
        // fit.
        for (const char* text : {"10.5", "10.25", "72"}) {
            size->setText(text);
            QVERIFY2(ShowsWholeText(size), qPrintable(QString("%1 %2 in %3 px").arg(block, text).arg(size->width())));
        }
        // The font box beside it keeps its room and does not overlap.
        QVERIFY(face->geometry().left() > size->geometry().right());
        face->setText("ＭＳ Ｐ明朝");
        QVERIFY(ShowsWholeText(face));
    }
}

void PrintLayoutWindowTest::pickerSizeRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    // Whole and half sizes from 6 to 72 are taken. Quarters, tenths, values outside that range and
    // an empty box are not.
    QTest::newRow("whole") << "10" << true;
    QTest::newRow("half") << "10.5" << true;
    QTest::newRow("smallest") << "6" << true;
    QTest::newRow("largest") << "72" << true;
    QTest::newRow("quarter") << "10.25" << false;
    QTest::newRow("tenth") << "9.8" << false;
    QTest::newRow("below") << "5.5" << false;
    QTest::newRow("beyond") << "72.5" << false;
    QTest::newRow("empty") << "" << false;
}

// The picker takes whole and half sizes from 6 to 72, says why OK is
// disabled, and keeps its size whatever is typed.
void PrintLayoutWindowTest::pickerSizeRules()
{
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFont start(PrintedFamily("ＭＳ Ｐ明朝"));
    start.setPointSizeF(12);
    // Built directly, without a window, so the rules can be checked apart from any box.
    FontPickerDialog picker(start, false);
    picker.show();
    // Sizes are compared only after the dialog is exposed, when its layout is real.
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    const QSize before = picker.size();
    // The start size of 12 is valid, so OK is enabled and no note is shown.
    QVERIFY(picker.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(picker.note->text().isEmpty());

    picker.sizeEdit->clear();
    picker.sizeEdit->setFocus();
    QTest::keyClicks(picker.sizeEdit, typed);
    QCOMPARE(picker.sizeEdit->text(), typed);
    QCOMPARE(picker.buttons->button(QDialogButtonBox::Ok)->isEnabled(), taken);
    // selectedFont is empty exactly when the typed size is refused.
    QCOMPARE(picker.selectedFont().has_value(), taken);
    if (taken) {
        QCOMPARE(picker.selectedFont()->pointSizeF(), typed.toDouble());
    } else {
        // The note must state the range "6 から 72" and mention ".5".
        QVERIFY2(picker.note->isVisible() && picker.note->text().contains("6 から 72") && picker.note->text().contains(".5"),
                 qPrintable(picker.note->text()));
    }
    // Lets any pending layout run before the size is compared, so a resize caused by typing would
    // show.
    QCoreApplication::processEvents();
    QCOMPARE(picker.size(), before);
    // The sample stays whole in its frame, even at the largest size.
    const QFontMetricsF shown(picker.sample->font());
    QVERIFY2(shown.horizontalAdvance(picker.sample->text()) <= picker.sample->contentsRect().width() &&
                 shown.height() <= picker.sample->contentsRect().height(),
             qPrintable(QString("%1 pt in %2 px").arg(picker.sample->font().pointSizeF()).arg(picker.sample->contentsRect().width())));
}

void PrintLayoutWindowTest::refusedBoxes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");  // empty: accepted
    QTest::addColumn<QVariant>("stored");  // what an accepted value stores

    for (const char* block : {"自社名", "自社情報", "顧客名", "顧客情報"}) {
        const QString b = QString::fromUtf8(block);
        const QString box = "txt" + b + "サイズ";
        const QString caption = b + "のサイズ";
        // Five values for each block: 5 and 72.5 just outside the range, 6 and 72 at its ends, and
        // abc, which is no number.
        QTest::addRow("%s 5", block) << "SA4" << box << "5" << caption << QVariant();
        QTest::addRow("%s 6", block) << "SA4" << box << "6" << "" << QVariant(6);
        QTest::addRow("%s 72", block) << "SA4" << box << "72" << "" << QVariant(72);
        QTest::addRow("%s 72.5", block) << "SA4" << box << "72.5" << caption << QVariant();
        QTest::addRow("%s abc", block) << "SA4" << box << "abc" << caption << QVariant();
    }
    QTest::newRow("size -5") << "SB5" << "txt自社名サイズ" << "-5" << "自社名のサイズ" << QVariant();
    QTest::newRow("size 0") << "SA4B" << "txt自社情報サイズ" << "0" << "自社情報のサイズ" << QVariant();
    QTest::newRow("size 2000") << "SA5" << "txt顧客情報サイズ" << "2000" << "顧客情報のサイズ" << QVariant();
    QTest::newRow("size 30000") << "SA4C" << "txt顧客名サイズ" << "30000" << "顧客名のサイズ" << QVariant();
    QTest::newRow("size 10.5") << "SA5" << "txt顧客情報サイズ" << "10.5" << "" << QVariant(10.5);
    QTest::newRow("size blanks around") << "SA5" << "txt顧客情報サイズ" << " 9 " << "" << QVariant(9);
    // An empty customer-name size box on SA4 stores 14.
    QTest::newRow("size empty stores the default") << "SA4" << "txt顧客名サイズ" << "" << "" << QVariant(14);

    // Margins: MIN and MAX stand for the paper's allowed range (worked out by
    // hand from its figures).
    for (const char* key : {"SA4", "SB5", "SA4B", "SA4C", "SA5"}) {
        for (const auto& [box, caption] : {std::pair{"numTM", "トップマージン(TM)"}, std::pair{"numLM", "レフトマージン(LM)"}}) {
            QTest::addRow("%s %s 0", key, box) << key << box << "0" << "" << QVariant(0);
            QTest::addRow("%s %s largest", key, box) << key << box << "MAX" << "" << QVariant("MAX");
            QTest::addRow("%s %s smallest", key, box) << key << box << "MIN" << "" << QVariant("MIN");
            QTest::addRow("%s %s beyond the largest", key, box) << key << box << "MAX+1" << caption << QVariant();
            QTest::addRow("%s %s below the smallest", key, box) << key << box << "MIN-1" << caption << QVariant();
            // Whole numbers: a decimal is checked and stored as it rounds.
            QTest::addRow("%s %s rounds to the largest", key, box) << key << box << "MAX+0.4" << "" << QVariant("MAX");
            QTest::addRow("%s %s rounds beyond the largest", key, box) << key << box << "MAX+0.5" << caption << QVariant();
            QTest::addRow("%s %s rounds to the smallest", key, box) << key << box << "MIN-0.4" << "" << QVariant("MIN");
            QTest::addRow("%s %s 99999", key, box) << key << box << "99999" << caption << QVariant();
            QTest::addRow("%s %s -99999", key, box) << key << box << "-99999" << caption << QVariant();
        }
    }
    QTest::newRow("margin abc") << "SA4" << "numTM" << "abc" << "トップマージン(TM)" << QVariant();
    // The input method's full-width forms are the plain ones.
    QTest::newRow("A5 TM full-width 12") << "SA5" << "numTM" << QStringLiteral("１２") << "" << QVariant(12);
    QTest::newRow("A5 TM full-width minus 73") << "SA5" << "numTM" << QStringLiteral("－７３") << "" << QVariant(-73);
    // The same figure written with this minus sign is refused.
    QTest::newRow("A5 TM minus sign 74") << "SA5" << "numTM" << QStringLiteral("−７４") << "トップマージン(TM)" << QVariant();
    QTest::newRow("B5 LM full-width -89") << "SB5" << "numLM" << QStringLiteral("－８９") << "" << QVariant(-89);
    QTest::newRow("size full-width 10.5") << "SA4" << "txt顧客名サイズ" << QStringLiteral("１０．５") << "" << QVariant(10.5);
    // A figure that the margin range refuses.
    QTest::newRow("margin beyond the box") << "SA5" << "numLM" << "150000" << "レフトマージン(LM)" << QVariant();
}

void PrintLayoutWindowTest::refusedBoxes()
{
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QVariant, stored);
    PrintLayoutWindow* w = ShowPrintLayoutWindow(key);
    auto* edit = w->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    // The box's range: sizes 6 to 72 points; margins as the paper allows.
    const PaperOffsetLimits limits = OffsetLimitsOf(key);
    // Size boxes run from 6 to 72 points. TM and LM boxes use the paper's top and left limits.
    const double min = box == "numTM" ? limits.minTop : box == "numLM" ? limits.minLeft : 6;
    const double max = box == "numTM" ? limits.maxTop : box == "numLM" ? limits.maxLeft : 72;
    const QHash<QString, double> bounds{{"MAX", max},         {"MAX+1", max + 1},     {"MIN", min},
                                        {"MIN-1", min - 1},   {"MAX+0.4", max + 0.4}, {"MAX+0.5", max + 0.5},
                                        {"MIN-0.4", min - 0.4}};
    // Turns a placeholder into the text typed in: MAX+1 becomes FontSizeText(max + 1).
    if (bounds.contains(typed))
        typed = FontSizeText(bounds[typed]);
    if (bounds.contains(stored.toString()))
        stored = qint64(bounds[stored.toString()]);
    edit->setText(typed);
    // Typed and confirmed in the box, as the user leaves it.
    QTest::keyClick(edit, Qt::Key_Return);
    msgs_->answers = {true};
    w->cmd登録->click();
    // Drops the "txt" or "num" prefix to get the column name: "txt自社名サイズ" gives "自社名サイズ", and
    // "numTM" gives "TM".
    const QString column = box.mid(3);  // txt自社名サイズ, numTM
    if (caption.isEmpty()) {
        // An accepted value means the only message is the save question.
        QCOMPARE(msgs_->shown.size(), 1);  // the save question only
        QVERIFY(msgs_->shown[0].question());
        QCOMPARE(SqlScalar(DataDb(), QString("select %1 from 印刷フォーム where 型番 = ?").arg(column), {key}), stored);
        return;
    }
    // Refused: one message naming the box and its range, no question, nothing stored.
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    const QString text = msgs_->lastText();
    QVERIFY2(text.contains(caption), qPrintable(text));
    // The message must carry the range as QString::arg writes it, for example "6 から 72" for a size
    // box.
    QVERIFY2(text.contains(QString("%1 から %2").arg(min).arg(max)), qPrintable(text));
    // A refused value stops the save before any row is written.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 印刷フォーム where 型番 = ?", {key}).toInt(), 0);
    // The box keeps what was typed, to be corrected.
    QCOMPARE(edit->text(), typed);
}

void PrintLayoutWindowTest::storesWhatBoxesShow_data()
{
    // 登録 clicked with the focus still in the box just typed into (the
    // command buttons take no focus): the row holds what the box shows, and
    // the box shows it before the question.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");    // the box's text when the question comes
    QTest::addColumn<QVariant>("stored");  // invalid: refused, nothing stored
    QTest::newRow("A5 TM 40") << "SA5" << "numTM" << "40" << "40" << QVariant(40);
    QTest::newRow("A5 LM 60") << "SA5" << "numLM" << "60" << "60" << QVariant(60);
    QTest::newRow("A4 TM -20") << "SA4" << "numTM" << "-20" << "-20" << QVariant(-20);
    QTest::newRow("B5 T1 -300") << "SB5" << "numT1" << "-300" << "-300" << QVariant(-300);
    QTest::newRow("A4 Type C T1 12345") << "SA4C" << "numT1" << "12345" << "12345" << QVariant(12345);
    // Decimals are rounded for these boxes: 12.7 shows as 13, -20.5 as -21 and 7.49 as 7, and that
    // is what is stored.
    QTest::newRow("A5 LM 12.7") << "SA5" << "numLM" << "12.7" << "13" << QVariant(13);
    QTest::newRow("A4 TM -20.5") << "SA4" << "numTM" << "-20.5" << "-21" << QVariant(-21);
    QTest::newRow("B5 T1 7.49") << "SB5" << "numT1" << "7.49" << "7" << QVariant(7);
    // Two refusals: abc is no number and 100000 is outside the box's range.
    QTest::newRow("A4 Type B T1 abc") << "SA4B" << "numT1" << "abc" << "abc" << QVariant();
    QTest::newRow("A4 T1 100000") << "SA4" << "numT1" << "100000" << "100000" << QVariant();
}

void PrintLayoutWindowTest::typeInto(const QString& key, const QString& box, const QString& typed,
                                     PrintLayoutWindow** window, NumberBox** edit)
{
    // The window must be active before the box can take focus.
    PrintLayoutWindow* w = ShowPrintLayoutWindow(key);
    *window = w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* e = w->findChild<NumberBox*>(box);
    QVERIFY(e);
    // Focus is given the way Tab would give it, and QTRY waits until the box really has it.
    e->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(e->hasFocus());
    // Selecting all and pressing Delete empties the box through key events, so the typing that
    // follows is real input.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    // The out-pointer is set only here, at the end. If a QVERIFY above fails it stays null for the
    // caller.
    QTest::keyClicks(e, typed);
    *edit = e;
}

void PrintLayoutWindowTest::storesWhatBoxesShow()
{
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QVariant, stored);
    PrintLayoutWindow* w = nullptr;
    NumberBox* edit = nullptr;
    // The focus stays in the box, because clicking 登録 does not move it.
    typeInto(key, box, typed, &w, &edit);
    QVERIFY(edit);
    // Replaces the presenter with a watcher that logs the box text each time a message comes.
    // msgs_ follows it so that answers and the shown list go through it.
    auto* watch = new BoxWatchingMessages;
    SetMessagePresenter(watch);
    msgs_ = watch;
    watch->box = edit;
    msgs_->answers = {true};
    w->cmd登録->click();
    // The box text when the first message came, or empty if none came. For 12.7 it must already
    // show "13".
    QCOMPARE(watch->boxTexts.value(0), shown);
    const QString column = box.mid(3);
    // Accepted: only the save question, and the rounded number in the row.
    if (stored.isValid()) {
        QCOMPARE(msgs_->shown.size(), 1);  // the save question only
        QCOMPARE(SqlScalar(DataDb(), QString("select %1 from 印刷フォーム where 型番 = ?").arg(column), {key}).toInt(),
                 stored.toInt());
        return;
    }
    // Refused: the box's range is told, nothing is asked or stored, and the
    // box keeps the text with the focus.
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    // The refused message names the box's own range.
    QVERIFY2(msgs_->lastText().contains("-99999 から 99999"), qPrintable(msgs_->lastText()));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 印刷フォーム where 型番 = ?", {key}).toInt(), 0);
    QCOMPARE(edit->text(), typed);
    // A refused box keeps both the typed text and the focus.
    QVERIFY(edit->hasFocus());
    // No second word about it once the events have run.
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs_->shown.size(), 1);
}

void PrintLayoutWindowTest::marginLeftRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // Tab leaves the box and Return confirms it. Either one triggers the box's check.
    QTest::addColumn<int>("leave");  // the key that leaves or confirms the box
    QTest::addColumn<QString>("caption");
    QTest::newRow("A5 TM abc, Tab") << "SA5" << "numTM" << "abc" << int(Qt::Key_Tab) << "トップマージン(TM)";
    QTest::newRow("A4 LM 100000, Return") << "SA4" << "numLM" << "100000" << int(Qt::Key_Return) << "レフトマージン(LM)";
    QTest::newRow("B5 TM 1x, Return") << "SB5" << "numTM" << "1x" << int(Qt::Key_Return) << "トップマージン(TM)";
}

// A margin the box refuses as the user leaves it is told once, with the
// paper's range that 登録 names, never the box's own -99999 to 99999.
void PrintLayoutWindowTest::marginLeftRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, leave);
    QFETCH(QString, caption);
    PrintLayoutWindow* w = nullptr;
    NumberBox* edit = nullptr;
    typeInto(key, box, typed, &w, &edit);
    QVERIFY(edit);
    // Leaving or confirming the box is what triggers the check here, not 登録.
    QTest::keyClick(edit, Qt::Key(leave));
    // The warning may come only after events run, so QTRY waits for it.
    QTRY_COMPARE(msgs_->shown.size(), 1);
    const PaperOffsetLimits limits = OffsetLimitsOf(key);
    // The range the warning must name is the paper's top or left limit, chosen by which box it is.
    const int min = box == "numTM" ? limits.minTop : limits.minLeft, max = box == "numTM" ? limits.maxTop : limits.maxLeft;
    const QString text = msgs_->lastText();
    QCOMPARE(msgs_->shown[0].style, MsgWarning);
    QVERIFY2(text.contains(caption), qPrintable(text));
    QVERIFY2(text.contains(QString("%1 から %2").arg(min).arg(max)), qPrintable(text));
    // The box's own range must not appear, only the paper's.
    QVERIFY2(!text.contains("99999"), qPrintable(text));
    // The typed text stays in the box to be corrected.
    QCOMPARE(edit->text(), typed);
}

void PrintLayoutWindowTest::hintButton()
{
    PrintLayoutWindow* w = ShowPrintLayoutWindow("SA4C");
    // Clicking the hint command fills the hint globals with this window's name, the control's name
    // and the window title, and loads the window named Hint.
    w->cmdHint->click();
    QCOMPARE(HintFormName, QString("SetPrnSA4C"));
    QCOMPARE(HintCtlName, QString("cmdHint"));
    QCOMPARE(HintFormTitle, QString("請求書　A4 Type C"));
    QVERIFY(LoadedWindow("Hint"));
}

// Creates the application object and runs every private slot, with init and cleanup around each
// one.
QTEST_MAIN(PrintLayoutWindowTest)
#include "test_printlayoutwindow.moc"
