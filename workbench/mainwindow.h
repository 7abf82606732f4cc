#pragma once
#include <QFrame>
#include <QTabWidget>
#include <QWidget>

class InvoicePage;
class HistoryPage;
class SettingsPage;

// The main window "MarvS": a tab control with the invoice, history and settings pages.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QFrame* imContainer3D1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    InvoicePage* invoice = nullptr;
    HistoryPage* history = nullptr;
    SettingsPage* settings = nullptr;
};
using MarvS = MainWindow;

// The running main window, or nullptr before it loads and after it closes.
MainWindow* MarvSWindow();
