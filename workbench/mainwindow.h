#pragma once
#include <QFrame>
#include <QTabWidget>
#include <QWidget>

class InvoicePage;
class HistoryPage;
class SettingsPage;
class QPushButton;

// The main window "MarvS": a tab control with the invoice, history and settings pages.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load sequence: shows the window, opens the data store and prepares
    // every page. False when a data file could not be opened (the message
    // naming the file has been shown); the window is then of no use.
    // programFolder: the folder whose "data" subfolder holds the files; empty
    // for the executable's folder.
    bool Load(const QString& programFolder = QString());
    // Lays the pages out by the settings: version label, print panel, date
    // formats by era, grid columns and number formats, product order list and
    // the company label fonts.
    void FormInit();
    // The pages as the load leaves them, from what the data file holds now:
    // the settings page and values (no settings row reads as a row without
    // values), the layout by them, a new invoice with the next number and
    // the lists refilled, empty history criteria.
    void LoadPages();
    // After an operation that rewrote stored rows (the conversion, the data
    // reset): the pages and every open master window as a restart leaves
    // them, so nothing stale is shown or stored back. front: the window that
    // stays in front (none: the active one).
    void ReloadData(QWidget* front = nullptr);

    QFrame* imContainer3D1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    InvoicePage* invoice = nullptr;
    HistoryPage* history = nullptr;
    SettingsPage* settings = nullptr;

protected:
    // Closing through the frame: the orderly shut-down.
    void closeEvent(QCloseEvent* event) override;

private:
    // Places, captions and tips of every control (mainwindow_layout.cpp).
    void layoutInvoicePage();
    void layoutHistoryPage();
    void connectWindowButtons();
    void showHintOf(QPushButton* button);
    // Tells damage that the start's check found, once no dialog is open: it
    // never comes up over a question or a window the user is answering.
    void tellDamage(const QString& text);
};
using MarvS = MainWindow;

// The running main window, or nullptr before it loads and after it closes.
MainWindow* MarvSWindow();
