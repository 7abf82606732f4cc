#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class QSqlDatabase;

// The one source of the data file's and the work file's tables: the template
// files and the work file's catalogue rows are both made from it.

enum class FieldKind {
    Text,      // ordinary text, at most 255 characters
    Memo,      // long text (information blocks, hint texts)
    Long,      // 32-bit integer
    Integer,   // 16-bit integer
    Byte,
    Counter,   // numbered by the table itself
    Boolean,   // 0 / 1
    Date,      // "yyyy-mm-dd" (" hh:mm:ss" only with a time of day)
    Currency,  // whole yen
    Number,    // fractions (quantities, prices, lengths)
};

struct FieldDef {
    QString name;
    FieldKind kind;
    int length = 0;  // characters, for Text
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    QStringList constraints;  // extra table constraints (unique keys and the like)
    const FieldDef* field(const QString& name) const;
};

const std::vector<TableDef>& DataFileTables();

// Indexes of the data file, for the look-ups by invoice number and the history.
struct IndexDef {
    QString name;
    QString table;
    QStringList columns;
};
const std::vector<IndexDef>& DataFileIndexes();
// Creates the data file's indexes that are missing, where their table and
// columns exist (older files may lack a column).
bool CreateMissingIndexes(const QSqlDatabase& db, QString* error = nullptr);
const std::vector<TableDef>& WorkFileTables();
// The tables that make a file this program's data file or work file. The data
// file may lack only 印刷フォーム, which the upgrade creates; the program
// creates no other table, so a file without the rest is not one of its files.
QStringList DataFileIdentityTables();
QStringList WorkFileIdentityTables();
const TableDef* FindTable(const std::vector<TableDef>& tables, const QString& name);
// Characters a text field of the data file holds; 0 for a long text (Memo)
// and for anything that is not a text field.
int TextFieldLength(const QString& table, const QString& field);

// SQLite column type of a kind.
QString SqlTypeName(FieldKind kind);
// The catalogue's type name ("dbText", "dbDouble", ...).
QString CatalogueTypeName(FieldKind kind);
// The column type the upgrade creates for a catalogue type name (compared
// exactly); empty for a name that no kind carries.
QString ColumnTypeForCatalogueName(const QString& typeName);
// "create table" statement of a table, optionally in an attached schema.
QString CreateTableSql(const TableDef& table, const QString& schema = {});

// The code lists of コードマスタ: 30 slots "01" .. "30" per kind; a slot whose
// sname is Null is free, and only a free slot takes a name typed elsewhere.
inline constexpr int CodeListSlots = 30;
const QStringList& CodeListKinds();
// Adds, free, every slot of each kind that the table lacks; the rows it has
// stay as they are. Runs inside the caller's transaction.
bool AddMissingCodeSlots(const QSqlDatabase& db, QString* error = nullptr);
// How many slots the table lacks; -1 when it can't be read (error says why).
int MissingCodeSlotCount(const QSqlDatabase& db, QString* error = nullptr);

// Writes a new template file. Refuses (returns false) when the file exists.
bool CreateDataFile(const QString& path, QString* error = nullptr);
bool CreateWorkFile(const QString& path, QString* error = nullptr);
// Both files in a folder, each only where it is missing.
bool CreateMissingDataFiles(const QString& folder, QString* error = nullptr);

// First hint texts shipped with the work file: (form, control, title, text).
struct FirstHint {
    QString formName, ctlName, formTitle, contents;
};
const std::vector<FirstHint>& FirstHintTexts();
