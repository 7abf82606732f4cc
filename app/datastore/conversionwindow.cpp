/*
 * The conversion window keeps a single instance behind a guarded pointer, lays out a heading, an
 * explanation and two buttons at fixed twip positions, and runs the conversion when 実行 is pressed.
 * ExecChg97to2000 locks both buttons, streams each progress text into the explanation label, then
 * clears or restores that text by outcome and emits dataRewritten when a successful run wrote
 * data. closeEvent refuses to close while running_ is set, and ShowFrmデータ変換 creates a window only
 * when none is open.
 */
#include "app/datastore/conversionwindow.h"

#include "app/datastore/conversion.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The QPointer turns null once the window, deleted on close, is gone, so the next show builds a
// new one.
QPointer<ConversionWindow>& Instance()
{
    static QPointer<ConversionWindow> window;
    return window;
}

const char* const Explanation[] = {
    "アクセス97からアクセス2000へのデータ変換を行います。",
    "旧形式のアクセス97のデータはアクセス2000と同じデータフォルダに置いてください。",
    "　MarvN Ver 1.30より以前から使用している場合は「実行」ボタンを押してデータ変換を行ってください。",
    "　MarvN を新規で使用する場合はデータ変換の必要はありません。",
};

}  // namespace

ConversionWindow::ConversionWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("Frmデータ変換");
    setWindowTitle("データ変換");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Twip(7050), Twip(3510));

    imContainer3D1 = MakeControl<QFrame>(this, "imContainer3D1");
    imContainer3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    imContainer3D1->setGeometry(TwipRect(120, 120, 6810, 615));
    Label1 = MakeControl<QLabel>(imContainer3D1, "Label1");
    Label1->setText("データ変換  Access97 →Access2000");
    Label1->setGeometry(TwipRect(240, 150, 6330, 315));
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSize(12);
    Label1->setFont(heading);

    imContainer3D2 = MakeControl<QFrame>(this, "imContainer3D2");
    imContainer3D2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imContainer3D2->setGeometry(TwipRect(120, 855, 6810, 1980));
    Lbl説明 = MakeControl<QLabel>(imContainer3D2, "Lbl説明");
    Lbl説明->setGeometry(TwipRect(120, 105, 6570, 1770));
    Lbl説明->setWordWrap(true);
    Lbl説明->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QStringList lines;
    for (const char* line : Explanation)
        lines << QString::fromUtf8(line);
    Lbl説明->setText(lines.join(QChar('\n')));  // the line break of Qt text

    cmd実行 = MakeControl<QPushButton>(this, "cmd実行");
    cmd実行->setText("実　行");
    cmd実行->setGeometry(TwipRect(3840, 2955, 1455, 435));
    cmd閉じる = MakeControl<QPushButton>(this, "cmd閉じる");
    cmd閉じる->setText("閉じる");
    cmd閉じる->setToolTip("データ変換フォームを閉じます。");
    cmd閉じる->setGeometry(TwipRect(5475, 2955, 1455, 435));

    connect(cmd実行, &QPushButton::clicked, this, [this] { ExecChg97to2000(); });
    connect(cmd閉じる, &QPushButton::clicked, this, [this] { close(); });
}

void ConversionWindow::ExecChg97to2000()
{
    // A run already going on, or a run check that answers false, leaves the window untouched.
    if (running_ || (runCheck_ && !runCheck_()))
        return;
    // No input while the run goes on: a second run or closing the window
    // under the running one must not happen. The notice is repainted only.
    running_ = true;
    cmd実行->setEnabled(false);
    cmd閉じる->setEnabled(false);
    // Shown disabled at once: reading the earlier file may take a while
    // before the first progress text.
    cmd実行->repaint();
    cmd閉じる->repaint();
    const QString before = Lbl説明->text();
    // The leading :: calls the free conversion function; without it this member would call itself.
    const ConversionResult result = ::ExecChg97to2000([this](const QString& text) {
        Lbl説明->setText(text);
        // The run holds the thread until it ends, so the label is painted now instead of on the
        // next event loop pass.
        Lbl説明->repaint();
    });
    if (result.ok())
        Lbl説明->setText(QString());
    else
        Lbl説明->setText(before);  // nothing was changed; the screen stays as it was
    cmd実行->setEnabled(true);
    cmd閉じる->setEnabled(true);
    running_ = false;
    // A failed run or one that wrote nothing leaves other windows' data current, so no signal goes
    // out.
    if (result.ok() && result.wroteAnything())
        emit dataRewritten();
}

void ConversionWindow::closeEvent(QCloseEvent* event)
{
    // The disabled close button can't stop the title bar's close, which arrives here during a run.
    if (running_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

ConversionWindow* OpenFrmデータ変換() { return Instance().data(); }

ConversionWindow* ShowFrmデータ変換(QWidget* owner)
{
    QPointer<ConversionWindow>& w = Instance();
    if (!w) {
        w = new ConversionWindow(owner);
        if (owner) {
            QRect r = w->frameGeometry();
            // Centred on the owner's top-level window only when first created; a later show keeps
            // its place.
            r.moveCenter(owner->window()->frameGeometry().center());
            w->move(r.topLeft());
        }
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
