#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Conversion of the earlier release's Access file ("MarvSData.mdb") into the
// data file: six tables copied field by field, matched on their keys.

struct ConversionStep {
    QString procedure;     // CnvJisyaInfo ...
    QString table;         // same name in both files
    QString progressText;  // shown while the step runs
    QStringList fields;    // copied, in this order
    QStringList keys;      // target row looked up by these (none: the first row)
    QStringList order;     // order in which the earlier rows are read
};
const QList<ConversionStep>& ConversionSteps();

struct ConversionTableCount {
    QString table;
    int read = 0;     // rows of the earlier table
    int added = 0;
    int updated = 0;
    int skipped = 0;  // Null keys and invoices whose number is taken
    int removed = 0;  // rows of replaced invoices that the earlier file lacks
};

struct ConversionResult {
    enum Status { Done, NotFound, OpenFailed, Failed };
    Status status = Failed;
    QString failedTable;  // the step that failed (Failed)
    QString error;        // why (OpenFailed, Failed)
    bool damaged = false; // the earlier file is damaged (OpenFailed, Failed)
    QList<qint64> skippedInvoices;  // numbers stored before for another customer or date
    int replacedInvoices = 0;       // stored invoices of the same number, customer and day, replaced whole
    int nullKeyRows = 0;
    bool counterRaised = false;  // the counter was set above the copied value
    QList<ConversionTableCount> counts;
    bool ok() const { return status == Done; }
    // A run that changed the data file: what the windows show is stale.
    bool wroteAnything() const;
};

using ConversionProgress = std::function<void(const QString& text)>;

class AccessRows;

// Where the earlier tables come from: the Access file, or rows made in code.
class EarlierSource {
public:
    virtual ~EarlierSource() = default;
    virtual bool hasTable(const QString& table) const = 0;
    // False with a text in error when the table can't be read.
    virtual bool readTable(const QString& table, AccessRows* out, QString* error) const = 0;
    // The table's column names; empty with a text in error when they can't
    // be read. By default the table is read for them.
    virtual QStringList columnNames(const QString& table, QString* error) const;
};

// Copies the earlier tables into db in one transaction (see below).
ConversionResult ConvertEarlierTables(const EarlierSource& earlier, QSqlDatabase db,
                                      const ConversionProgress& progress = {});

// Empty when the earlier tables hold the six tables with every column the
// steps copy; else the text that names what is missing (or the damaged
// table). fileName names the earlier file in that text.
QString CheckEarlierSource(const EarlierSource& earlier, const QString& fileName);

class AccessFile;
// CheckEarlierSource over an open Access file.
QString CheckEarlierFile(const AccessFile& earlier);

// CheckEarlierSource, then ConvertEarlierTables: earlier tables that lack a
// copied table or column are refused (OpenFailed) before anything is written.
ConversionResult ConvertEarlierSource(const EarlierSource& earlier, const QString& fileName, QSqlDatabase db,
                                      const ConversionProgress& progress = {});

// Copies the earlier file at earlierPath into db in one transaction; on any
// failure the transaction is rolled back and db is as it was. A file that is
// not the earlier release's (CheckEarlierSource) is refused before anything is
// written, as a file that can't be opened. Calls progress
// with each step's text before the step runs. Shows no message.
ConversionResult ConvertEarlierData(const QString& earlierPath, QSqlDatabase db,
                                    const ConversionProgress& progress = {});

// The run of the conversion window: DataFolder + "MarvSData.mdb" into DataDb,
// then the not-found, failure or completion message.
ConversionResult ExecChg97to2000(const ConversionProgress& progress = {});

// The text of the message for a folder without the earlier file: what was
// looked for, and a file there whose name differs only in letter case.
QString EarlierNotFoundText(const QString& folder);
// The text of the completion message for a successful run.
QString ConversionDoneText(const ConversionResult& result);
// The text of the message for a run that failed or could not open the file.
QString ConversionFailedText(const ConversionResult& result);
