#pragma once

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Text boxes take plain text that fits their field: control characters that
// typing, pasting or the input method bring in are dropped at once (the line
// breaks of a box of several lines stay, and Tab where the box takes it), and
// a box of one line takes at most maxChars characters (0: no limit of ours).
void GuardText(QLineEdit* box, int maxChars = 0);
// An editable combo box: its text box.
void GuardText(QComboBox* box, int maxChars = 0);
void GuardText(QPlainTextEdit* box);

// A box that takes Tab as text lets Ctrl+Tab (Ctrl+Shift+Tab back) move the
// focus on, so the keyboard can always leave it.
void LeaveOnCtrlTab(QPlainTextEdit* box);
