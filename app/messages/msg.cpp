/*
 * Turns a message kind, a detail key and a subject into a message box and shows it. Each kind has
 * a table of rows. Find picks the row whose detail matches and builds the text as before, then the
 * subject when the row uses it, then after. Show hands the result to the current presenter, a
 * replaceable object that defaults to Qt message boxes, and reports Yes only for questions.
 */
#include "app/messages/msg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace {

// A message template. The detail key selects the row, and title and style pass unchanged into the
// MsgBox.
struct Row {
    const char* detail;
    const char* before;  // text before the subject
    const char* after;   // text after the subject
    bool useSubject;
    const char* title;
    MsgStyle style;
};

const Row Rows登録[] = {
    {"確認", "", " を登録します。よろしいですか", true, "登録の確認", MsgQuestion},
    {"完了", "", " を登録しました。", true, "登録完了", MsgInformation},
    {"チェック", "入力必須項目が空白です。", "", false, "入力項目のチェック", MsgInformation},
    // The same notice naming the empty field (S), where the caller knows it.
    {"必須空白", "入力必須項目が空白です。", "を入力してください。", true, "入力項目のチェック", MsgInformation},
};
const Row Rows削除[] = {
    {"確認", "すべてのデータを削除します。よろしいですか", "", false, "削除の確認", MsgQuestionNoDefault},
    {"伝票確認", "伝票 ", " を削除します。よろしいですか", true, "削除の確認", MsgQuestionNoDefault},
    {"伝票確認2", "", " を削除します。よろしいですか", true, "削除の確認", MsgQuestionNoDefault},
    {"指定確認", "指定された ", " を削除します。よろしいですか", true, "削除の確認", MsgQuestionNoDefault},
    {"完了", "データ ", " を削除しました。", true, "削除の完了", MsgInformation},
};
const Row Rows入力[] = {
    {"必須入力なし", "", "指定されていません。確認してください", true, "入力注意", MsgWarning},
    {"数字のみ", "", "には数字以外使用できません", true, "入力注意", MsgWarning},
    {"番号範囲", "", "には 1 から 2,147,483,647 までの数字を入力してください", true, "入力注意", MsgWarning},
};
const Row Rowsその他[] = {
    {"メッセージ", "", "", true, "キーチェック", MsgInformation},
    {"注意", "", "", true, "注意", MsgWarning},
    {"ファイルなし", "", "がありません。確認してください。", true, "キーチェック", MsgInformation},
    {"確認", "", "、よろしいですか", true, "確認", MsgQuestion},
    // The same question where Yes deletes or discards: Enter alone must not.
    {"破棄確認", "", "、よろしいですか", true, "確認", MsgQuestionNoDefault},
};

template <size_t N>
std::optional<MsgBox> Find(const Row (&rows)[N], const QString& detail, const QString& subject)
{
    // The first row with a matching detail wins. An unknown detail gives nothing, so ShowMsg shows
    // no box and returns false. Example: 登録/確認 with subject ヒント gives "ヒント を登録します。よろしいですか".
    for (const Row& r : rows) {
        if (detail != QString::fromUtf8(r.detail))
            continue;
        QString text = QString::fromUtf8(r.before);
        if (r.useSubject)
            text += subject;
        text += QString::fromUtf8(r.after);
        return MsgBox{text, QString::fromUtf8(r.title), r.style};
    }
    return std::nullopt;
}

class BoxPresenter : public MessagePresenter {
public:
    bool present(const MsgBox& box) override
    {
        // Without a QApplication no widget can be made, so the box is skipped and the answer
        // counts as No.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        QMessageBox mb;
        mb.setWindowTitle(box.title);
        // The subject is stored or typed text: never read it as markup.
        mb.setTextFormat(Qt::PlainText);
        mb.setText(box.text);
        switch (box.style) {
        case MsgQuestion:
        case MsgQuestionNoDefault: {
            mb.setIcon(QMessageBox::Question);
            QPushButton* yes = mb.addButton(QMessageBox::Yes);
            QPushButton* no = mb.addButton(QMessageBox::No);
            yes->setText(QStringLiteral("はい(&Y)"));
            no->setText(QStringLiteral("いいえ(&N)"));
            // With MsgQuestionNoDefault the default button is No, so Enter alone declines. Escape
            // always gives No.
            mb.setDefaultButton(box.style == MsgQuestion ? yes : no);
            mb.setEscapeButton(no);
            mb.exec();
            return mb.clickedButton() == yes;
        }
        case MsgWarning:
            mb.setIcon(QMessageBox::Warning);
            break;
        case MsgInformation:
            mb.setIcon(QMessageBox::Information);
            break;
        }
        QPushButton* ok = mb.addButton(QMessageBox::Ok);
        ok->setText(QStringLiteral("OK"));
        mb.setDefaultButton(ok);
        mb.exec();
        // Notices carry no answer, so the caller always sees false.
        return false;
    }
};

std::unique_ptr<MessagePresenter>& Presenter()
{
    // The presenter is created on first use and owned here; SetMessagePresenter replaces it.
    static std::unique_ptr<MessagePresenter> p = std::make_unique<BoxPresenter>();
    return p;
}

bool Show(const std::optional<MsgBox>& box)
{
    if (!box)
        return false;
    const bool yes = CurrentMessagePresenter()->present(*box);
    // A presenter's true counts only for question styles, so a notice never reads as Yes.
    return box->question() && yes;
}

}  // namespace

void SetMessagePresenter(MessagePresenter* presenter)
{
    // Takes ownership of the given presenter. Passing null restores the default message boxes.
    Presenter().reset(presenter ? presenter : new BoxPresenter);
}

MessagePresenter* CurrentMessagePresenter() { return Presenter().get(); }

std::optional<MsgBox> LookupMsg(const QString& kind, const QString& detail, const QString& subject)
{
    // An unknown kind finds nothing, just as an unknown detail does.
    if (kind == QStringLiteral("登録"))
        return Find(Rows登録, detail, subject);
    if (kind == QStringLiteral("削除"))
        return Find(Rows削除, detail, subject);
    if (kind == QStringLiteral("入力"))
        return Find(Rows入力, detail, subject);
    if (kind == QStringLiteral("その他"))
        return Find(Rowsその他, detail, subject);
    return std::nullopt;
}

bool ShowMsg(const QString& kind, const QString& detail, const QString& subject)
{
    return Show(LookupMsg(kind, detail, subject));
}

// These skip the kind lookup and search one table directly.
bool ShowMsg登録(const QString& detail, const QString& subject) { return Show(Find(Rows登録, detail, subject)); }
bool ShowMsg削除(const QString& detail, const QString& subject) { return Show(Find(Rows削除, detail, subject)); }
bool ShowMsg入力(const QString& detail, const QString& subject) { return Show(Find(Rows入力, detail, subject)); }
bool ShowMsgその他(const QString& detail, const QString& subject) { return Show(Find(Rowsその他, detail, subject)); }

QString ListForMessage(const QStringList& items, const QString& separator)
{
    // At most ten items are joined, and the rest is summed up in a count line. Example: 13 items
    // show the first ten, then "ほか 3 件".
    constexpr int Shown = 10;
    QString text = items.mid(0, Shown).join(separator);
    if (items.size() > Shown)
        text += QStringLiteral("\nほか %1 件").arg(items.size() - Shown);
    return text;
}
