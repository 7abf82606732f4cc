#include "postal/postalplugin.h"

#include "postal/postaldialog.h"

#include <QApplication>

void PostalLookupInstance::Prepare()
{
    code_.clear();
    prefecture_.clear();
    city_.clear();
    town_.clear();
}

QVariant PostalLookupInstance::Search()
{
    Prepare();
    const PostalDictionary dictionary(dictionaryFile_.toString());
    QWidget* owner = owner_ ? owner_.data() : QApplication::activeWindow();
    PostalSearchDialog dialog(&dictionary, owner);
    if (dialog.exec() == QDialog::Accepted && dialog.chosen()) {
        const PostalEntry& e = *dialog.chosen();
        // The caller dashes seven digits itself; a five-digit code goes out
        // as shown, so that it reads as the start of a code.
        code_ = e.code.size() == 7 ? e.code : ShownPostalCode(e.code);
        prefecture_ = e.prefecture;
        city_ = e.city;
        town_ = e.town;
    }
    return {};
}
