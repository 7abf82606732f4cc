#pragma once
#include "app/messages/msg.h"
#include "workbench/lines.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>

class QComboBox;
class QDialog;
#include <memory>

// A data folder with fresh template files, set as DataFolder and opened as
// DataDb / WorkDb for the life of the object. Opened, its コードマスタ is empty.
class TempDataStore {
public:
    explicit TempDataStore(bool open = true);
    ~TempDataStore();
    QString folder() const;
    bool ok() const { return ok_; }
    QString error() const { return error_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    bool ok_ = false;
    QString error_;
};

// A program folder whose data folder ("data") holds fresh template files,
// set as DataFolder and opened as DataDb / WorkDb: what a main window loads.
// The store stays open until the test closes it.
class TempProgramFolder {
public:
    TempProgramFolder();
    QString path() const { return dir_.path(); }
    bool ok() const { return ok_; }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    QString error_;
};

// Records every box and answers questions from a script (default: No).
class ScriptedMessages : public MessagePresenter {
public:
    QList<MsgBox> shown;
    QList<bool> answers;
    // Called as each box shows: a test can look at the screen behind it.
    std::function<void(const MsgBox&)> onShow;
    bool present(const MsgBox& box) override
    {
        shown << box;
        if (onShow)
            onShow(box);
        return box.question() && !answers.isEmpty() ? answers.takeFirst() : false;
    }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
};
// Installs a ScriptedMessages as the presenter and returns it (owned by the dispatcher).
ScriptedMessages* ScriptMessages();

// Copies a file of ../shared/fixtures or tests/fixtures into dir; empty when missing.
QString CopyFixture(const QString& source, const QString& dir);
// Overwrites the first place where a name is stored in an Access file
// (UTF-16, as Jet 4 keeps names) with another of the same length: a copy
// with a table or column renamed.
bool RenameInAccessFile(const QString& path, const QString& name, const QString& other);

// Writes bytes over the first page of a table in a database file that no
// connection holds open, as a failing disk would.
bool DamageTableRoot(const QString& path, const QString& table);
// Flips bits of the last byte of the first value in one entry of an index,
// in a database file that no connection holds open, as a failing disk would:
// the entry of key (whole numbers, in the index's order) and rowid then
// reads as another key. The entry is looked for in the index's leaf pages
// by its bytes: payload size, record header (its size, then the serial type
// of each value) and the values, the rowid last. False unless found once.
bool FlipIndexKey(const QString& path, const QString& index, const QList<qint64>& key, qint64 rowid, char bit);

// Acts on the modal dialog once it is shown; closes every dialog after a
// while so that a fault can never leave the test waiting. The act is to close
// the dialog: one left open after it is closed and the test fails. The flag
// turns true once the act has run: a test whose expected answer is also what
// closing the dialog gives checks it.
std::shared_ptr<const bool> WhenDialogShows(std::function<void(QDialog*)> act);

// Picks the entry text of a combo box as the user does in its open list: a
// click on the entry, or the arrows to it and Enter. False when the entry is
// missing, or the list did not close on the pick and leave its window active.
enum class ListPick { Click, Keys };
bool PickFromOpenList(QComboBox* box, const QString& text, ListPick how);

// A row of w明細 as a test writes it; an empty QVariant is Null.
struct WorkLine {
    QVariant 品名, 数量, 単位, 単価, 金額;
    bool 小計 = false;
    bool operator==(const WorkLine&) const = default;
};
// w明細 as the invoice page keeps it: the lines first, then empty rows to 99.
bool WriteWorkLines(const QList<WorkLine>& lines);
// count lines 品物1, 品物2, … of the same quantity (unit 個), price and amount.
QList<WorkLine> FilledWorkLines(int count, int quantity, int price, int amount);

// An invoice line of a name and an amount, a subtotal line when asked.
EntryLine AmountLine(const QString& name, std::optional<qint64> yen, bool subtotal = false);

// Each row the query gives, its cells as text joined by '|', Null as <null>.
QStringList RowTexts(QSqlQuery query);
// Every row of a table in storage order, as RowTexts gives them.
QStringList TableRows(const QSqlDatabase& db, const QString& table);

// Runs every call queued so far (deferred notices and the like): a call
// queued now runs after them. False when it never came round.
bool RunQueuedCalls();

// What is wrong with a list of font families offered to the user: a name
// with the foundry Qt appends ("C059 [urw]"), a family named twice, or one Qt
// knows that is missing. Empty when the list is sound.
QString FontFamilyListFault(const QStringList& listed);

// The offsets (TM, LM in tenths of a millimetre) each invoice paper allows,
// worked out by hand from its figures (the sums are in testsupport.cpp).
struct PaperOffsetLimits {
    int minTop = 0, maxTop = 0, minLeft = 0, maxLeft = 0;
};
PaperOffsetLimits OffsetLimitsOf(const QString& 型番);
