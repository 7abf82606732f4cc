#pragma once
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

// The notice over a master list while it is read, imported or registered.
// The commands are off meanwhile; the notice is painted, no input is taken.
class BusyNotice {
public:
    BusyNotice(QFrame* panel, QLabel* label, const QString& text, QWidget* commands)
        : panel_(panel), commands_(commands)
    {
        label->setText(text);
        panel_->show();
        panel_->raise();
        if (commands_)
            commands_->setEnabled(false);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyNotice()
    {
        panel_->hide();
        if (commands_)
            commands_->setEnabled(true);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    BusyNotice(const BusyNotice&) = delete;
    BusyNotice& operator=(const BusyNotice&) = delete;

private:
    QFrame* panel_;
    QWidget* commands_;
};

// The two notice texts (four half-width middle dots).
inline const QString Notice読込 = QStringLiteral("読込中です････");
inline const QString Notice登録 = QStringLiteral("登録中です････");

// A text box's text as stored: an empty box is the empty text, not Null.
inline QString BoxText(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Customer blocks are stored with CR LF between lines; the text boxes use LF.
inline QString BlockForBox(QString stored) { return stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
inline QString BlockFromBox(QString shown)
{
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}
