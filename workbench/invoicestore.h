#pragma once
#include "workbench/lines.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// Storing, reading and deleting invoices, the number counter and the history
// list: the data side of the invoice and history pages, without widgets.

// An invoice number is written in digits only and lies in 1 .. 2,147,483,647.
std::optional<qint32> ParseInvoiceNumber(const QString& text);

// The header of an invoice as stored in 請求書ヘッダ.
struct InvoiceHeader {
    qint32 伝票番号 = 0;
    QDate 日付;
    QString 顧客名;
    QString 顧客情報;
    QString 敬称;
    QString 件名;   // empty is stored as Null
    QString メモ;   // empty is stored as Null
    QVariant 税抜計;  // whole yen, or invalid for Null
    QVariant 消費税;
    QVariant 合計;
    QVariant 請求金額;
    QString 税区分;
    bool 税区分Null = false;  // set by a read: the stored tax class was Null
};

// The counter over 自社情報.最大請求書番号. "Get": the next number (1 when none
// is stored). "Set": raises the stored maximum to value. Other field names and
// modes change nothing and give an empty text.
QVariant Proc管理(const QString& fieldName, const QString& mode, const QVariant& value);

// The lines that a store keeps: every line up to the last one that holds
// anything, empty spacer lines between included.
int StoredLineCount(const EntryLines& workLines);
// True when a line shows anything: a name, unit or reading that is not blank,
// a number, or the subtotal or non-taxable flag.
bool LineHoldsAnything(const EntryLine& line);

// Customer and products of an invoice into the masters. An empty value never
// replaces a stored one. Run inside the store's transaction; false on a failing statement.
bool AutoEntry顧客マスタ(const InvoiceHeader& header, QString* error = nullptr);
bool AutoEntry商品(const EntryLines& workLines, QString* error = nullptr);

// What a store does with an invoice already stored under the number.
enum class StoreAs {
    Replacement,  // the invoice was read from the file: it replaces what is stored
    NewInvoice,   // a new invoice: a stored one under the number refuses the store
};

// Stores an invoice in one transaction: masters, units, the replacement of
// what was stored under the number, lines, header and counter. A replaced
// header keeps its 済. Each line keeps its quantity and price as it holds
// them (as shown): the decimals setting rounds only what comes into a line.
// On failure nothing is changed and error names the step that failed.
bool StoreInvoice(const InvoiceHeader& header, const EntryLines& workLines, QString* error = nullptr,
                  StoreAs as = StoreAs::Replacement);

// True when a header or a line is stored under the number.
bool InvoiceNumberStored(qint32 number);
// The refusal of a new invoice whose number is stored.
QString InvoiceNumberTakenText(qint32 number);

// Reads the stored invoice of a number whole: its header and its lines as
// they go into the work rows (a subtotal line without quantity, unit and
// price), before anything is shown. NotStored when no header is stored;
// Failed when the file could not be read or is damaged, error saying why.
// listed: the history listed the number, so a header is stored (a header
// its index misses is damage, never an empty page).
enum class InvoiceRead { Found, NotStored, Failed };
InvoiceRead ReadInvoice(qint32 number, InvoiceHeader* header, EntryLines* lines, QString* error = nullptr,
                        bool listed = false);

// The stored header of a number; false when there is none.
bool ReadInvoiceHeader(qint32 number, InvoiceHeader* header);

// Deletes the stored invoices of the numbers in one transaction, each one
// whole or none: part of an invoice that its indexes miss (the header, or
// lines its figures count) tells a damaged file and deletes nothing.
// stored: the numbers were seen stored (listed, or read onto the page).
bool DeleteInvoices(const QList<qint32>& numbers, QString* error = nullptr, bool stored = false);

// History list criteria: an empty name or an invalid date is no condition.
struct HistoryFilter {
    QString 顧客名;
    QDate 開始;
    QDate 終了;
};
// Fills w履歴リスト from 請求書ヘッダ, newest date first, and gives the number
// of listed rows that have a customer name.
bool ReadHistory(const HistoryFilter& filter, int* count, QString* error = nullptr);
bool ClearHistoryList();
// Numbers of the marked rows of w履歴リスト in list order.
QList<qint32> MarkedHistoryNumbers();
// Deletes the invoices marked in w履歴リスト and then their rows of the list.
// Nothing marked: true and *deleted = 0.
bool DeleteMarkedHistory(int* deleted, QString* error = nullptr);

// Test hook: called before each step of a store with the step's name; a false
// answer makes that step fail. Empty function: no hook.
void SetStoreStepHook(std::function<bool(const QString& step)> hook);
