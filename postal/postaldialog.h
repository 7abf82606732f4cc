#pragma once
#include "postal/postaldictionary.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The modal postal-code search: the user types a code (with or without dash,
// or its leading digits) or address words, and chooses one of the entries.
// Enter in the search box searches; Esc or the close button ends without a
// choice.
class PostalSearchDialog : public QDialog {
    Q_OBJECT
public:
    // dictionary may be closed: the dialog then says so and finds nothing.
    PostalSearchDialog(const PostalDictionary* dictionary, QWidget* parent = nullptr);

    // Runs the search for text and lists what it found.
    void search(const QString& text);
    // Takes the entry of a listed row as the result and closes the dialog.
    bool choose(int row);
    const std::optional<PostalEntry>& chosen() const { return chosen_; }

private:
    const PostalDictionary* dictionary_;
    QList<PostalEntry> found_;
    std::optional<PostalEntry> chosen_;
    QLineEdit* txt検索;
    QPushButton* cmd検索;
    QTableWidget* Grid結果;
    QLabel* lbl件数;
    QPushButton* cmd選択;
    QPushButton* cmd閉じる;
};
