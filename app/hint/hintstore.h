#pragma once
#include <QString>
#include <optional>

// What a help button hands to the hint window: the form's name, the button's
// name and the form's caption at the moment of the click.
extern QString HintFormName;
extern QString HintCtlName;
extern QString HintFormTitle;

// The stored text of a hint; nothing when the key has no row, its text is Null
// or the key is incomplete.
std::optional<QString> ReadHint(const QString& formName, const QString& ctlName);
// Replaces the hint of the key by one row, in one transaction. False (error
// says why) when nothing was stored, an incomplete key included.
bool EntryHint(const QString& formName, const QString& ctlName, const QString& formTitle, const QString& contents,
               QString* error = nullptr);
// Deletes the hint of the key. False when the statement failed or the key is incomplete.
bool DeleteHint(const QString& formName, const QString& ctlName, QString* error = nullptr);
