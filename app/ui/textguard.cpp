#include "app/ui/textguard.h"

#include "app/datastore/db.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

void GuardText(QLineEdit* box, int maxChars)
{
    if (maxChars > 0)
        box->setMaxLength(maxChars);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString plain = DropControls(text);
        if (plain == text)
            return;
        const int cursor = int(DropControls(text.left(box->cursorPosition())).size());
        box->setText(plain);
        // Still an edit of the user's (setText clears the flag).
        box->setModified(true);
        box->setCursorPosition(cursor);
    });
}

void GuardText(QComboBox* box, int maxChars)
{
    if (QLineEdit* edit = box->lineEdit())
        GuardText(edit, maxChars);
}

void GuardText(QPlainTextEdit* box)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        // A box whose Tab moves the focus takes no Tab from a paste either.
        const int keep = KeepLineBreaks | (box->tabChangesFocus() ? 0 : KeepTab);
        const QString text = box->toPlainText();  // one character per document position
        if (DropControls(text, keep).size() == text.size())
            return;
        const QSignalBlocker block(box);
        QTextCursor c(box->document());
        c.beginEditBlock();
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (DropControls(QString(text[i]), keep).isEmpty()) {
                c.setPosition(int(i));
                c.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
        }
        c.endEditBlock();
    });
}
