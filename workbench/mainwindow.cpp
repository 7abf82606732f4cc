/*
 * Builds the program's main window: a fixed-size frame with a tab control holding the invoice,
 * history and settings pages. The constructor only creates and places widgets and wires buttons.
 * Load then shows the window, opens the data store, upgrades tables and fills the pages through
 * LoadPages, which refills the settings page before FormInit shapes the other pages from it.
 * ReloadData repeats that fill after stored rows were rewritten and rebuilds any open master
 * window. Both closeEvent and the close button ask MayDropUnstoredWork before anything is shut,
 * and g_main is what MarvSWindow hands out.
 */
#include "workbench/mainwindow.h"

#include <QTabBar>

#include "app/datastore/conversionwindow.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/upgrade.h"
#include "app/hint/hintwindow.h"
#include "app/infowindow.h"
#include "app/messages/msg.h"
#include "app/startup.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "app/ui/windows.h"
#include "app/version.h"
#include "layout/printlayoutwindow.h"
#include "masters/codewindow.h"
#include "masters/customerwindow.h"
#include "masters/productwindow.h"
#include "printing/printpanel.h"
#include "workbench/historypage.h"
#include "workbench/invoicepage.h"
#include "workbench/settings.h"
#include "workbench/settingspage.h"
#include "workbench/unstoredwork.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
// A guarded pointer, so MarvSWindow returns nullptr once the window has been destroyed rather than
// a dangling address.
QPointer<MainWindow> g_main;
}

MainWindow* MarvSWindow() { return g_main.data(); }

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName("MarvS");
    // From here on MarvSWindow returns this window, already before Load has run.
    g_main = this;
    setWindowTitle(QStringLiteral("Marv請求書"));
    setWindowIcon(ProgramIcon());
    // The window's size is the same rectangle as the container frame below, so the twip-placed
    // pages fill it exactly.
    setFixedSize(TwipRect(0, 0, 12300, 9000).size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    imContainer3D1 = MakeControl<QFrame>(this, "imContainer3D1");
    imContainer3D1->setGeometry(TwipRect(0, 0, 12300, 9000));
    SSTab1 = MakeControl<QTabWidget>(imContainer3D1, "SSTab1");
    SSTab1->setGeometry(TwipRect(60, 60, 12075, 8895));
    // The pages are switched by a click or by Ctrl+Tab (Ctrl+Shift+Tab back):
    // the tab bar takes no focus, so Tab walks the page alone on every page.
    SSTab1->tabBar()->setFocusPolicy(Qt::NoFocus);
    // History is created before settings, but the tabs are added as invoice, history, settings,
    // giving indices 0, 1 and 2; Load selects index 0.
    invoice = new InvoicePage(this);
    history = new HistoryPage(this);
    SSTab1->addTab(invoice, QStringLiteral("請求書"));
    settings = new SettingsPage(this);
    SSTab1->addTab(history, QStringLiteral("履歴"));
    SSTab1->addTab(settings, QStringLiteral("設定"));

    // The layout functions place controls of the pages built above, so they must run after the
    // pages exist.
    layoutInvoicePage();
    layoutHistoryPage();
    connectWindowButtons();
    InstallPrintPanel(invoice);
}

MainWindow::~MainWindow() = default;

bool MainWindow::Load(const QString& programFolder)
{
    // Centred on the screen and visible, with empty pages, from here on.
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    // Lets the event loop paint the window that was just shown before the data files are opened.
    QCoreApplication::processEvents();

    // An empty programFolder falls back to the executable's folder; the paths must be chosen
    // before OpenDataStore opens files there.
    ChooseDataPaths(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
    QString error;
    if (!OpenDataStore(&error)) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), error);
        // On failure the pages are never loaded and no damage check starts; the caller only gets
        // false after the message.
        return false;
    }
    setWindowTitle(QStringLiteral("MarvS請求書 Pro Ver ") + QString::fromUtf8(AppVersion));
    // The start goes on: what could not be brought up to date is named.
    if (const QString told = Updateテーブル(); !told.isEmpty())
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), told);
    // The invoice tab is put in front before the pages are filled.
    SSTab1->setCurrentIndex(0);
    LoadPages();
    // Damage the engine can find goes on working unseen: it is told when the
    // check in the background finds it, and what can be read can still be
    // seen meanwhile.
    StartDamageCheck([window = QPointer<MainWindow>(this)](const QString& damaged) {
        // The callback holds a QPointer, so a report arriving after the window is gone is dropped,
        // as is an empty report.
        if (window && !damaged.isEmpty())
            window->tellDamage(damaged);
    });
    return true;
}

