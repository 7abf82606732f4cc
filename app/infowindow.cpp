/*
 * Builds the information window: a white frame holding a clickable banner picture with a support
 * text beneath it, and a framed version line. SetDinfo fills both texts and shows the banner
 * frame, which the constructor first hides. A left click on the banner is caught by the window's
 * event filter and opens the README beside the program through the services hook. ShowInfoWindow
 * creates the window through ShowWindow under the name FrmInfo.
 */
#include "app/infowindow.h"

#include "app/services.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "app/ui/windows.h"
#include "app/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMouseEvent>

// The window has no Qt parent, so it is top-level with its own close and minimize buttons. The
// owner is used only to centre it.
InfoWindow::InfoWindow(QWidget* owner) : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName("FrmInfo");
    setWindowTitle(QStringLiteral("情報"));
    setWindowIcon(ProgramIcon());
    setFixedSize(TwipRect(0, 0, 8715, 5475).size());
    setStyleSheet(QStringLiteral("QWidget#FrmInfo { background: white; }"));

    imContainer3D1 = MakeControl<QFrame>(this, "imContainer3D1");
    imContainer3D1->setGeometry(TwipRect(0, 0, 8715, 5475));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    // Every label shares a white background and one text colour, converted by BgrColor from its
    // BGR value.
    const QString labelStyle = QStringLiteral("background: white; color: %1;").arg(BgrColor(0x800000).name());

    CnQuelb = MakeControl<QFrame>(imContainer3D1, "CnQuelb");
    CnQuelb->setGeometry(TwipRect(0, 0, 8715, 4500));
    CnQuelb->hide();
    Image2 = MakeControl<QLabel>(CnQuelb, "Image2");
    Image2->setGeometry(TwipRect(180, 600, 8295, 1005));
    Image2->setPixmap(BannerPicture(Image2->size()));
    Image2->setCursor(Qt::PointingHandCursor);
    // The window filters the banner's events, so a plain label can take the click without a button
    // widget.
    Image2->installEventFilter(this);
    lblQuelb1 = MakeControl<QLabel>(CnQuelb, "lblQuelb1");
    lblQuelb1->setGeometry(TwipRect(780, 1800, 7095, 2715 - 60));
    lblQuelb1->setFont(font);
    lblQuelb1->setStyleSheet(labelStyle);
    lblQuelb1->setWordWrap(true);
    lblQuelb1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CnVersion = MakeControl<QFrame>(imContainer3D1, "CnVersion");
    CnVersion->setGeometry(TwipRect(180, 4560, 8415, 795));
    CnVersion->setFrameShape(QFrame::StyledPanel);
    lblVersion = MakeControl<QLabel>(CnVersion, "lblVersion");
    lblVersion->setGeometry(TwipRect(120, 120, 7935, 495));
    lblVersion->setFont(font);
    lblVersion->setStyleSheet(labelStyle);
    lblVersion->setAlignment(Qt::AlignCenter);

    SetDinfo();
    if (owner) {
        QRect r = rect();
        // The window is centred on the owner's frame, title bar included, and only at
        // construction.
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
}

void InfoWindow::SetDinfo()
{
    lblVersion->setText(QStringLiteral("MarvS請求書 Pro Ver ") + QString::fromUtf8(AppVersion) +
                        QStringLiteral(" LastUpdate ") + QString::fromUtf8(AppLastUpdate) + '\n' +
                        QStringLiteral("請求書の作成・保存・印刷プログラム"));
    CnQuelb->show();
    lblQuelb1->setText(QStringLiteral("使い方・データの置き場所・未対応の機能は、\n"
                                      "上の帯をクリックすると開く説明書 (README) にあります。\n"
                                      "データはプログラムのフォルダの data フォルダにあります。\n"
                                      "大切なデータは定期的にコピーを取ってください。"));
}

bool InfoWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Nothing is reported when no program opens the page.
        if (Services().openUrl)
            Services().openUrl(ProgramPageUrl());
        // The release is consumed even when no URL hook is set, so no other handler sees the
        // click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The path is built from the application's folder, so it points beside the executable wherever the
// program runs from.
QUrl ProgramPageUrl()
{
    // The build puts the README beside the program.
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("README.md")));
}

void ShowInfoWindow(QWidget* owner)
{
    ShowWindow(QStringLiteral("FrmInfo"), [owner] { return new InfoWindow(owner); });
}
