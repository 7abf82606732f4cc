/*
 * Reads, replaces and deletes the hint texts kept in the VexHint table of the work database, keyed
 * by form name and control name. It also holds the three hand-over strings that a help button sets
 * before the hint window opens. Writes refuse an incomplete key before touching the database, and
 * a replace runs a delete and then an insert inside one transaction.
 */
#include "app/hint/hintstore.h"

#include "app/datastore/db.h"

#include <QSqlError>

QString HintFormName;
QString HintCtlName;
QString HintFormTitle;

namespace {
// Both parts of the key must be non-empty. Otherwise error, when given, gets a fixed notice and no
// statement runs.
bool KeyComplete(const QString& formName, const QString& ctlName, QString* error)
{
    if (!formName.isEmpty() && !ctlName.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("ヒントの画面名かボタン名がありません。");
    return false;
}
}  // namespace

std::optional<QString> ReadHint(const QString& formName, const QString& ctlName)
{
    if (formName.isEmpty() || ctlName.isEmpty())
        return std::nullopt;
    const QVariant v = SqlScalar(WorkDb(), QStringLiteral("select Contents from VexHint where FormName = ? and CtlName = ?"),
                                 {formName, ctlName});
    // An invalid value (no row) and a Null Contents both read as no hint.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

bool EntryHint(const QString& formName, const QString& ctlName, const QString& formTitle, const QString& contents,
               QString* error)
{
    if (!KeyComplete(formName, ctlName, error))
        return false;
    QSqlDatabase db = WorkDb();
    SqlTransaction tx(db);
    if (!tx.active()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Deleting first leaves the key with exactly one row. A failure here or in the insert returns
    // before commit is reached.
    if (!SqlExec(db, QStringLiteral("delete from VexHint where FormName = ? and CtlName = ?"), {formName, ctlName},
                 error))
        return false;
    if (!SqlExec(db, QStringLiteral("insert into VexHint (FormName, CtlName, FormTitle, Contents) values (?, ?, ?, ?)"),
                 {formName, ctlName, formTitle, DropControls(contents, KeepLineBreaks | KeepTab)}, error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

bool DeleteHint(const QString& formName, const QString& ctlName, QString* error)
{
    if (!KeyComplete(formName, ctlName, error))
        return false;
    return SqlExec(WorkDb(), QStringLiteral("delete from VexHint where FormName = ? and CtlName = ?"),
                   {formName, ctlName}, error);
}