void MainWindow::tellDamage(const QString& text)
{
    // Postponed through a single-shot timer and checked again every 200 ms while any modal widget
    // is open; the timer is tied to this window, so it stops if the window is destroyed.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, [this, text] { tellDamage(text); });
        return;
    }
    ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), text);
}

void MainWindow::LoadPages()
{
    // The settings page is cleared, then filled from the stored row or the Null-row defaults,
    // before FormInit runs, because FormInit reads the page's font and size boxes.
    settings->Clear設定();
    // The data reset removes the row; the next start's upgrade adds one
    // without values.
    settings->Put設定(ReadSettingsRow().value_or(NullRowSettings()));
    FormInit();
    // A new invoice, then the history criteria cleared through the same handler as the history
    // page's clear button, then the registered count emptied.
    invoice->Clear請求書(true);
    history->cmd履歴クリア_Click();
    history->num登録件数->clearValue();
}

void MainWindow::ReloadData(QWidget* front)
{
    LoadPages();
    // An open master window would show, and could store back, rows that were
    // rewritten: each is loaded again where it was, without taking the focus.
    const QPointer<QWidget> active = front ? front : QApplication::activeWindow();
    const std::pair<QString, std::function<QWidget*()>> masters[] = {
        {QStringLiteral("Frm顧客情報"), [] { return new CustomerWindow(); }},
        {QStringLiteral("Frm商品情報"), [] { return new ProductWindow(); }},
        {QStringLiteral("Frmコード"), [] { return new CodeWindow(); }},
    };
    for (const auto& [name, make] : masters) {
        // Only masters already loaded are rebuilt; a closed master stays closed. Each keeps its
        // rectangle and name and is registered anew.
        QWidget* old = LoadedWindow(name);
        if (!old)
            continue;
        const QRect at = old->geometry();
        UnloadWindow(name);
        QWidget* w = make();
        w->setObjectName(name);
        RegisterWindow(w);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setGeometry(at);
        w->show();
    }
    if (active)
        BringToFront(active);
}

void MainWindow::FormInit()
{
    settings->LblVersion->setText(QStringLiteral("Ver ") + QString::fromUtf8(AppVersion) + QStringLiteral(" LastUpdate ") +
                                  QString::fromUtf8(AppLastUpdate));
    invoice->FormInit明細();
    QRect panel = invoice->Cn印刷選択->geometry();
    panel.moveTopLeft(TwipRect(8520, 3420, 0, 0).topLeft());
    invoice->Cn印刷選択->setGeometry(panel);

    // With the era the invoice date box is wider and starts further left: 8400 + 2235 = 10635
    // twips against 8660 + 1980 = 10640 for the Western year, so the right edge stays in about the
    // same place.
    const bool era = g年号 == QStringLiteral("和暦");
    DateBox* date = invoice->dt日付;
    date->setFormat(era ? QStringLiteral("gggee年mm月dd日") : QStringLiteral("yyyy年mm月dd日"));
    date->setCalendarFormat(era ? QStringLiteral("gggee年mm月") : QStringLiteral("yyyy年mm月"));
    const QRect dateRect = date->geometry();
    date->setGeometry(era ? TwipRect(8400, 0, 2235, 0).x() : TwipRect(8660, 0, 1980, 0).x(), dateRect.y(),
                      Twip(era ? 2235 : 1980), dateRect.height());

    DateBox* from = history->txt開始;
    DateBox* to = history->txt終了;
    for (DateBox* b : {from, to}) {
        b->setFormat(era ? QStringLiteral("ggg ee年mm月dd日") : QStringLiteral("yyyy年mm月dd日"));
        b->setCalendarFormat(era ? QStringLiteral("ggg ee年 mm月") : QStringLiteral("yyyy年 mm月"));
    }
    // With the era, 開始 moves to 945 and 終了 to 3780, each 2370 wide, with "～" at 3450; otherwise 開始
    // keeps its x (1065 from the layout), 終了 sits at 3540 and "～" at 3200, each 2030 wide.
    const int width = Twip(era ? 2370 : 2030);
    from->setGeometry(era ? Twip(945) : from->x(), from->y(), width, from->height());
    to->setGeometry(Twip(era ? 3780 : 3540), to->y(), width, to->height());
    history->Lblから->move(Twip(era ? 3450 : 3200), history->Lblから->y());
    history->FormInit履歴();

    PickCombo* order = settings->cmb商品表示順;
    // The shown text is saved first because clearing the list can clear it; it is put back after
    // the two orders are listed.
    const QString shown = order->text();
    order->clearList();
    order->addItems({QStringLiteral("品名順"), QStringLiteral("ふりがな順")});
    order->setText(shown);

    QFont nameFont = invoice->lbl自社名->font();
    if (!settings->cmb自社名フォント->text().isEmpty())
        nameFont.setFamily(settings->cmb自社名フォント->text());
    // Empty text gives the fallback (20 points for the company name, 12 for its information); text
    // that is not a positive number gives -1, which the s > 0 tests skip, so "16" gives 16 while
    // "abc" or "0" leaves the font's size unchanged.
    const auto sizeOf = [](const QString& text, double fallback) -> double {
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok && v > 0 ? v : -1;  // not a number: the size stays
    };
    if (const double s = sizeOf(settings->cmb自社名サイズ->text(), 20); s > 0)
        nameFont.setPointSizeF(s);
    invoice->lbl自社名->setFont(nameFont);
    QFont infoFont = invoice->lbl自社情報->font();
    if (const double s = sizeOf(settings->cmb自社情報サイズ->text(), 12); s > 0)
        infoFont.setPointSizeF(s);
    invoice->lbl自社情報->setFont(infoFont);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Typed work, on the page or in an open master window, is not dropped
    // without a question. Then the connections go, then every other window.
    if (!MayDropUnstoredWork(invoice, true, QStringLiteral("終了します"))) {
        // Declining leaves the window, the data store and every other window open.
        event->ignore();
        return;
    }
    // The data store is closed before the other windows are unloaded.
    CloseDataStore();
    UnloadOtherWindows(objectName());
    event->accept();
}

