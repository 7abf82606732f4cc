/*
 * Describes the data file's and the work file's tables as TableDef and IndexDef lists, builds each
 * list once on first use, and turns them into SQLite statements. CreateDataFile and CreateWorkFile
 * both go through CreateFile, which fills a fresh .part file inside one transaction and renames it
 * only on success. The work file's テーブル更新情報 gets one row per data-file field, and the upgrade
 * later reads those rows to add missing columns. The code-slot helpers check コードマスタ and fill it so
 * each kind has slots 01 to 30.
 */
#include "app/datastore/schema.h"

#include "app/datastore/db.h"

#include <QFileInfo>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QSet>
#include <QSqlError>
#include <functional>

namespace {

using K = FieldKind;

// Makes a text field with a character length, 255 unless one is given; F is for every other kind,
// whose length stays 0.
FieldDef T(const char* n, int len = 255) { return {QString::fromUtf8(n), K::Text, len}; }
FieldDef F(const char* n, K k) { return {QString::fromUtf8(n), k, 0}; }

// Print-layout columns after 型番, in the order of the layout record.
// Kinds: t text, c colour, p title position, n whole number, f font face,
// s font size, b Yes/No.
const char* const PrintFormColumns[][2] = {
    {"タイトル1", "t"}, {"タイトル2", "t"}, {"タイトル3", "t"},
    {"タイトル1色", "c"}, {"タイトル2色", "c"}, {"タイトル3色", "c"},
    {"タイトル位置", "p"}, {"LM", "n"}, {"TM", "n"},
    {"T1", "n"}, {"T2", "n"}, {"T3", "n"}, {"TM1", "n"}, {"TM2", "n"}, {"TM3", "n"},
    {"自社名", "t"}, {"自社名フォント", "f"}, {"自社名サイズ", "s"}, {"自社名太字", "b"},
    {"自社名TM", "n"}, {"自社名LM", "n"}, {"自社名H", "n"}, {"自社名W", "n"}, {"自社名色", "c"},
    {"自社名2", "t"}, {"自社名2フォント", "f"}, {"自社名2サイズ", "s"},
    {"自社名2TM", "n"}, {"自社名2LM", "n"}, {"自社名2H", "n"}, {"自社名2W", "n"}, {"自社名2色", "c"},
    {"自社情報印刷", "b"}, {"自社情報", "t"}, {"自社情報フォント", "f"}, {"自社情報サイズ", "s"},
    {"自社情報TM", "n"}, {"自社情報LM", "n"}, {"自社情報H", "n"}, {"自社情報W", "n"}, {"自社情報色", "c"},
    {"白紙罫線色", "c"},
    {"顧客名フォント", "f"}, {"顧客名サイズ", "s"}, {"顧客名太字", "b"},
    {"顧客名TM", "n"}, {"顧客名LM", "n"}, {"顧客名H", "n"}, {"顧客名W", "n"}, {"顧客名色", "c"},
    {"顧客情報フォント", "f"}, {"顧客情報サイズ", "s"},
    {"顧客情報TM", "n"}, {"顧客情報LM", "n"}, {"顧客情報H", "n"}, {"顧客情報W", "n"}, {"顧客情報色", "c"},
    {"顧客電話番号印刷", "b"}, {"顧客FAX番号印刷", "b"}, {"数量計印刷", "b"},
    {"領収書自社名フォント", "f"}, {"領収書自社名サイズ", "s"},
    {"領収書自社情報フォント", "f"}, {"領収書自社情報サイズ", "s"},
    {"領収書顧客名フォント", "f"}, {"領収書顧客名サイズ", "s"},
    {"領収書金額フォント", "f"}, {"領収書金額サイズ", "s"}, {"領収書番号印刷", "b"},
    {"印鑑タイトル1", "t"}, {"印鑑タイトル2", "t"}, {"印鑑タイトル3", "t"}, {"印鑑タイトル4", "t"},
    {"ロゴ使用", "b"}, {"ロゴパス", "t"}, {"ロゴ位置X", "n"}, {"ロゴ位置Y", "n"}, {"ロゴH", "n"},
    {"ロゴW", "n"}, {"ロゴズーム", "b"},
    {"日付フォント", "f"}, {"日付色", "c"},
    {"品名1フォント", "f"}, {"品名2フォント", "f"}, {"品名3フォント", "f"},
    {"品名1色", "c"}, {"品名2色", "c"}, {"品名3色", "c"},
    {"単価1印刷", "b"}, {"数量1印刷", "b"}, {"金額1印刷", "b"},
    {"単価2印刷", "b"}, {"数量2印刷", "b"}, {"金額2印刷", "b"},
    {"単価3印刷", "b"}, {"数量3印刷", "b"}, {"金額3印刷", "b"},
    {"タイトル文字色", "c"},
};

// Maps a layout kind letter to a field: t gives text of 255, p text of 10, f text of 64, c and n
// 32-bit integers, s a 16-bit integer and b Yes/No. Only the first letter counts, and any other
// letter falls back to Long.
FieldDef PrintFormField(const char* name, const char* code)
{
    switch (code[0]) {
    case 't': return T(name, 255);
    case 'p': return T(name, 10);
    case 'f': return T(name, 64);
    case 'c': return F(name, K::Long);
    case 's': return F(name, K::Integer);
    case 'b': return F(name, K::Boolean);
    default: return F(name, K::Long);
    }
}

// Builds the data file's seven tables in creation order. The trailing empty braces are the
// constraint lists, so no data table carries an extra key.
std::vector<TableDef> MakeDataTables()
{
    std::vector<TableDef> t;
    t.push_back({QStringLiteral("請求書ヘッダ"),
                 {F("伝票番号", K::Long), F("日付", K::Date), T("顧客名", 100), F("顧客情報", K::Memo),
                  T("敬称", 20), T("件名", 255), F("メモ", K::Memo), F("税抜計", K::Currency),
                  F("消費税", K::Currency), F("合計", K::Currency), F("請求金額", K::Currency),
                  T("税区分", 10), F("済", K::Boolean)},
                 {}});
    t.push_back({QStringLiteral("請求書"),
                 {F("伝票番号", K::Long), F("伝票区分", K::Integer), F("行番号", K::Integer), T("顧客名", 100),
                  F("日付", K::Date), T("品名", 80), F("数量", K::Number), T("単位", 20), F("単価", K::Number),
                  F("金額", K::Currency), F("非課税", K::Boolean), T("ふりがな", 100), F("小計", K::Boolean)},
                 {}});
    t.push_back({QStringLiteral("顧客マスタ"),
                 {T("顧客名", 100), F("顧客情報", K::Memo), T("ふりがな", 100), T("敬称", 20), T("税区分", 10)},
                 {}});
    t.push_back({QStringLiteral("商品マスタ"),
                 {T("品名", 80), T("単位", 20), F("単価", K::Number), F("非課税", K::Boolean), T("ふりがな", 100),
                  T("商品区分", 50)},
                 {}});
    t.push_back({QStringLiteral("コードマスタ"), {T("kcode", 20), T("code", 2), T("sname", 50)}, {}});
    t.push_back({QStringLiteral("自社情報"),
                 {T("自社名", 100), F("自社情報", K::Memo), T("年号", 10), T("税端数", 10), T("行端数", 10),
                  T("税区分", 10), T("小数", 20), T("印刷用紙", 20), T("商品表示順", 20),
                  T("顧客リンクアプリ", 50), T("顧客リンクパス", 255), T("商品リンクアプリ", 50),
                  T("商品リンクパス", 255), F("自社名サイズ", K::Integer), F("自社情報サイズ", K::Integer),
                  T("自社名フォント", 64), F("最大請求書番号", K::Long), T("Version", 10), T("LastUpdate", 20),
                  T("郵便番号辞書パス", 255), T("YubinDataPath", 255), T("YubinLocalEria", 255),
                  F("YubinLocalEriaSw", K::Boolean), F("白紙TopMargin", K::Integer),
                  F("白紙LeftMargin", K::Integer), F("R707TopMargin", K::Integer),
                  F("R707LeftMargin", K::Integer), F("白紙罫線色", K::Long)},
                 {}});
    // The layout table starts with 型番 and then takes each PrintFormColumns entry in array order,
    // so its column order follows that array.
    TableDef form{QStringLiteral("印刷フォーム"), {T("型番", 10)}, {}};
    for (const auto& c : PrintFormColumns)
        form.fields.push_back(PrintFormField(c[0], c[1]));
    t.push_back(form);
    return t;
}

// Builds the work file's tables. The two detail tables share one field list, as do the two code
// tables, so each pair keeps identical columns.
std::vector<TableDef> MakeWorkTables()
{
    std::vector<FieldDef> lines = {F("行番号", K::Integer), T("品名", 80), F("数量", K::Number), T("単位", 20),
                                   F("単価", K::Number), F("金額", K::Currency), F("非課税", K::Boolean),
                                   T("ふりがな", 100), F("小計", K::Boolean), T("商品区分", 50)};
    // 行番号 is a Counter here, so CreateTableSql makes it the autoincrement primary key of both code
    // tables.
    std::vector<FieldDef> codes = {F("行番号", K::Counter), F("チェック", K::Boolean), T("code", 2), T("sname", 50)};
    std::vector<TableDef> t;
    t.push_back({QStringLiteral("w明細"), lines, {}});
    t.push_back({QStringLiteral("w明細ソート"), lines, {}});
    t.push_back({QStringLiteral("w履歴リスト"),
                 {F("伝票番号", K::Long), F("日付", K::Date), T("顧客名", 100), T("件名", 255), F("チェック", K::Boolean)},
                 {}});
    t.push_back({QStringLiteral("w商品参照"),
                 {T("品名", 80), T("単位", 20), F("単価", K::Number), F("非課税", K::Boolean), T("ふりがな", 100)},
                 {}});
    t.push_back({QStringLiteral("w単位参照"), {T("sname", 50)}, {}});
    t.push_back({QStringLiteral("w商品区分参照"), {T("sname", 50)}, {}});
    t.push_back({QStringLiteral("w商品マスタ"),
                 {F("チェック", K::Boolean), T("品名", 80), T("単位", 20), F("単価", K::Number),
                  F("非課税", K::Boolean), T("ふりがな", 100), T("商品区分", 50)},
                 {}});
    t.push_back({QStringLiteral("w顧客マスタ"),
                 {F("チェック", K::Boolean), T("顧客名", 100), F("顧客情報", K::Memo), T("ふりがな", 100),
                  T("敬称", 20), T("税区分", 10)},
                 {}});
    t.push_back({QStringLiteral("w顧客敬称"), {T("敬称", 20)}, {}});
    t.push_back({QStringLiteral("w顧客税区分"), {T("税区分", 10)}, {}});
    t.push_back({QStringLiteral("wコードマスタ"), codes, {}});
    t.push_back({QStringLiteral("wコードマスタソート"), codes, {}});
    // Catalogue of data-file fields. CreateWorkFile fills it and the upgrade reads it, using 存在 to
    // mark which fields the data file already has.
    t.push_back({QStringLiteral("テーブル更新情報"),
                 {T("テーブル名", 64), T("フィールド名", 64), T("型", 20), F("長さ", K::Number), F("存在", K::Boolean)},
                 {}});
    t.push_back({QStringLiteral("更新テーブル名"), {T("テーブル名", 64)}, {}});
    // One hint per (form, button).
    t.push_back({QStringLiteral("VexHint"),
                 {T("FormName", 64), T("CtlName", 64), T("FormTitle", 255), F("Contents", K::Memo)},
                 {QStringLiteral("unique (FormName, CtlName)")}});
    return t;
}

bool CreateFile(const QString& path, const std::function<bool(QSqlDatabase&, QString*)>& fill, QString* error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 はすでにあります。").arg(path);
        return false;
    }
    // Creates the parent folders, so the SQLite file can be opened even in a folder that does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + ".part";
    // Drops a .part file left by an earlier failed run, so the new file starts empty.
    QFile::remove(tmp);
    const QString conn = "template-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The QSqlDatabase lives in this inner scope so that it is destroyed before
        // removeDatabase, which Qt expects for a connection that is no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
        db.setDatabaseName(tmp);
        if (db.open()) {
            SqlTransaction tx(db);
            // Short-circuit: commit is tried only when fill returned true; otherwise ok stays
            // false and nothing is committed.
            ok = fill(db, error) && tx.commit();
            db.close();
        } else if (error) {
            *error = DbErrorText(db.lastError(), tmp);
        }
    }
    QSqlDatabase::removeDatabase(conn);
    // Written under another name first, so a failed run leaves no half file.
    if (ok)
        ok = QFile::rename(tmp, path);
    // Covers every failure: open, fill, commit or rename.
    if (!ok)
        QFile::remove(tmp);
    return ok;
}

