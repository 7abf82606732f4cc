// Times the invoice store, read, step and history at 100,000 stored invoices
// and compares each with the same statements run on the SQLite C API alone.
//   bench_invoices [--folder DIR] [--runs N] [--invoices N]
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"
#include "workbench/historylistmodel.h"
#include "workbench/invoicestore.h"
#include "workbench/linestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sqlite3.h>

namespace {

// Sizes of the customer and product tables that Populate writes.
constexpr int Customers = 5000;
constexpr int Products = 2000;
// Products an older release stored under names longer than a line holds.
constexpr int LongProducts = 200;

// Zero-padded to five digits: CustomerName(42) is 顧客00042.
QString CustomerName(int i) { return QStringLiteral("顧客%1").arg(i, 5, 10, QChar('0')); }
QString ProductName(int i) { return QStringLiteral("商品%1").arg(i, 5, 10, QChar('0')); }
// Eight unit names in turn: UnitName(13) is 単位5.
QString UnitName(int i) { return QStringLiteral("単位%1").arg(i % 8); }

// Digits as full-width (double-byte) characters.
QString WideNumber(int i)
{
    // Five ASCII digits, then each is moved into the full-width range from 0xFF10, so '3' becomes
    // U+FF13.
    QString s = QStringLiteral("%1").arg(i, 5, 10, QChar('0'));
    for (QChar& c : s)
        c = QChar(c.unicode() - '0' + 0xFF10);
    return s;
}

// 52 or 51 bytes. Every fourth starts with a Latin letter, so that its 40th
// byte is the first half of a character and its cut keeps 39 bytes.
QString LongProductName(int i)
{
    // Only i % 4 == 3 gets the leading one-byte "A"; the rest of the name is made of double-byte
    // characters.
    return (i % 4 == 3 ? QStringLiteral("A") : QString()) + QStringLiteral("長期保守用交換部品一式型番") + WideNumber(i) +
           QStringLiteral("規格品（旧品名）");
}

// A name cut to what a line holds. The bench's names hold ASCII (one CP932
// byte) and double-byte characters only, so no encoder is needed.
QString BenchCut(const QString& name)
{
    // Counts one byte for each character below 0x80 and two for every other, stopping before the
    // character that would pass ProductNameBytes. With a limit of 5, for example, "Aあい" counts 1,
    // 3, 5 and keeps all three, while "あいう" counts 2, 4, 6 and keeps two.
    int bytes = 0, n = 0;
    for (; n < name.size(); ++n) {
        bytes += name.at(n).unicode() < 0x80 ? 1 : 2;
        if (bytes > ProductNameBytes)
            break;
    }
    return name.left(n);
}

// The line of index i of the stored 99-line invoice: every fifth holds a
// long-named product's cut; the others a product of a name that fits.
bool LineOfLongProduct(int i) { return i % 5 == 2; }
// Of the long-named products whose cut a line holds, every third has a
// product of its cut name beside it: a line of that name writes neither.
bool CutNameStoredToo(int j) { return j % 3 == 0; }

// A thin statement wrapper for the C API side.
struct Stmt {
    // Owned statement; the destructor finalizes it.
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql)
    {
        // A statement that fails to prepare ends the bench with status 2.
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare: %s\n  %s\n", sqlite3_errmsg(db), sql);
            std::exit(2);
        }
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& text(int i, const QByteArray& v)
    {
        // SQLITE_TRANSIENT copies the bytes, so the temporary QByteArray of the QString overload
        // may go away at once.
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& text(int i, const QString& v) { return text(i, v.toUtf8()); }
    Stmt& integer(int i, qint64 v)
    {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    Stmt& real(int i, double v)
    {
        sqlite3_bind_double(s, i, v);
        return *this;
    }
    Stmt& null(int i)
    {
        sqlite3_bind_null(s, i);
        return *this;
    }
    // True while a row is available. A finished or failed step returns false.
    bool step() { return sqlite3_step(s) == SQLITE_ROW; }
    // Steps until no row is returned, then resets the statement and clears its bindings. Any
    // position not bound again before the next run is therefore null.
    void run()
    {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    void reset()
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Any failed statement ends the bench with status 2 and prints SQLite's message.
void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "exec: %s\n  %s\n", err, sql);
        std::exit(2);
    }
}

// The day index counts from the code's first day; the result is written as yyyy-MM-dd.
QString DateOf(int dayIndex) { return QDate(2015, 1, 1).addDays(dayIndex).toString(Qt::ISODate); }

// The data file: customers, products, unit slots and the stored invoices.
void Populate(const QString& path, int invoices)
{
    sqlite3* db = nullptr;
    // The whole population is one transaction with synchronous off, so rows are not synced one at
    // a time.
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    Exec(db, "pragma synchronous = off");
    Exec(db, "begin");
    // A fixed seed draws the same invoices on every run with the same count.
    QRandomGenerator rng(20240501);
    {
        Stmt c(db, "insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values (?, ?, ?, '様', '外税')");
        for (int i = 0; i < Customers; ++i)
            c.text(1, CustomerName(i)).text(2, QStringLiteral("〒100-0001\n東京都千代田区%1").arg(i)).text(3, QStringLiteral("こきゃく%1").arg(i)).run();
        Stmt p(db, "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values (?, ?, ?, 0, ?)");
        for (int i = 0; i < Products; ++i)
            p.text(1, ProductName(i)).text(2, UnitName(i)).real(3, 100 + i).text(4, QStringLiteral("しょうひん%1").arg(i)).run();
        // Every long product is stored. When j is a long-product line index whose cut is stored
        // too, a row under the cut name follows it at price 4000 + j. For example, j = 12 gives 12
        // % 5 == 2 and 12 % 3 == 0, so its cut row is added; j = 2 gets none.
        for (int j = 0; j < LongProducts; ++j) {
            p.text(1, LongProductName(j)).text(2, UnitName(j)).real(3, 5000 + j).text(4, QStringLiteral("ちょうきほしゅ%1").arg(j)).run();
            if (LineOfLongProduct(j) && CutNameStoredToo(j))
                p.text(1, BenchCut(LongProductName(j))).text(2, UnitName(j)).real(3, 4000 + j)
                    .text(4, QStringLiteral("ちょうきほしゅ%1").arg(j)).run();
        }
        // Thirty unit code slots, codes "1" to "30". The first eight name the units and the rest
        // hold null.
        Stmt u(db, "insert into コードマスタ (kcode, code, sname) values ('単位', ?, ?)");
        for (int i = 0; i < 30; ++i) {
            u.text(1, QString::number(i + 1));
            if (i < 8)
                u.text(2, UnitName(i));
            else
                u.null(2);
            u.run();
        }
        Stmt h(db, "insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 顧客情報, 敬称, 件名, 税抜計, 消費税, 合計, 請求金額, 税区分) "
                   "values (?, ?, ?, '住所', '様', ?, ?, ?, ?, ?, '外税')");
        Stmt l(db, "insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 数量, 単位, 単価, 金額, 非課税, ふりがな, 小計) "
                   "values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0)");
        // Days from the first to the last day inclusive; DateOf(rng.bounded(days)) stays inside
        // that span.
        const int days = QDate(2015, 1, 1).daysTo(QDate(2024, 12, 31)) + 1;
        for (int n = 1; n <= invoices; ++n) {
            const QByteArray customer = CustomerName(rng.bounded(Customers)).toUtf8();
            // Every tenth one with a time of day, as converted invoices may carry.
            QByteArray date = DateOf(rng.bounded(days)).toUtf8();
            // The hour is 8 + (n/10) % 10: n = 10 gives 09:30:00 and n = 100 gives 08:30:00.
            if (n % 10 == 0)
                date += QStringLiteral(" %1:30:00").arg(8 + (n / 10) % 10, 2, 10, QChar('0')).toUtf8();
            // One to twenty lines. Each line's price is 100 + the product index, matching what the
            // product table holds.
            const int lines = 1 + rng.bounded(20);
            qint64 total = 0;
            for (int i = 0; i < lines; ++i) {
                const int prod = rng.bounded(Products);
                const int qty = 1 + rng.bounded(10);
                total += qint64(qty) * (100 + prod);
                l.integer(1, n).integer(2, i).text(3, customer).text(4, date).text(5, ProductName(prod)).real(6, qty)
                    .text(7, UnitName(prod)).real(8, 100 + prod).integer(9, qint64(qty) * (100 + prod))
                    .text(10, QStringLiteral("しょうひん%1").arg(prod)).run();
            }
            // The header goes in after its lines, with tax as the integer tenth of the total.
            h.integer(1, n).text(2, date).text(3, customer).text(4, QStringLiteral("件名%1").arg(n)).integer(5, total)
                .integer(6, total / 10).integer(7, total + total / 10).integer(8, total + total / 10).run();
        }
        Stmt c2(db, "update 自社情報 set 最大請求書番号 = ?");
        c2.integer(1, invoices).run();
        // If the company row does not exist yet, the update changes nothing and the counter row is
        // inserted instead.
        if (sqlite3_changes(db) == 0) {
            Stmt c3(db, "insert into 自社情報 (最大請求書番号) values (?)");
            c3.integer(1, invoices).run();
        }
    }
    Exec(db, "commit");
    // analyze records table statistics for the query planner before timing starts.
    Exec(db, "analyze");
    sqlite3_close(db);
}

// ---- the floor: the statements of each operation on the C API ------------

// The statements of each operation, in the program's order and with its SQL
// text, run on the C API: what the operation can't do without.
struct Floor {
    // Its own connections, apart from the program's, opened on the same data and work files.
    sqlite3* data = nullptr;
    sqlite3* work = nullptr;
    // Whether the header table has a 済 column. It decides the shape of the header insert.
    bool headerHas済 = false;

