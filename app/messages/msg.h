#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Message box styles, with the platform's numeric values.
enum MsgStyle : int {
    MsgQuestion = 36,           // Yes / No, Yes default
    MsgQuestionNoDefault = 292, // Yes / No, No default
    MsgInformation = 64,        // OK
    MsgWarning = 48,            // OK
};

struct MsgBox {
    QString text;
    QString title;
    MsgStyle style;
    bool question() const { return style == MsgQuestion || style == MsgQuestionNoDefault; }
};

// The row of the fixed message table for (kind, detail), with its text built
// from subject; nothing when the table has no such row.
std::optional<MsgBox> LookupMsg(const QString& kind, const QString& detail, const QString& subject);

// Shows a message box and returns true only when a question was answered Yes.
// Tests replace it so nothing blocks.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual bool present(const MsgBox& box) = 0;
};
// Takes ownership; nullptr restores the standard presenter.
void SetMessagePresenter(MessagePresenter* presenter);
MessagePresenter* CurrentMessagePresenter();

bool ShowMsg(const QString& kind, const QString& detail, const QString& subject);
bool ShowMsg登録(const QString& detail, const QString& subject);
bool ShowMsg削除(const QString& detail, const QString& subject);
bool ShowMsg入力(const QString& detail, const QString& subject);
bool ShowMsgその他(const QString& detail, const QString& subject);

// A list for a message: its first ten items joined by separator, then
// "ほか N 件" on a line of its own when there are more, so that a box never
// grows past the screen.
QString ListForMessage(const QStringList& items, const QString& separator = QStringLiteral("\n"));
