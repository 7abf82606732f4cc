/*
 * Builds and drives the hint window: a row of buttons, three locked labels showing the key and the
 * caption, and a text box. Load copies the hand-over values into the labels, reads the stored text
 * and records it in shownText_, which hasUnsavedText compares against. A successful store or
 * delete resets that baseline. ShowHint is the entry point: it fills the hand-over values, then
 * either reloads an open window for a new key or creates one through ShowWindow.
 */
#include "app/hint/hintwindow.h"

#include "app/hint/hintstore.h"
#include "app/messages/msg.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/inputs.h"
#include "app/ui/textguard.h"
#include "app/ui/windows.h"

namespace {
// Both colours are BGR values for BgrColor. EditColour marks the edit button while the box is
// writable, and LockedColour marks it otherwise and fills the labels.
constexpr quint32 LockedColour = 0xCDD1D1;
constexpr quint32 EditColour = 0x8080FF;

QString BackColour(quint32 bgr) { return QStringLiteral("background-color: %1;").arg(BgrColor(bgr).name()); }
}  // namespace

// A tool window: a title bar without close box, kept out of the task bar.
HintWindow::HintWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("Hint");
    setWindowTitle(QStringLiteral("ヒント        "));
    setFixedSize(TwipRect(0, 0, 10260, 7320).size());

    ImFrame3D1 = MakeControl<QFrame>(this, "ImFrame3D1");
    ImFrame3D1->setGeometry(TwipRect(0, 0, 10260, 7320));
    ImFrame3D6 = MakeControl<QFrame>(ImFrame3D1, "ImFrame3D6");
    ImFrame3D6->setGeometry(TwipRect(120, 120, 5040, 735));
    ImFrame3D6->setFrameShape(QFrame::StyledPanel);
    // Each entry pairs the member to fill with its object name and caption. The loop lays the five
    // buttons 990 twips apart, the first at 75.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> buttons[] = {
        {&cmd編集, {"cmd編集", "編集"}},   {&cmd登録, {"cmd登録", "登録"}},     {&cmd削除, {"cmd削除", "削除"}},
        {&cmdクリア, {"cmdクリア", "クリア"}}, {&cmd閉じる, {"cmd閉じる", "閉じる"}},
    };
    int i = 0;
    for (const auto& [slot, names] : buttons) {
        *slot = MakeControl<QPushButton>(ImFrame3D6, QString::fromUtf8(names.first));
        (*slot)->setText(QString::fromUtf8(names.second));
        (*slot)->setGeometry(TwipRect(75 + i * 990, 90, 900, 555));
        ++i;
    }
    ImFrame3D2 = MakeControl<QFrame>(ImFrame3D1, "ImFrame3D2");
    ImFrame3D2->setGeometry(TwipRect(5280, 120, 4860, 735));
    ImFrame3D2->setFrameShape(QFrame::StyledPanel);
    QFont labelFont(QStringLiteral("ＭＳ Ｐゴシック"));
    labelFont.setPointSizeF(11.25);
    lblFormTitle = MakeControl<QLabel>(ImFrame3D2, "lblFormTitle");
    lblFormTitle->setGeometry(TwipRect(60, 45, 4740, 315));
    lblFormTitle->setAlignment(Qt::AlignCenter);
    lblFormName = MakeControl<QLabel>(ImFrame3D2, "lblFormName");
    lblFormName->setGeometry(TwipRect(60, 390, 2340, 300));
    lblCtlName = MakeControl<QLabel>(ImFrame3D2, "lblCtlName");
    lblCtlName->setGeometry(TwipRect(2460, 390, 2340, 300));
    for (QLabel* l : {lblFormTitle, lblFormName, lblCtlName}) {
        l->setFont(labelFont);
        l->setAutoFillBackground(true);
        l->setStyleSheet(BackColour(LockedColour));
    }
    txtContents = MakeControl<QPlainTextEdit>(ImFrame3D1, "txtContents");
    txtContents->setGeometry(TwipRect(120, 960, 10020, 6240));
    txtContents->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(BackColour(0xC7FEF5)));
    // This placeholder stays when a key has no stored hint. Load records it as the shown text, so
    // it counts as unsaved only once it is changed.
    txtContents->setPlainText(QStringLiteral("Contents"));
    // The hint text takes Tab (and no other control character); Ctrl+Tab
    // leaves it for the buttons.
    GuardText(txtContents);
    LeaveOnCtrlTab(txtContents);
    setEditable(false);

    // The button toggles rather than only unlocking, so a second press locks the box again. Focus
    // goes to the box either way.
    connect(cmd編集, &QPushButton::clicked, this, [this] {
        setEditable(!editable());
        txtContents->setFocus();
    });
    connect(cmd登録, &QPushButton::clicked, this, &HintWindow::onRegister);
    connect(cmd削除, &QPushButton::clicked, this, &HintWindow::onDelete);
    connect(cmdクリア, &QPushButton::clicked, this, [this] { txtContents->clear(); });
    // The window closes by its object name, the same name ShowHint looks it up by.
    connect(cmd閉じる, &QPushButton::clicked, this, [this] { UnloadWindow(objectName()); });
}

