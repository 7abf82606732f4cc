#pragma once
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The borderless title window "FrmTitle": start opens the main window, quit
// ends the program at once.
class TitleWindow : public QWidget {
    Q_OBJECT
public:
    explicit TitleWindow(QWidget* parent = nullptr);

    QFrame* imContainer3D1;
    QLabel* Image6;
    QLabel* Image4;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Image5;
    QLabel* Image7;
    QPushButton* CSCmdBtn1;
    QPushButton* CSCmdBtn2;

    // The folder whose "data" subfolder the main window opens; empty for the
    // executable's folder.
    QString programFolder;

    // Start: loads and shows the main window, then unloads this window. A main
    // window whose data files cannot be opened ends the program with code 1.
    // Further clicks while the main window loads are ignored.
    void start();

private:
    bool starting_ = false;
};
using FrmTitle = TitleWindow;
