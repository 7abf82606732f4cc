#pragma once
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

// The hint window "Hint": one free text per (form, help button), kept in VexHint.
class HintWindow : public QWidget {
    Q_OBJECT
public:
    explicit HintWindow(QWidget* parent = nullptr);

    // Takes the key from the hand-over values and reads its text, read-only.
    void Load();
    bool editable() const { return !txtContents->isReadOnly(); }
    // The box holds text that differs from the hint as read or last stored.
    bool hasUnsavedText() const { return txtContents->toPlainText() != shownText_; }

    QFrame* ImFrame3D1;
    QFrame* ImFrame3D6;
    QPushButton* cmd編集;
    QPushButton* cmd登録;
    QPushButton* cmd削除;
    QPushButton* cmdクリア;
    QPushButton* cmd閉じる;
    QFrame* ImFrame3D2;
    QLabel* lblFormTitle;
    QLabel* lblFormName;
    QLabel* lblCtlName;
    QPlainTextEdit* txtContents;

    void ReadHint();
    bool EntryHint();
    bool Deleteヒント();

private:
    void setEditable(bool on);
    void onRegister();
    void onDelete();

    QString shownText_;
};
using Hint = HintWindow;

// The click of a help button: hands over the form's name, the button's name and
// the form's caption, then shows the hint window. When it is open already it
// comes to the front showing this button's hint.
void ShowHint(QWidget* form, const QString& ctlName);
