/*
 * Wires text boxes so that characters DropControls removes never stay in them. A one-line box is
 * rewritten after each user edit with its cursor kept in place. A plain-text box has each removed
 * character cut out where it sits, all in one undo step. An event filter lets Ctrl+Tab move the
 * focus out of a box that keeps Tab as text. Every handler is connected with the box itself as
 * context, so it goes away with the box.
 */
#include "app/ui/textguard.h"

#include "app/datastore/db.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

void GuardText(QLineEdit* box, int maxChars)
{
    // Zero or a negative limit leaves the box's own maximum length as it is.
    if (maxChars > 0)
        box->setMaxLength(maxChars);
    // textEdited fires only for edits by the user, not for setText, so the setText below does not
    // run this handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString plain = DropControls(text);
        // When DropControls leaves the text unchanged, nothing is rewritten and the cursor and
        // undo history stay untouched.
        if (plain == text)
            return;
        // The new cursor is the length of the cleaned text left of the old cursor. Example: with
        // one dropped character at index 2 and the cursor at 3, the left part "ab?" cleans to
        // "ab", so the cursor goes to 2.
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
    // textChanged also fires for programmatic changes and pastes, so text that arrives by any
    // route is checked.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        // A box whose Tab moves the focus takes no Tab from a paste either.
        const int keep = KeepLineBreaks | (box->tabChangesFocus() ? 0 : KeepTab);
        const QString text = box->toPlainText();  // one character per document position
        // Equal sizes are taken to mean that nothing would be dropped, so the common case costs
        // only one pass.
        if (DropControls(text, keep).size() == text.size())
            return;
        // Without the blocker, each removal below would emit textChanged and re-enter this handler
        // in the middle of the edit.
        const QSignalBlocker block(box);
        QTextCursor c(box->document());
        // The removals form one edit block, so one undo restores all of them together.
        c.beginEditBlock();
        // The walk runs from the end, so removing a character never shifts the positions of
        // characters not yet checked.
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            // Each character is tested alone with the same keep flags, so only the characters
            // DropControls would remove are cut out.
            if (DropControls(QString(text[i]), keep).isEmpty()) {
                c.setPosition(int(i));
                c.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
        }
        c.endEditBlock();
    });
}

namespace {
// Event filter installed on a text box. It turns Ctrl+Tab and Ctrl+Shift+Tab into a focus move out
// of the box.
class CtrlTabLeaves : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Every other key, and Tab without Ctrl, passes on to the box unchanged.
        if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) || !(k->modifiers() & Qt::ControlModifier))
            return false;
        auto* box = static_cast<QWidget*>(watched);
        // Backtab, or Tab with Shift, steps backwards through the chain.
        const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
        auto step = [forward](QWidget* w) { return forward ? w->nextInFocusChain() : w->previousInFocusChain(); };
        // The walk stops once it comes back round to the box, so a window with no other focusable
        // widget ends the loop.
        for (QWidget* w = step(box); w && w != box; w = step(w)) {
            // The target must be in the same window, visible, enabled and reachable by Tab, and
            // must not be a child of the box.
            if (w->window() == box->window() && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !box->isAncestorOf(w)) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        // The key is consumed even when no target was found, so Ctrl+Tab never reaches the box as
        // text.
        return true;
    }
};
}  // namespace

void LeaveOnCtrlTab(QPlainTextEdit* box)
{
    // The box is the filter's parent, so the filter is deleted with the box.
    box->installEventFilter(new CtrlTabLeaves(box));
}