void MainWindow::showHintOf(QPushButton* button) { ShowHint(this, button->objectName()); }

void MainWindow::connectWindowButtons()
{
    // The close button asks the same question as closing through the frame, then ends the process
    // through EndWindowProcess with the window's id instead of going through closeEvent.
    connect(invoice->cmd閉じる, &QPushButton::clicked, this, [this] {
        if (MayDropUnstoredWork(invoice, true, QStringLiteral("終了します")))
            EndWindowProcess(quintptr(winId()));
    });
    // Each lambda captures its own button, so every hint button passes its own objectName to
    // ShowHint.
    for (QPushButton* b : {invoice->cmdHint, history->cmdHint2, settings->cmdHint3})
        connect(b, &QPushButton::clicked, this, [this, b] { showHintOf(b); });
    connect(settings->cmd情報, &QPushButton::clicked, this, [this] { ShowInfoWindow(this); });
    connect(settings->cmdデータ変換, &QPushButton::clicked, this, [this] {
        // The reload and run check are attached only when OpenFrmデータ変換 returns false; the reload
        // passes the conversion window so it stays in front.
        const bool load = !OpenFrmデータ変換();
        ConversionWindow* w = ShowFrmデータ変換(this);
        RegisterWindow(w);
        if (load) {
            connect(w, &ConversionWindow::dataRewritten, this, [this, w] { ReloadData(w); });
            // The reload after a run drops what is typed and not stored.
            w->setRunCheck([this] { return MayDropUnstoredWork(invoice, true, QStringLiteral("データ変換を実行します")); });
        }
    });
    // The master and print-layout windows are wired here as they come.
    connect(invoice->cmd顧客マスタ, &QPushButton::clicked, this, [] { ShowWindow<CustomerWindow>(QStringLiteral("Frm顧客情報")); });
    connect(invoice->cmd商品, &QPushButton::clicked, this, [] { ShowWindow<ProductWindow>(QStringLiteral("Frm商品情報")); });
    connect(invoice->cmd単位, &QPushButton::clicked, this, [] { ShowWindow<CodeWindow>(QStringLiteral("Frmコード")); });
    // The keys are string literals, so the captured const char* stays valid for as long as each
    // connection lives.
    const std::pair<QPushButton*, const char*> papers[] = {
        {settings->cmdA4, "SA4"}, {settings->cmdA4B, "SA4B"}, {settings->cmdA4C, "SA4C"}, {settings->cmdA5, "SA5"}, {settings->cmdB5, "SB5"}};
    for (const auto& [button, key] : papers)
        connect(button, &QPushButton::clicked, this, [key] { ShowPrintLayoutWindow(QString::fromUtf8(key)); });
}