// Creates the tables in list order and stops at the first failing statement, leaving error as
// SqlExec set it.
bool CreateTables(QSqlDatabase& db, const std::vector<TableDef>& tables, QString* error)
{
    for (const TableDef& t : tables)
        if (!SqlExec(db, CreateTableSql(t), {}, error))
            return false;
    return true;
}

}  // namespace

// Matches names without regard to letter case and returns the first match, so version finds
// Version; returns null when nothing matches.
const FieldDef* TableDef::field(const QString& n) const
{
    for (const FieldDef& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const std::vector<TableDef>& DataFileTables()
{
    // Built on the first call and shared afterwards, so the returned reference, and the FieldDef
    // pointers taken from it, stay valid for the program's life.
    static const std::vector<TableDef> tables = MakeDataTables();
    return tables;
}

const std::vector<TableDef>& WorkFileTables()
{
    static const std::vector<TableDef> tables = MakeWorkTables();
    return tables;
}

// Returns every data table except 印刷フォーム, which an upgraded file may still lack.
QStringList DataFileIdentityTables()
{
    QStringList names;
    for (const TableDef& t : DataFileTables())
        if (t.name != QStringLiteral("印刷フォーム"))
            names << t.name;
    return names;
}

QStringList WorkFileIdentityTables()
{
    QStringList names;
    for (const TableDef& t : WorkFileTables())
        names << t.name;
    return names;
}

const TableDef* FindTable(const std::vector<TableDef>& tables, const QString& name)
{
    for (const TableDef& t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Looks only at the data file's tables. For example, (請求書ヘッダ, 顧客名) gives 100, (請求書ヘッダ, 顧客情報) gives
// 0 because it is Memo, and an unknown table or field also gives 0.
int TextFieldLength(const QString& table, const QString& field)
{
    const TableDef* t = FindTable(DataFileTables(), table);
    const FieldDef* f = t ? t->field(field) : nullptr;
    return f && f->kind == FieldKind::Text ? f->length : 0;
}

// Memo and Date are stored as text; Long, Integer, Byte, Counter, Boolean and Currency all become
// INTEGER, and Number becomes REAL.
QString SqlTypeName(FieldKind kind)
{
    switch (kind) {
    case K::Text:
    case K::Memo:
    case K::Date:
        return QStringLiteral("TEXT");
    case K::Number:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("INTEGER");
    }
}

// Counter reports dbLong just as Long does, so the catalogue cannot tell the two apart. The empty
// return is reached only for a value outside the enum.
QString CatalogueTypeName(FieldKind kind)
{
    switch (kind) {
    case K::Text: return QStringLiteral("dbText");
    case K::Memo: return QStringLiteral("dbMemo");
    case K::Long: return QStringLiteral("dbLong");
    case K::Integer: return QStringLiteral("dbInteger");
    case K::Byte: return QStringLiteral("dbByte");
    case K::Counter: return QStringLiteral("dbLong");
    case K::Boolean: return QStringLiteral("dbBoolean");
    case K::Date: return QStringLiteral("dbDate");
    case K::Currency: return QStringLiteral("dbCurrency");
    case K::Number: return QStringLiteral("dbDouble");
    }
    return {};
}

// Tries the kinds in order and takes the first whose catalogue name equals typeName exactly. For
// example, dbDouble gives REAL, dbLong matches Long first and gives INTEGER, and dbdouble or an
// unknown name gives an empty string.
QString ColumnTypeForCatalogueName(const QString& typeName)
{
    for (FieldKind k : {K::Text, K::Memo, K::Long, K::Integer, K::Byte, K::Counter, K::Boolean, K::Date, K::Currency,
                        K::Number})
        if (CatalogueTypeName(k) == typeName)
            return SqlTypeName(k);
    return {};
}

const QStringList& CodeListKinds()
{
    // This order sets the order in which missing slots are listed and then inserted.
    static const QStringList kinds = {QStringLiteral("単位"), QStringLiteral("商品区分")};
    return kinds;
}

// The slots (kind, code) that コードマスタ lacks; false when it can't be read.
static bool MissingCodeSlots(const QSqlDatabase& db, QList<QPair<QString, QString>>* missing, QString* error)
{
    // Each present slot is keyed as kind, newline, code. Rows with a null kcode or code never
    // count as present.
    QSet<QString> have;
    QSqlQuery q = SqlQuery(db, QStringLiteral("select kcode, code from コードマスタ where kcode is not null and code is not null"));
    if (!q.isActive()) {
        if (error)
            *error = DbErrorText(q);
        return false;
    }
    while (q.next())
        have.insert(q.value(0).toString() + '\n' + q.value(1).toString());
    for (const QString& kind : CodeListKinds())
        for (int i = 1; i <= CodeListSlots; ++i) {
            // Codes are two digits with zero padding: i = 7 gives 07 and i = 30 gives 30, so each
            // kind expects exactly 01 to 30.
            const QString code = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            if (!have.contains(kind + '\n' + code))
                missing->append({kind, code});
        }
    return true;
}

// Counts through MissingCodeSlots and discards the list: 0 means complete, and -1 means the read
// failed.
int MissingCodeSlotCount(const QSqlDatabase& db, QString* error)
{
    QList<QPair<QString, QString>> missing;
    return MissingCodeSlots(db, &missing, error) ? int(missing.size()) : -1;
}

// Inserts each missing slot with a Null sname, which marks the slot free. It stops with false at
// the first failed insert.
bool AddMissingCodeSlots(const QSqlDatabase& db, QString* error)
{
    QList<QPair<QString, QString>> missing;
    if (!MissingCodeSlots(db, &missing, error))
        return false;
    for (const auto& [kind, code] : missing)
        if (!SqlExec(db, QStringLiteral("insert into コードマスタ (kcode, code, sname) values (?, ?, ?)"),
                     {kind, code, NullValue()}, error))
            return false;
    return true;
}

// Each field becomes its quoted name and SQLite type, and the table constraints are appended as
// further entries of the column list. With a schema, the table name gets that schema's quoted
// prefix, which creates the table in an attached database.
QString CreateTableSql(const TableDef& table, const QString& schema)
{
    QStringList cols;
    for (const FieldDef& f : table.fields) {
        QString c = QuoteIdent(f.name) + ' ' + SqlTypeName(f.kind);
        // SQLite allows autoincrement only on an INTEGER primary key, and SqlTypeName gives
        // INTEGER for Counter.
        if (f.kind == K::Counter)
            c += QStringLiteral(" primary key autoincrement");
        // Key names compare without regard to letter case, as the users' data always did.
        static const QStringList caseless = {QStringLiteral("顧客名"), QStringLiteral("品名"),
                                             QStringLiteral("テーブル名"), QStringLiteral("フィールド名")};
        // Only text fields with exactly these names get nocase, so comparisons and indexes on them
        // ignore ASCII letter case; a Memo field with the same name would not get it.
        if (f.kind == K::Text && caseless.contains(f.name))
            c += QStringLiteral(" collate nocase");
        cols << c;
    }
    cols << table.constraints;
    const QString prefix = schema.isEmpty() ? QString() : QuoteIdent(schema) + '.';
    return QStringLiteral("create table %1%2 (%3)").arg(prefix, QuoteIdent(table.name), cols.join(", "));
}

// The order matters: indexes need their tables and the code slots need コードマスタ. All three steps run
// in the one transaction that CreateFile opens.
bool CreateDataFile(const QString& path, QString* error)
{
    return CreateFile(
        path,
        [](QSqlDatabase& db, QString* err) {
            return CreateTables(db, DataFileTables(), err) && CreateMissingIndexes(db, err) &&
                   AddMissingCodeSlots(db, err);
        },
        error);
}

// Each entry gives an index name, its table and its columns in key order.
const std::vector<IndexDef>& DataFileIndexes()
{
    static const std::vector<IndexDef> indexes = {
        {QStringLiteral("請求書_伝票"), QStringLiteral("請求書"),
         {QStringLiteral("伝票番号"), QStringLiteral("伝票区分"), QStringLiteral("行番号")}},
        {QStringLiteral("請求書ヘッダ_伝票番号"), QStringLiteral("請求書ヘッダ"), {QStringLiteral("伝票番号")}},
        {QStringLiteral("請求書ヘッダ_顧客名"), QStringLiteral("請求書ヘッダ"),
         {QStringLiteral("顧客名"), QStringLiteral("日付")}},
        // Covers the history list by date: no look-up of the rows themselves.
        {QStringLiteral("請求書ヘッダ_日付"), QStringLiteral("請求書ヘッダ"),
         {QStringLiteral("日付"), QStringLiteral("伝票番号"), QStringLiteral("顧客名"), QStringLiteral("件名")}},
        {QStringLiteral("顧客マスタ_顧客名"), QStringLiteral("顧客マスタ"), {QStringLiteral("顧客名")}},
        {QStringLiteral("商品マスタ_品名"), QStringLiteral("商品マスタ"), {QStringLiteral("品名")}},
    };
    return indexes;
}

// Skips an index whose table is missing or that lacks any of its columns, checked without regard
// to case, so an older file gets only the indexes it can hold. For example, if 請求書ヘッダ lacks 件名,
// 請求書ヘッダ_日付 is skipped while the other indexes are still made.
bool CreateMissingIndexes(const QSqlDatabase& db, QString* error)
{
    for (const IndexDef& ix : DataFileIndexes()) {
        if (!TableExists(db, ix.table))
            continue;
        const QStringList have = TableColumns(db, ix.table);
        QStringList cols;
        for (const QString& c : ix.columns)
            if (have.contains(c, Qt::CaseInsensitive))
                cols << QuoteIdent(c);
        if (cols.size() != ix.columns.size())
            continue;
        // "if not exists" makes repeated runs harmless; the first failing statement ends the loop
        // with false.
        if (!SqlExec(db, QStringLiteral("create index if not exists %1 on %2 (%3)")
                             .arg(QuoteIdent(ix.name), QuoteIdent(ix.table), cols.join(", ")),
                     {}, error))
            return false;
    }
    return true;
}

// Creates the work tables, then the catalogue rows and the first hints, all in the same
// transaction, so a work file is made whole or not at all.
bool CreateWorkFile(const QString& path, QString* error)
{
    return CreateFile(
        path,
        [](QSqlDatabase& db, QString* err) {
            if (!CreateTables(db, WorkFileTables(), err))
                return false;
            // Adds one catalogue row per data-file field with 存在 set to 0. The length is 0 for
            // non-text kinds, and 印刷フォーム's layout columns are listed too, which lets the upgrade
            // add them to a table that holds only 型番.
            for (const TableDef& t : DataFileTables())
                for (const FieldDef& f : t.fields)
                    if (!SqlExec(db,
                                 "insert into テーブル更新情報 (テーブル名, フィールド名, 型, 長さ, 存在) values (?, ?, ?, ?, 0)",
                                 {t.name, f.name, CatalogueTypeName(f.kind), f.length}, err))
                        return false;
            // A hint list holding a (FormName, CtlName) pair twice would break VexHint's unique
            // constraint and abort the whole file.
            for (const FirstHint& h : FirstHintTexts())
                if (!SqlExec(db, "insert into VexHint (FormName, CtlName, FormTitle, Contents) values (?, ?, ?, ?)",
                             {h.formName, h.ctlName, h.formTitle, h.contents}, err))
                    return false;
            return true;
        },
        error);
}

// Creates the data file first, and if that fails the work file is not tried. An existing file is
// left as it is, and a folder without a trailing slash gets one.
bool CreateMissingDataFiles(const QString& folder, QString* error)
{
    const QString dir = folder.endsWith('/') ? folder : folder + '/';
    if (!QFileInfo::exists(dir + "MarvSData2K.db") && !CreateDataFile(dir + "MarvSData2K.db", error))
        return false;
    if (!QFileInfo::exists(dir + "MarvSWork2K.db") && !CreateWorkFile(dir + "MarvSWork2K.db", error))
        return false;
    return true;
}
