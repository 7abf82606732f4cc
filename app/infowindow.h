#pragma once
#include <QFrame>
#include <QLabel>
#include <QUrl>
#include <QWidget>

// The information window "FrmInfo": version line and the program's support text.
class InfoWindow : public QWidget {
    Q_OBJECT
public:
    explicit InfoWindow(QWidget* owner = nullptr);
    void SetDinfo();

    QFrame* imContainer3D1;
    QFrame* CnVersion;
    QLabel* lblVersion;
    QFrame* CnQuelb;
    QLabel* Image2;
    QLabel* lblQuelb1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
using FrmInfo = InfoWindow;

// The program's own page that the banner opens: README.md beside the
// executable, or the one of the source tree above the build folder.
QUrl ProgramPageUrl();
// Shows the single information window, centred on the owner when it opens.
void ShowInfoWindow(QWidget* owner);
