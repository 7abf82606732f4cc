#include "workbench/mainwindow.h"

#include "app/ui/controls.h"
#include "workbench/historypage.h"
#include "workbench/invoicepage.h"
#include "workbench/settingspage.h"

#include <QPointer>

namespace {
QPointer<MainWindow> g_main;
}

MainWindow* MarvSWindow() { return g_main.data(); }

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName("MarvS");
    g_main = this;
    imContainer3D1 = MakeControl<QFrame>(this, "imContainer3D1");
    SSTab1 = MakeControl<QTabWidget>(imContainer3D1, "SSTab1");
    invoice = new InvoicePage(this);
    history = new HistoryPage(this);
    SSTab1->addTab(invoice, QStringLiteral("請求書"));
    settings = new SettingsPage(this);
    SSTab1->addTab(history, QStringLiteral("履歴"));
    SSTab1->addTab(settings, QStringLiteral("設定"));
}

MainWindow::~MainWindow() = default;
