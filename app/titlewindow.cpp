/*
 * Builds the borderless, fixed-size title window from twip placements: a coloured box panel
 * holding a banner, six emblem pictures and two picture buttons, centred on its screen. The first
 * button starts the program: it loads a MainWindow from programFolder, and on success unloads this
 * window. The second button ends the process at once through EndWindowProcess with this window's
 * native handle. The starting_ flag, set on the first start, keeps later clicks from loading a
 * second main window.
 */
#include "app/titlewindow.h"

#include "app/startup.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "app/ui/windows.h"
#include "workbench/mainwindow.h"

#include <QCoreApplication>
#include <QScreen>

TitleWindow::TitleWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName("FrmTitle");
    setWindowTitle(QStringLiteral("PrjMarvS"));
    setFixedSize(TwipRect(0, 0, 7890, 2850).size());
    imContainer3D1 = MakeControl<QFrame>(this, "imContainer3D1");
    imContainer3D1->setGeometry(TwipRect(0, 0, 7875, 2835));
    imContainer3D1->setFrameShape(QFrame::Box);
    imContainer3D1->setAutoFillBackground(true);
    QPalette pal = imContainer3D1->palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf1, 0xe8));
    imContainer3D1->setPalette(pal);

    Image6 = MakeControl<QLabel>(imContainer3D1, "Image6");
    Image6->setGeometry(TwipRect(480, 300, 6255, 1200));
    Image6->setPixmap(BannerPicture(Image6->size()));
    // Pointers to the members let one loop create all six labels; index i also chooses the emblem
    // picture, so this order fixes which picture each label shows.
    QLabel** emblems[] = {&Image4, &Image1, &Image2, &Image3, &Image5, &Image7};
    const char* names[] = {"Image4", "Image1", "Image2", "Image3", "Image5", "Image7"};
    const int lefts[] = {420, 1500, 2580, 3660, 4740, 5820};
    for (int i = 0; i < 6; ++i) {
        *emblems[i] = MakeControl<QLabel>(imContainer3D1, QString::fromLatin1(names[i]));
        (*emblems[i])->setGeometry(TwipRect(lefts[i], 1560, 1035, 1065));
        (*emblems[i])->setPixmap(EmblemPicture(i, (*emblems[i])->size()));
    }
    CSCmdBtn1 = MakeControl<QPushButton>(imContainer3D1, "CSCmdBtn1");
    CSCmdBtn1->setGeometry(TwipRect(7080, 420, 555, 915));
    CSCmdBtn2 = MakeControl<QPushButton>(imContainer3D1, "CSCmdBtn2");
    CSCmdBtn2->setGeometry(TwipRect(7080, 1620, 555, 915));
    for (QPushButton* b : {CSCmdBtn1, CSCmdBtn2}) {
        // Each face is 4 pixels narrower and shorter than its button, and the icon size is set to
        // the face's own size so Qt does not scale it.
        const QPixmap face = b == CSCmdBtn1 ? StartButtonPicture(b->size() - QSize(4, 4))
                                            : QuitButtonPicture(b->size() - QSize(4, 4));
        b->setIcon(face);
        b->setIconSize(face.size());
        b->setFlat(true);
    }
    CSCmdBtn1->setToolTip(QStringLiteral("開始"));
    CSCmdBtn2->setToolTip(QStringLiteral("終了"));
    connect(CSCmdBtn1, &QPushButton::clicked, this, &TitleWindow::start);
    // The window's native handle is passed; EndWindowProcess ignores only a handle of 0.
    connect(CSCmdBtn2, &QPushButton::clicked, this, [this] { EndWindowProcess(quintptr(winId())); });

    // Centres the window on its screen's available area; with no screen the position is left as it
    // is.
    if (QScreen* s = screen()) {
        QRect r = rect();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TitleWindow::start()
{
    // The load lets pending input run; a second click then must not load a
    // second main window over the same files.
    if (starting_)
        return;
    starting_ = true;
    // The button is disabled as well as guarded by starting_, so it also looks unavailable while
    // the load runs.
    CSCmdBtn1->setEnabled(false);
    auto* main = new MainWindow;
    RegisterWindow(main);
    // On a failed load the new window is hidden and deleted later, and the event loop is told to
    // exit with code 1; starting_ stays true, so nothing can start again.
    if (!main->Load(programFolder)) {
        main->hide();
        main->deleteLater();
        QCoreApplication::exit(1);
        return;
    }
    // Success unloads this window by its object name, "FrmTitle".
    UnloadWindow(objectName());
}