void HintWindow::setEditable(bool on)
{
    txtContents->setReadOnly(!on);
    cmd編集->setStyleSheet(BackColour(on ? EditColour : LockedColour));
}

void HintWindow::Load()
{
    lblFormName->setText(HintFormName);
    lblFormTitle->setText(HintFormTitle);
    lblCtlName->setText(HintCtlName);
    // The box is reset before reading, so a key without a stored hint does not keep the previous
    // key's text.
    txtContents->setPlainText(QStringLiteral("Contents"));
    setEditable(false);
    ReadHint();
    // This is the baseline that hasUnsavedText compares against: the text as read, or the
    // placeholder.
    shownText_ = txtContents->toPlainText();
    txtContents->setFocus();
}

void HintWindow::ReadHint()
{
    // The key comes from the labels Load filled, so reads, stores and deletes all use the key on
    // screen.
    if (const auto text = ::ReadHint(lblFormName->text(), lblCtlName->text()))
        txtContents->setPlainText(*text);
}

bool HintWindow::EntryHint()
{
    QString error;
    if (::EntryHint(lblFormName->text(), lblCtlName->text(), lblFormTitle->text(), txtContents->toPlainText(), &error)) {
        // Only a successful store moves the baseline; after a failure the typed text still counts
        // as unsaved.
        shownText_ = txtContents->toPlainText();
        return true;
    }
    ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), QStringLiteral("ヒントを登録できませんでした。\n") + error);
    return false;
}

bool HintWindow::Deleteヒント()
{
    QString error;
    if (!::DeleteHint(lblFormName->text(), lblCtlName->text(), &error)) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), QStringLiteral("ヒントを削除できませんでした。\n") + error);
        return false;
    }
    txtContents->clear();
    // After a delete the empty box becomes the baseline, so it reads as saved.
    shownText_.clear();
    return true;
}

void HintWindow::onRegister()
{
    // The text as the user sees it, what the input method composes included.
    if (!CommitEntries(this))
        return;
    // Answering No in the confirmation ends here without storing anything.
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("ヒント")))
        return;
    if (EntryHint())
        ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QStringLiteral("ヒント"));
}

void HintWindow::onDelete()
{
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("確認"), QStringLiteral("ヒント")))
        return;
    if (Deleteヒント())
        ShowMsg(QStringLiteral("削除"), QStringLiteral("完了"), QStringLiteral("ヒント"));
}

void ShowHint(QWidget* form, const QString& ctlName)
{
    // A null form hands over empty names, and hintstore refuses every store and delete for such a
    // key.
    HintFormName = form ? form->objectName() : QString();
    HintCtlName = ctlName;
    HintFormTitle = form ? form->windowTitle() : QString();
    // An open window is reused. Its labels tell whether this click is for another key; for the
    // same key the box keeps whatever it holds.
    if (auto* open = qobject_cast<HintWindow*>(LoadedWindow(QStringLiteral("Hint")))) {
        // Another button's hint: show that one, not the hint opened first;
        // text the user typed and did not store goes only when they agree.
        if ((open->lblFormName->text() != HintFormName || open->lblCtlName->text() != HintCtlName) &&
            (!open->hasUnsavedText() ||
             ShowMsg(QStringLiteral("その他"), QStringLiteral("破棄確認"),
                     QStringLiteral("登録していないヒントの入力を破棄して、ほかのヒントを表示します"))))
            open->Load();
        BringToFront(open);
        return;
    }
    // The new window is filled by Load inside the factory, from the values handed over just above.
    ShowWindow(QStringLiteral("Hint"), [] {
        auto* w = new HintWindow;
        w->Load();
        return w;
    });
}