    void open(const QString& dataPath, const QString& workPath)
    {
        sqlite3_open_v2(QFile::encodeName(dataPath).constData(), &data, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(QFile::encodeName(workPath).constData(), &work, SQLITE_OPEN_READWRITE, nullptr);
        // The settings OpenDataStore gives the work file.
        Exec(work, "pragma main.journal_mode = wal");
        Exec(work, "pragma main.synchronous = normal");
        // The data file is attached under the name data, so history can read data.請求書ヘッダ from the
        // work connection.
        Stmt a(work, "attach database ? as data");
        a.text(1, QFile::encodeName(dataPath)).run();
        // The header's columns, once per connection as the store asks them.
        Stmt cols(data, "pragma table_info(\"請求書ヘッダ\")");
        // Column 1 of table_info is the column name.
        while (cols.step())
            headerHas済 = headerHas済 || QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(cols.s, 1))) == "済";
    }
    void close()
    {
        sqlite3_close(data);
        sqlite3_close(work);
    }

    // SqlTransaction's begin: immediate unless the connection has files attached.
    static void Begin(sqlite3* db) { Exec(db, sqlite3_db_name(db, 2) ? "begin" : "begin immediate"); }

    // StoreInvoice of a new invoice.
    void store(const InvoiceHeader& h, const EntryLines& lines)
    {
        // The work file has data attached and the data connection has none, so this transaction
        // begins immediate.
        Begin(data);
        {
            // A new invoice must use an unused number in both tables. A taken number ends the
            // bench with status 3.
            Stmt taken(data, "select exists (select 1 from 請求書ヘッダ where 伝票番号 = ?) "
                             "or exists (select 1 from 請求書 where 伝票番号 = ?)");
            taken.integer(1, h.伝票番号).integer(2, h.伝票番号);
            if (taken.step() && sqlite3_column_int(taken.s, 0) != 0)
                std::exit(3);
        }
        {
            // nullif(?, '') with coalesce keeps the stored value wherever the invoice's field is
            // empty.
            Stmt find(data, "select rowid from 顧客マスタ where 顧客名 = ? order by rowid limit 1");
            find.text(1, h.顧客名);
            if (find.step()) {
                const qint64 rowid = sqlite3_column_int64(find.s, 0);
                find.reset();
                Stmt up(data, "update 顧客マスタ set 顧客名 = ?, 顧客情報 = coalesce(nullif(?, ''), 顧客情報), "
                              "敬称 = coalesce(nullif(?, ''), 敬称), 税区分 = coalesce(nullif(?, ''), 税区分) where rowid = ?");
                up.text(1, h.顧客名).text(2, h.顧客情報).text(3, h.敬称).text(4, h.税区分).integer(5, rowid).run();
            }
        }
        {
            Stmt find(data, "select rowid from 商品マスタ where 品名 = ? order by rowid limit 1");
            Stmt longer(data, "select rowid, 品名 from 商品マスタ where length(品名) > ? order by rowid");
            Stmt add(data, "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values (?, ?, ?, ?, ?)");
            Stmt up(data, "update 商品マスタ set 品名 = ?, 単位 = coalesce(nullif(?, ''), 単位), 単価 = coalesce(?, 単価), "
                          "非課税 = ?, ふりがな = coalesce(nullif(?, ''), ふりがな) where rowid = ?");
            // The long names, read once: each by its cut (the bench's own cut;
            // no name here differs from another in case only).
            QHash<QString, QList<std::pair<qint64, QString>>> cuts;
            // length counts characters, and no character here takes more than two bytes. A name of
            // at most ProductNameBytes/2 characters therefore fits and needs no cut; only longer
            // names are read.
            longer.integer(1, ProductNameBytes / 2);
            while (longer.step()) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(longer.s, 1)));
                const QString cut = BenchCut(name);
                // Only names that the cut actually shortens are listed under their cut.
                if (cut != name)
                    cuts[cut].append({sqlite3_column_int64(longer.s, 0), name});
            }
            longer.reset();
            for (const EntryLine& l : lines) {
                // Lines without a name, subtotal lines and lines with neither quantity nor price
                // leave the products alone.
                if (!l.品名 || l.小計 || (!l.数量 && !l.単価))
                    continue;
                const QString name = l.品名->trimmed();
                QList<std::pair<qint64, QString>> candidates;
                find.text(1, name);
                if (find.step())
                    candidates.append({sqlite3_column_int64(find.s, 0), name});
                find.reset();
                candidates += cuts.value(name);
                // None is never the case here; two or more write nothing.
                if (candidates.size() == 1)
                    up.text(1, candidates.first().second).text(2, l.単位.value_or(QString())).real(3, *l.単価).integer(4, 0)
                        .text(5, l.ふりがな.value_or(QString())).integer(6, candidates.first().first).run();
            }
        }
        // The 済 value of an invoice already stored under this number, carried over to the new
        // header row.
        QVariant kept済;
        if (headerHas済) {
            Stmt old(data, "select 済 from 請求書ヘッダ where 伝票番号 = ? order by rowid limit 1");
            old.integer(1, h.伝票番号);
            if (old.step() && sqlite3_column_type(old.s, 0) != SQLITE_NULL)
                kept済 = sqlite3_column_int64(old.s, 0);
        }
        {
            // The invoice is replaced whole: the old header and lines are deleted, then written
            // again.
            Stmt dh(data, "delete from 請求書ヘッダ where 伝票番号 = ?");
            dh.integer(1, h.伝票番号).run();
            Stmt dl(data, "delete from 請求書 where 伝票番号 = ?");
            dl.integer(1, h.伝票番号).run();
            Stmt ins(data, "insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 数量, 単位, 単価, 金額, "
                           "非課税, ふりがな, 小計) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            const QByteArray customer = h.顧客名.toUtf8();
            const QByteArray date = h.日付.toString(Qt::ISODate).toUtf8();
            QStringList units;
            // Writing stops at the first line without a name. Each line's 行番号 is its index.
            for (int i = 0; i < int(lines.size()); ++i) {
                const EntryLine& l = lines[i];
                if (!l.品名)
                    break;
                ins.integer(1, h.伝票番号).integer(2, i).text(3, customer).text(4, date).text(5, l.品名->trimmed())
                    .real(6, *l.数量).text(7, *l.単位).real(8, *l.単価).integer(9, *l.金額).integer(10, 0)
                    .text(11, *l.ふりがな).integer(12, 0).run();
                // Each unit is listed once, in order of first use.
                if (!units.contains(*l.単位))
                    units << *l.単位;
            }
            // RegisterCodeName of each unit: the slots the lists show.
            for (const QString& u : units) {
                // Looks through the unit slots until one's name matches; only the latest row of
                // each code counts, by max rowid. This reads and writes nothing.
                Stmt code(data, "select c.rowid, c.sname from コードマスタ c where c.kcode = ? "
                                "and c.code glob '[0-3][0-9]' and c.code between '01' and '30' "
                                "and c.rowid = (select max(d.rowid) from コードマスタ d where d.kcode = c.kcode and d.code = c.code) "
                                "order by c.code");
                code.text(1, QStringLiteral("単位"));
                while (code.step()) {
                    if (sqlite3_column_type(code.s, 1) != SQLITE_NULL &&
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(code.s, 1))) == u)
                        break;
                }
            }
            // The 済 column and its placeholder are added only when the table has one.
            const QByteArray headSql = QStringLiteral("insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 顧客情報, 敬称, メモ, 件名, "
                                                      "消費税, 税抜計, 合計, 請求金額, 税区分%1) values (?, ?, ?, ?, ?, ?, ?, ?, "
                                                      "?, ?, ?, ?%2)")
                                           .arg(headerHas済 ? QStringLiteral(", 済") : QString(),
                                                headerHas済 ? QStringLiteral(", ?") : QString())
                                           .toUtf8();
            Stmt head(data, headSql.constData());
            head.integer(1, h.伝票番号).text(2, date).text(3, customer).text(4, h.顧客情報).text(5, h.敬称).null(6)
                .text(7, h.件名).integer(8, h.消費税.toLongLong()).integer(9, h.税抜計.toLongLong())
                .integer(10, h.合計.toLongLong()).integer(11, h.請求金額.toLongLong()).text(12, h.税区分);
            if (headerHas済) {
                if (kept済.isValid())
                    head.integer(13, kept済.toLongLong());
                else
                    head.null(13);
            }
            head.run();
            // The stored highest invoice number is raised only when this number passes it.
            Stmt counter(data, "select rowid, 最大請求書番号 from 自社情報 order by rowid limit 1");
            if (counter.step()) {
                const qint64 rowid = sqlite3_column_int64(counter.s, 0);
                const qint64 stored = sqlite3_column_int64(counter.s, 1);
                counter.reset();
                if (stored < h.伝票番号) {
                    Stmt up(data, "update 自社情報 set 最大請求書番号 = ? where rowid = ?");
                    up.integer(1, h.伝票番号).integer(2, rowid).run();
                }
            }
        }
        Exec(data, "commit");
    }

    // A stored line as the read keeps it: the columns' values.
    struct Line {
        // Eight copied column values, owned by the line and freed in the destructor.
        sqlite3_value* v[8] = {};
        Line() = default;
        // Copying is deleted so that no two lines free the same values.
        Line(const Line&) = delete;
        // The moved-from line gets the nulls, and sqlite3_value_free accepts a null pointer.
        Line(Line&& o) noexcept { std::swap(v, o.v); }
        ~Line()
        {
            for (sqlite3_value* x : v)
                sqlite3_value_free(x);
        }
    };

    // ReadInvoice (header, then the lines whole), then WriteLines into w明細.
    void read(qint32 number)
    {
        {
            // The header row is only checked for existence; an unknown number returns before the
            // work file is touched.
            Stmt head(data, "select 日付, 顧客名, 顧客情報, 敬称, 消費税, 税抜計, 合計, 請求金額, メモ, 件名, 税区分 "
                            "from 請求書ヘッダ where 伝票番号 = ? order by rowid limit 1");
            head.integer(1, number);
            if (!head.step())
                return;
        }
        std::vector<Line> lines;
        {
            Stmt q(data, "select 品名, 数量, 単位, 単価, 金額, 非課税, ふりがな, 小計 from 請求書 "
                         "where 伝票番号 = ? order by 伝票番号, 伝票区分, 行番号");
            q.integer(1, number);
            // At most LineCount stored lines are kept.
            while (q.step() && int(lines.size()) < LineCount) {
                Line& l = lines.emplace_back();
                for (int c = 0; c < 8; ++c)
                    l.v[c] = sqlite3_value_dup(sqlite3_column_value(q.s, c));
            }
        }
        // The work connection has a file attached, so Begin issues a plain begin.
        Begin(work);
        // w明細 is rewritten with exactly LineCount rows, numbered 1 upwards.
        Exec(work, "delete from w明細");
        {
            Stmt ins(work, "insert into w明細 (行番号, 品名, 数量, 単位, 単価, 金額, 非課税, ふりがな, 小計, 商品区分) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (int i = 0; i < LineCount; ++i) {
                ins.integer(1, i + 1);
                if (i < int(lines.size())) {
                    const Line& l = lines[size_t(i)];
                    // A subtotal line without quantity, unit and price.
                    const bool subtotal = sqlite3_value_int(l.v[7]) != 0;
                    for (int c = 0; c < 8; ++c) {
                        if (subtotal && (c == 1 || c == 2 || c == 3))
                            sqlite3_bind_null(ins.s, c + 2);
                        else
                            sqlite3_bind_value(ins.s, c + 2, l.v[c]);
                    }
                } else {
                    // Rows past the stored lines set only 非課税 and 小計 to 0. run() cleared the other
                    // bindings, so those stay null.
                    ins.integer(7, 0).integer(9, 0);
                }
                ins.run();
            }
        }
        Exec(work, "commit");
    }

    void history(const QString& customer, const QDate& from, const QDate& to)
    {
        // ReadHistory's statement: the name exactly, a half-open date range.
        QString where;
        // The first comparison uses the column's own collation. The second also requires a
        // byte-exact match.
        if (!customer.isEmpty())
            where = QStringLiteral(" where 顧客名 = ?1 and 顧客名 = ?2 collate binary");
        else if (from.isValid())
            where = QStringLiteral(" where 日付 >= ?1 and 日付 < ?2");
        const QByteArray sql = QStringLiteral("insert into w履歴リスト (伝票番号, 日付, 顧客名, 件名, チェック) select 伝票番号, "
                                              "日付, 顧客名, 件名, 0 from data.請求書ヘッダ%1 "
                                              "order by substr(日付, 1, 10) desc, 伝票番号")
                                   .arg(where)
                                   .toUtf8();
        Exec(work, "begin");
        Exec(work, "delete from w履歴リスト");
        {
            Stmt ins(work, sql.constData());
            if (!customer.isEmpty())
                ins.text(1, customer).text(2, customer);
            else if (from.isValid())
                ins.text(1, from.toString(Qt::ISODate)).text(2, to.addDays(1).toString(Qt::ISODate));
            ins.run();
            // Counts the rows just written, as the list read does.
            Stmt cnt(work, "select count(顧客名) from w履歴リスト");
            cnt.step();
        }
        Exec(work, "commit");
        // What the grid reads to show the list: the row keys and the first block of rows.
        std::vector<qint64> rowids;
        Stmt keys(work, "select rowid from w履歴リスト order by rowid");
        while (keys.step())
            rowids.push_back(sqlite3_column_int64(keys.s, 0));
        if (rowids.empty())
            return;
        Stmt block(work, "select rowid, 伝票番号, 日付, 顧客名, 件名, チェック from w履歴リスト "
                         "where rowid between ? and ? order by rowid");
        // The first block ends at the 256th key, or at the last key when there are fewer. For
        // example, 40 rows give rowids[39].
        block.integer(1, rowids.front()).integer(2, rowids[std::min<size_t>(rowids.size(), 256) - 1]);
        qint64 sum = 0;
        // The sum makes SQLite produce each column the grid shows; the (void) keeps it from being
        // reported as unused.
        while (block.step())
            sum += sqlite3_column_int64(block.s, 1) + sqlite3_column_bytes(block.s, 3) +
                   sqlite3_column_bytes(block.s, 2) + sqlite3_column_bytes(block.s, 4);
        (void)sum;
    }
};

// For an even count the upper middle is taken: 30 runs give index 15. Nanoseconds become
// milliseconds.
double Median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : double(v[v.size() / 2]) / 1e6;
}

qint64 Time(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString folder;
    int runs = 30;
    int invoices = 100000;
    const QStringList args = app.arguments();
    // A flag is read only when a value follows it, and unknown arguments are skipped. The invoice
    // count is at least 100.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder"))
            folder = args[++i];
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--invoices"))
            invoices = std::max(100, args[++i].toInt());
    }
    // The X's are replaced by QTemporaryDir, and the folder is removed when tmp is destroyed.
    QTemporaryDir tmp(folder.isEmpty() ? QDir::tempPath() + "/bench_invoices-XXXXXX" : folder + "/bench_invoices-XXXXXX");
    if (!tmp.isValid()) {
        std::fprintf(stderr, "bench_invoices: no temporary folder\n");
        return 1;
    }
    SetDataPaths(tmp.path());
    QString error;
    if (!CreateMissingDataFiles(DataFolder, &error)) {
        std::fprintf(stderr, "bench_invoices: %s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer gen;
    gen.start();
    // The data file is filled through the raw C API before OpenDataStore opens it.
    Populate(DataFilePath, invoices);
    std::printf("data file: %d invoices of 1 to 20 lines, %d customers, %d products and %d more of names longer "
                "than a line holds (made in %.1f s)\n",
                invoices, Customers, Products, LongProducts, gen.elapsed() / 1000.0);
    if (!OpenDataStore(&error)) {
        std::fprintf(stderr, "bench_invoices: %s\n", qPrintable(error));
        return 1;
    }
    Floor floor;
    // Opened after OpenDataStore, so the work file exists by then.
    floor.open(DataFilePath, WorkFilePath);
    // A 99-line invoice of known products, stored as a new invoice under a
    // number past the others (each side and each run a number of its own).
    InvoiceHeader h;
    h.日付 = QDate(2024, 6, 1);
    h.顧客名 = CustomerName(42);
    h.顧客情報 = QStringLiteral("〒100-0001\n東京都千代田区42");
    h.敬称 = QStringLiteral("様");
    h.件名 = QStringLiteral("大口");
    h.税区分 = QStringLiteral("外税");
    EntryLines lines(LineCount);
    qint64 total = 0;
    for (int i = 0; i < LineCount; ++i) {
        EntryLine& l = lines[i];
        // i * 17 mod 2000 spreads the lines over the products: i = 3 uses product 51.
        const int prod = (i * 17) % Products;
        l.数量 = 1 + i % 7;
        // Lines with i % 5 == 2 carry a long product's cut name, at the long product's price.
        if (LineOfLongProduct(i)) {
            l.品名 = BenchCut(LongProductName(i));
            l.単位 = UnitName(i);
            l.単価 = 5000 + i;
            l.ふりがな = QStringLiteral("ちょうきほしゅ%1").arg(i);
        } else {
            l.品名 = ProductName(prod);
            l.単位 = UnitName(prod);
            l.単価 = 100 + prod;
            l.ふりがな = QStringLiteral("しょうひん%1").arg(prod);
        }
        l.金額 = qint64(*l.数量 * *l.単価);
        total += *l.金額;
    }
    h.税抜計 = total;
    h.消費税 = total / 10;
    h.合計 = total + total / 10;
    h.請求金額 = h.合計;

    HistoryListModel model;
    QRandomGenerator rng(7);
    // Index 0 to 4 follows the operation names printed at the end.
    std::vector<qint64> ours[5], base[5];
    // Each side reads invoices and customers of its own draw, so neither finds
    // the pages the other has just read in the cache.
    qint32 stepOurs = 1 + rng.bounded(invoices - 1), stepFloor = 1 + rng.bounded(invoices - 1);
    for (int r = 0; r < runs; ++r) {
        const qint32 number = 1 + rng.bounded(invoices), numberFloor = 1 + rng.bounded(invoices);
        const QString customer = CustomerName(rng.bounded(Customers)), customerFloor = CustomerName(rng.bounded(Customers));
        const QDate from(2015 + rng.bounded(10), 1, 1), to(from.year(), 12, 31);
        const QDate fromFloor(2015 + rng.bounded(10), 1, 1), toFloor(fromFloor.year(), 12, 31);
        // As the page reads: the invoice whole, then its lines into w明細.
        auto read = [&](qint32 n) {
            InvoiceHeader rh;
            EntryLines rl;
            if (ReadInvoice(n, &rh, &rl, &error) == InvoiceRead::Found)
                WriteLines(rl, &error);
        };
        // Both sides start a history read from the same list.
        auto history = [&](const HistoryFilter& f) {
            int count = 0;
            ReadHistory(f, &count);
            model.refresh();
            if (model.rowCount() > 0)
                model.data(model.index(0, 1));
        };
        // Ours and the floor in turn, so both see the same cache state: a
        // write on one connection empties the page cache of the others, so
        // each side reads right after the other side's store.
        h.伝票番号 = invoices + 1 + 2 * r;
        ours[0].push_back(Time([&] {
            if (!StoreInvoice(h, lines, &error, StoreAs::NewInvoice)) {
                std::fprintf(stderr, "store failed: %s\n", qPrintable(error));
                std::exit(1);
            }
        }));
        base[1].push_back(Time([&] { floor.read(numberFloor); }));
        h.伝票番号 = invoices + 2 + 2 * r;
        base[0].push_back(Time([&] { floor.store(h, lines); }));
        ours[1].push_back(Time([&] { read(number); }));
        ours[2].push_back(Time([&] { read(stepOurs + 1); }));
        base[2].push_back(Time([&] { floor.read(stepFloor + 1); }));
        // Once the next number would reach invoices, the step wraps back to 1.
        stepOurs = stepOurs + 1 >= invoices ? 1 : stepOurs + 1;
        stepFloor = stepFloor + 1 >= invoices ? 1 : stepFloor + 1;
        // Each history read starts from an empty list.
        ClearHistoryList();
        ours[3].push_back(Time([&] { history({customer, {}, {}}); }));
        ClearHistoryList();
        base[3].push_back(Time([&] { floor.history(customerFloor, {}, {}); }));
        ClearHistoryList();
        ours[4].push_back(Time([&] { history({QString(), from, to}); }));
        ClearHistoryList();
        base[4].push_back(Time([&] { floor.history(QString(), fromFloor, toFloor); }));
    }
    floor.close();

    const char* names[5] = {"store a 99-line invoice", "read one back by number", "step to the next",
                            "history: one customer, all dates", "history: all customers, one year"};
    std::printf("median of %d runs, milliseconds\n\n", runs);
    std::printf("%-34s %9s %9s %7s\n", "operation", "ours", "floor", "ratio");
    bool met = true;
    for (int i = 0; i < 5; ++i) {
        const double o = Median(ours[i]), f = Median(base[i]);
        const double ratio = f > 0 ? o / f : 0;
        // A target is met when the median is under 20 ms and at most twice the floor. A floor
        // median of 0 gives a ratio of 0.
        met = met && o < 20.0 && ratio <= 2.0;
        std::printf("%-34s %9.2f %9.2f %7.2f\n", names[i], o, f, ratio);
    }
    std::printf("\ntargets (under 20 ms, within 2x of the floor): %s\n", met ? "met" : "NOT met");
    CloseDataStore();
    // The exit status is 0 whether the targets were met or not.
    return 0;
}
