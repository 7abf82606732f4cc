/*
 * Tests the conversion of an earlier release's Access data file into the program's data store.
 * ExecChg97to2000 performs the whole run, with its messages, from the file placed in DataFolder,
 * while ConvertEarlierTables and ConvertEarlierSource convert an EarlierSource built in code. init
 * gives each test a fresh TempDataStore and scripted messages. A test places a fixture or fills a
 * RowsSource, prepares existing rows with SQL, runs the conversion and then reads tables back
 * through Snapshot, Count and Value. The checks cover matching existing rows by key, replacing or
 * skipping invoices already stored, the invoice counter, Null keys, refusing foreign or damaged
 * files, and undoing every table when any step fails.
 */
#include "app/datastore/accessfile.h"
#include "app/datastore/conversion.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "support/testsupport.h"
#include "workbench/invoicestore.h"
#include "workbench/totals.h"

#include <QtTest>

namespace {

// The six tables in the order the run reports its progress.
const QStringList ConvertedTables = {"自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"};

// Every row of each table as text, so that comparing two snapshots shows whether a run changed
// anything.
QMap<QString, QStringList> Snapshot()
{
    QMap<QString, QStringList> s;
    for (const QString& t : ConvertedTables)
        s.insert(t, TableRows(DataDb(), t));
    return s;
}

int Count(const QString& table, const QString& where = {}, const QVariantList& binds = {})
{
    // The table name is quoted by QuoteIdent, the where clause is optional, and binds fill its ?
    // placeholders.
    return SqlScalar(DataDb(),
                     QStringLiteral("select count(*) from %1 %2").arg(QuoteIdent(table), where.isEmpty() ? QString() : "where " + where),
                     binds)
        .toInt();
}

QVariant Value(const QString& sql, const QVariantList& binds = {}) { return SqlScalar(DataDb(), sql, binds); }

void Exec(const QString& sql, const QVariantList& binds = {})
{
    QString error;
    // A failing setup statement ends the run, since the checks that follow would mean nothing.
    if (!SqlExec(DataDb(), sql, binds, &error))
        qFatal("%s: %s", qPrintable(sql), qPrintable(error));
}

// Earlier tables made in code.
class RowsSource : public EarlierSource {
public:
    QMap<QString, AccessRows> tables;
    QSet<QString> failing;
    // Failing tables count as present, so the run gets as far as reading them and fails there
    // rather than reporting a missing table.
    bool hasTable(const QString& t) const override { return tables.contains(t) || failing.contains(t); }
    bool readTable(const QString& t, AccessRows* out, QString* error) const override
    {
        if (failing.contains(t)) {
            *error = QStringLiteral("読めません");
            return false;
        }
        *out = tables.value(t);
        return true;
    }
    // Drops a column of a table, with its values.
    void drop(const QString& table, const QString& column)
    {
        // The column is removed from the column list and from the same position in every row, so
        // the values stay aligned with their columns.
        AccessRows& r = tables[table];
        const int i = r.columnIndex(column);
        r.columns.removeAt(i);
        for (QVariantList& row : r.rows)
            row.removeAt(i);
    }
    void add(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows)
    {
        // Every column is typed Text with size 0, while the values keep their own QVariant types.
        AccessRows r;
        for (const QString& c : columns)
            r.columns << AccessColumn{c, AccessType::Text, 0};
        r.rows = rows;
        tables.insert(table, r);
    }
};

// The stored invoices row by row, in an order that doesn't depend on when
// a row was written.
QStringList InvoiceRows()
{
    QStringList rows;
    for (const QString& t : {QStringLiteral("請求書ヘッダ"), QStringLiteral("請求書")})
        for (const QString& r : TableRows(DataDb(), t))
            rows << t + ": " + r;
    // Sorting removes the effect of the order in which rows were written.
    rows.sort();
    return rows;
}

// How an invoice reads back: "lines|stored 税抜計/消費税/合計|the same computed from its lines".
QString Figures(qint32 number)
{
    InvoiceHeader h;
    EntryLines lines;
    if (ReadInvoice(number, &h, &lines) != InvoiceRead::Found)
        return QStringLiteral("not stored");
    // The totals are computed from the lines with the header's tax class, the settings' rounding
    // and the date. A result such as "1|110/5/115|110/5/115" therefore means one line, and stored
    // figures that match the computed ones.
    const InvoiceTotals t = ComputeTotals(lines, h.税区分, Value("select 税端数 from 自社情報").toString(), h.日付);
    // A computed figure that has no value shows as -1.
    return QStringLiteral("%1|%2/%3/%4|%5/%6/%7")
        .arg(lines.size())
        .arg(h.税抜計.toLongLong())
        .arg(h.消費税.toLongLong())
        .arg(h.合計.toLongLong())
        .arg(t.税抜計.value_or(-1))
        .arg(t.消費税.value_or(-1))
        .arg(t.合計.value_or(-1));
}

}  // namespace

class ConversionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshFileThenSecondRun();
    void secondRunOverStoredInvoices();
    void storedInvoiceWithMoreLines();
    void valuesAsReadTextsAsTyped();
    void rowsTheEarlierFileLacksStay();
    void invoiceNumbersAlreadyTaken();
    void sameInvoiceAtAnotherTimeOfDay_data();
    void sameInvoiceAtAnotherTimeOfDay();
    void nullKeysSkippedAndCounted();
    void skippedNumbersNamedFirstTen_data();
    void skippedNumbersNamedFirstTen();
    void counterAboveEveryStoredNumber_data();
    void counterAboveEveryStoredNumber();
    void failingStepRollsBackEverything();
    void failingWriteRollsBackEverything();
    void notFound_data();
    void notFound();
    void damagedFile();
    void emptyTables();
    void foreignFileRefused_data();
    void foreignFileRefused();
    void headersTakeTheEarlierTaxClass();
    void copiedColumnMissing_data();
    void copiedColumnMissing();

private:
    void placeEarlier(const QString& fixture);
    std::unique_ptr<TempDataStore> store_;
    ScriptedMessages* messages_ = nullptr;
};

void ConversionTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    // The store must open before anything else runs.
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    messages_ = ScriptMessages();
}

void ConversionTest::cleanup()
{
    store_.reset();
    // The presenter is removed, so no scripted presenter outlives the store.
    SetMessagePresenter(nullptr);
}

void ConversionTest::placeEarlier(const QString& fixture)
{
    // Copies the fixture into DataFolder. A fixture with a different name then replaces any file
    // named EarlierDataFileName.
    const QString copied = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/") + fixture, DataFolder);
    QVERIFY(!copied.isEmpty());
    if (fixture != QLatin1String(EarlierDataFileName)) {
        QFile::remove(DataFolder + EarlierDataFileName);
        QVERIFY(QFile::rename(copied, DataFolder + EarlierDataFileName));
    }
}

void ConversionTest::freshFileThenSecondRun()
{
    placeEarlier("MarvSData.mdb");
    QStringList progress;
    // The callback receives each step's text; 請求書 is reported twice.
    const ConversionResult r = ExecChg97to2000([&](const QString& t) { progress << t; });
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(progress, QStringList({"自社情報を変換しています････", "顧客情報を変換しています････",
                                    "商品情報を変換しています････", "コード表を変換しています････",
                                    "請求書をコンバートしています････", "請求書をコンバートしています････"}));
    // Only the final message is shown, and only once.
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->lastText(), QStringLiteral("コンバートが終了しました"));
    QCOMPARE(messages_->shown.last().title, QStringLiteral("キーチェック"));

    // The settings row: added to the empty table with the copied fields.
    QCOMPARE(Count("自社情報"), 1);
    // The settings row is added to the empty table with the copied fields.
    QCOMPARE(Value("select 自社名 from 自社情報").toString(), QStringLiteral("株式会社テスト商事"));
    QCOMPARE(Value("select 最大請求書番号 from 自社情報").toLongLong(), 1005LL);
    QCOMPARE(Value("select Version from 自社情報").toString(), QStringLiteral("1.30"));
    QCOMPARE(Value("select 白紙罫線色 from 自社情報").toLongLong(), 8421504LL);
    // YubinLocalEriaSw is copied as 0, 自社名サイズ stays Null and 商品リンクパス is an empty text.
    QCOMPARE(Value("select YubinLocalEriaSw from 自社情報").toInt(), 0);
    QVERIFY(Value("select 自社名サイズ from 自社情報").isNull());
    QVERIFY(Value("select 商品リンクパス from 自社情報").toString().isEmpty());

    // Customers: "山田太郎" twice, the later in ふりがな order wins; the quote is kept.
    QCOMPARE(Count("顧客マスタ"), 5);
    // Of the two 山田太郎 rows, the one later in ふりがな order wins; its ふりがな and address are the ones
    // kept.
    QCOMPARE(Count("顧客マスタ", "顧客名 = ?", {"山田太郎"}), 1);
    QCOMPARE(Value("select ふりがな from 顧客マスタ where 顧客名 = ?", {"山田太郎"}).toString(),
             QStringLiteral("やまだたろう２"));
    QVERIFY(Value("select 顧客情報 from 顧客マスタ where 顧客名 = ?", {"山田太郎"}).toString().contains("060-0002"));
    QCOMPARE(Count("顧客マスタ", "顧客名 = ?", {"O'Brien商会"}), 1);
    // An earlier Null stays Null in the converted customer.
    QVERIFY(Value("select 顧客情報 from 顧客マスタ where 顧客名 = ?", {"有限会社さくら印刷"}).isNull());
    QVERIFY(Value("select 税区分 from 顧客マスタ where 顧客名 = ?", {"O'Brien商会"}).isNull());

    QCOMPARE(Count("商品マスタ"), 5);
    QCOMPARE(Value("select 非課税 from 商品マスタ where 品名 = ?", {"収入印紙代"}).toInt(), 1);
    QCOMPARE(Value("select 単価 from 商品マスタ where 品名 = ?", {"作業費"}).toDouble(), 4500.5);
    QCOMPARE(Count("商品マスタ", "品名 = ?", {"Tom's ペン"}), 1);

    QCOMPARE(Count("コードマスタ"), 60);
    QCOMPARE(Value("select sname from コードマスタ where kcode = '単位' and code = '02'").toString(), QStringLiteral("箱"));
    // Some of the sixty code rows keep a Null sname.
    QVERIFY(Count("コードマスタ", "sname is null") > 0);

    QCOMPARE(Count("請求書ヘッダ"), 3);
    // Dates are stored as yyyy-MM-dd text.
    QCOMPARE(Value("select 日付 from 請求書ヘッダ where 伝票番号 = 1001").toString(), QStringLiteral("2005-04-30"));
    QCOMPARE(Value("select 消費税 from 請求書ヘッダ where 伝票番号 = 1001").toLongLong(), 938LL);
    QCOMPARE(Value("select 済 from 請求書ヘッダ where 伝票番号 = 1001").toInt(), 1);
    QVERIFY(Value("select 件名 from 請求書ヘッダ where 伝票番号 = 1002").isNull());
    QCOMPARE(Value("select メモ from 請求書ヘッダ where 伝票番号 = 1002").toString(), QStringLiteral("支払は月末締め翌月末"));
    QCOMPARE(Value("select 税区分 from 請求書ヘッダ where 伝票番号 = 1002").toString(), QStringLiteral("外税"));

    // The time of day carried by 1005's line is dropped when the line is stored.
    QCOMPARE(Count("請求書"), 6);
    // The day, as the store writes it: the earlier line's time of day goes.
    QCOMPARE(Value("select 日付 from 請求書 where 伝票番号 = 1005").toString(), QStringLiteral("2005-06-01"));
    QCOMPARE(Value("select 小計 from 請求書 where 伝票番号 = 1001 and 行番号 = 2").toInt(), 1);
    QVERIFY(Value("select 数量 from 請求書 where 伝票番号 = 1001 and 行番号 = 2").isNull());
    QCOMPARE(Value("select 金額 from 請求書 where 伝票番号 = 1001 and 行番号 = 0").toLongLong(), 5960LL);
    QCOMPARE(Value("select 数量 from 請求書 where 伝票番号 = 1002").toDouble(), 0.5);

    // A second run finds every row by its key: nothing is added or changed;
    // the three invoices it wrote are the same ones, replaced by themselves.
    const auto first = Snapshot();
    // A second run over the same data must find every row by its key.
    const ConversionResult again = ExecChg97to2000();
    QVERIFY(again.ok());
    QCOMPARE(Snapshot(), first);
    QCOMPARE(messages_->shown.size(), 2);
    // The second run's message counts the three invoices it replaced by themselves.
    QCOMPARE(messages_->lastText(), QStringLiteral("コンバートが終了しました\n\n登録済みの請求書 3 件を、以前のデータの同じ請求書"
                                                   "（伝票番号・顧客・日付が同じもの）で明細ごと置き換えました。"));
    // For every table the second run adds nothing and removes nothing.
    for (const ConversionTableCount& c : again.counts) {
        QCOMPARE(c.added, 0);
        QCOMPARE(c.removed, 0);
    }
}

void ConversionTest::secondRunOverStoredInvoices()
{
    placeEarlier("MarvSData.mdb");
    QVERIFY(ExecChg97to2000().ok());
    const QStringList once = InvoiceRows();

    // 1005 stored again as read (its line carried a time of day in the
    // earlier file); 1002 stored with a line added and its figures.
    InvoiceHeader h;
    // 1005 is stored again exactly as read, through the store's own path.
    EntryLines lines;
    QCOMPARE(ReadInvoice(1005, &h, &lines), InvoiceRead::Found);
    QVERIFY(StoreInvoice(h, lines));
    QCOMPARE(ReadInvoice(1002, &h, &lines), InvoiceRead::Found);
    // One line is added to 1002 with matching figures: 2250 + 800 = 3050, tax 152 (5 % of 3050 is
    // 152.5, cut), 3202 in all.
    lines.push_back(AmountLine(QStringLiteral("交通費"), 800));
    h.税抜計 = 3050;
    h.消費税 = 152;
    h.合計 = 3202;
    h.請求金額 = 3202;
    QVERIFY(StoreInvoice(h, lines));
    // Stored and computed figures agree before the second run.
    QCOMPARE(Figures(1002), QStringLiteral("2|3050/152/3202|3050/152/3202"));

    // A second run leaves what one run left.
    const ConversionResult again = ExecChg97to2000();
    QVERIFY2(again.ok(), qPrintable(again.error));
    // The second run puts every invoice row back as the first run left it, dropping the added
    // line.
    QCOMPARE(InvoiceRows(), once);
    QCOMPARE(again.replacedInvoices, 3);
    QVERIFY(again.skippedInvoices.isEmpty());
    QVERIFY(messages_->lastText().contains(QStringLiteral("登録済みの請求書 3 件を")));
    // Tom's ペン once: 110, tax 5 (5 %, 切り捨て), 115.
    QCOMPARE(Figures(1005), QStringLiteral("1|110/5/115|110/5/115"));
    // 作業費 only: 2,250, tax 112 (112.5 cut), 2,362.
    QCOMPARE(Figures(1002), QStringLiteral("1|2250/112/2362|2250/112/2362"));
}

void ConversionTest::storedInvoiceWithMoreLines()
{
    placeEarlier("MarvSData.mdb");
    // 1002 as the user stored it before converting, two lines.
    InvoiceHeader h;
    // 1002 stored before the run with two lines: 4500 + 800 = 5300, tax 265 at 5 %, 5565.
    h.伝票番号 = 1002;
    h.日付 = QDate(2005, 5, 10);
    h.顧客名 = QStringLiteral("O'Brien商会");
    h.敬称 = QStringLiteral("様");
    h.税区分 = QStringLiteral("外税");
    h.税抜計 = 5300;
    h.消費税 = 265;
    h.合計 = 5565;
    h.請求金額 = 5565;
    QVERIFY(StoreInvoice(h, {AmountLine(QStringLiteral("作業費"), 4500), AmountLine(QStringLiteral("交通費"), 800)}));
    // 1005 with its line twice, once with the time of day, as runs over a
    // stored invoice used to leave it.
    Exec("insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 税抜計, 消費税, 合計) values (1005, '2005-06-01', '山田太郎', 220, 11, 231)");
    // One header for 1005 and the same line key twice, differing only by the time of day.
    for (const char* day : {"2005-06-01", "2005-06-01 10:30:00"})
        Exec("insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 金額) values (1005, 1, 0, '山田太郎', ?, 'Tom''s ペン', 110)",
             {QString::fromLatin1(day)});

    const ConversionResult r = ExecChg97to2000();
    QVERIFY2(r.ok(), qPrintable(r.error));
    // Both invoices are replaced: 1002 goes back to its single earlier line, and 1005 to one line.
    QCOMPARE(r.replacedInvoices, 2);
    QVERIFY(r.skippedInvoices.isEmpty());
    QVERIFY(messages_->lastText().contains(QStringLiteral("登録済みの請求書 2 件を")));
    QCOMPARE(Figures(1002), QStringLiteral("1|2250/112/2362|2250/112/2362"));
    QCOMPARE(Value("select 品名 from 請求書 where 伝票番号 = 1002").toString(), QStringLiteral("作業費"));
    QCOMPARE(Figures(1005), QStringLiteral("1|110/5/115|110/5/115"));
    // No header is added beyond the three the earlier file holds.
    QCOMPARE(Count("請求書ヘッダ"), 3);
}

void ConversionTest::valuesAsReadTextsAsTyped()
{
    // The settings row held links; the earlier one holds Null and empty texts.
    Exec("insert into 自社情報 (自社名, 顧客リンクアプリ, 顧客リンクパス, 商品リンクアプリ, 商品リンクパス) "
         "values ('旧', 'Norv顧客管理', '/a.mdb', 'MarvM見積書', '/b.mdb')");
    // The stored settings row holds link values, and the earlier row has Null or empty text in
    // their place.
    RowsSource src;
    // The earlier texts carry control characters, a tab, and a lone \n and a lone \r.
    src.add("自社情報", {"自社名", "自社情報", "顧客リンクアプリ", "顧客リンクパス", "商品リンクアプリ", "商品リンクパス"},
            {{QString("甲\x02社"), QString("〒100\n東京\x05都\rX\tY"), QVariant(), QString(""), QVariant(), QVariant()}});
    src.add("顧客マスタ", {"顧客名", "顧客情報", "ふりがな"},
            {{QString("乙\x1b商店"), QString("一\r\n二\x7f"), QString("おつ\x01")}});
    QVERIFY(ConvertEarlierTables(src, DataDb()).ok());
    // Control characters and the tab are removed, and a lone \n or \r each become \r\n, for
    // example "〒100\n東京\x05都\rX\tY" becomes "〒100\r\n東京都\r\nXY". Null is written as null and an
    // empty text as an empty text, over the stored link values.
    QCOMPARE(RowTexts(SqlQuery(DataDb(), "select 自社名, 自社情報, typeof(顧客リンクアプリ), typeof(顧客リンクパス), 顧客リンクパス, "
                                         "typeof(商品リンクアプリ), typeof(商品リンクパス) from 自社情報")),
             QStringList{QStringLiteral("甲社|〒100\r\n東京都\r\nXY|null|text||null|null")});
    // An existing \r\n stays a single line break, and \x7f is removed like the other control
    // characters.
    QCOMPARE(RowTexts(SqlQuery(DataDb(), "select 顧客名, 顧客情報, ふりがな from 顧客マスタ")),
             QStringList{QStringLiteral("乙商店|一\r\n二|おつ")});
}

void ConversionTest::rowsTheEarlierFileLacksStay()
{
    placeEarlier("MarvSData.mdb");
    // A customer the earlier file lacks must come through unchanged.
    Exec("insert into 顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称, 税区分) values ('既存顧客', '住所', 'きそん', '様', '内税')");
    // Found without regard to letter case, fields the run doesn't write kept.
    Exec("insert into 顧客マスタ (顧客名, 顧客情報, 税区分) values ('o''brien商会', '旧住所', '外税')");
    // The lower-case o'brien商会 and TOM'S ペン match the earlier rows. After the run they take the
    // earlier spelling and the copied fields, while 税区分 and 商品区分 keep what was stored.
    Exec("insert into 商品マスタ (品名, 単価, 商品区分) values ('TOM''S ペン', 99, '文具')");
    // The settings row takes the earlier company name, but keeps 自社名サイズ and 自社名フォント, which the
    // earlier file does not supply.
    Exec("insert into 自社情報 (自社名, 自社名サイズ, 自社名フォント, 最大請求書番号) values ('旧社名', 14, 'IPAPMincho', 3)");
    const QStringList before = TableRows(DataDb(), "顧客マスタ").filter("既存顧客");

    QVERIFY(ExecChg97to2000().ok());
    QCOMPARE(TableRows(DataDb(), "顧客マスタ").filter("既存顧客"), before);
    // Six customers: the five earlier ones, into which the case-different name merged, plus 既存顧客.
    QCOMPARE(Count("顧客マスタ"), 6);
    QCOMPARE(Count("顧客マスタ", "顧客名 = ?", {"O'Brien商会"}), 1);
    QCOMPARE(Value("select 税区分 from 顧客マスタ where 顧客名 = ?", {"O'Brien商会"}).toString(), QStringLiteral("外税"));
    QVERIFY(Value("select 顧客情報 from 顧客マスタ where 顧客名 = ?", {"O'Brien商会"}).toString().contains("150-0001"));
    QCOMPARE(Count("商品マスタ"), 5);
    QCOMPARE(Value("select 単価 from 商品マスタ where 品名 = ?", {"Tom's ペン"}).toDouble(), 110.0);
    QCOMPARE(Value("select 商品区分 from 商品マスタ where 品名 = ?", {"Tom's ペン"}).toString(), QStringLiteral("文具"));
    QCOMPARE(Count("自社情報"), 1);
    QCOMPARE(Value("select 自社名 from 自社情報").toString(), QStringLiteral("株式会社テスト商事"));
    QCOMPARE(Value("select 自社名サイズ from 自社情報").toInt(), 14);
    QCOMPARE(Value("select 自社名フォント from 自社情報").toString(), QStringLiteral("IPAPMincho"));
}

void ConversionTest::invoiceNumbersAlreadyTaken()
{
    placeEarlier("MarvSData.mdb");
    // 1001 is stored for another customer, 1005 for the same customer on
    // another day: both stay as they are. 1002 is the same invoice (same
    // customer and day) and is rewritten.
    Exec("insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 合計) values (1001, '2005-04-30', '別の顧客', 500)");
    // 1001's two stored lines belong to another customer, so they must survive the run untouched.
    for (int line = 0; line < 2; ++line)
        Exec("insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 金額) values (1001, 1, ?, '別の顧客', "
             "'2005-04-30', '既存品', 250)",
             {line});
    // A line for 1005 with no header, dated 2005-06-02 rather than the earlier 2005-06-01.
    Exec("insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名) values (1005, 1, 0, '山田太郎', '2005-06-02', 'X')");
    // The customer differs only by letter case, so this is the same invoice as the earlier 1002.
    Exec("insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 合計) values (1002, '2005-05-10', 'O''BRIEN商会', 1)");
    // 2000 is not in the earlier file, yet it raises the counter.
    Exec("insert into 請求書ヘッダ (伝票番号, 日付, 顧客名) values (2000, '2006-01-10', '別の顧客')");
    Exec("insert into 自社情報 (自社名, 最大請求書番号) values ('旧社名', 1500)");

    const ConversionResult r = ExecChg97to2000();
    QVERIFY(r.ok());
    // The skipped numbers are listed in ascending order, and the message names them.
    QCOMPARE(r.skippedInvoices, QList<qint64>({1001, 1005}));
    QCOMPARE(r.replacedInvoices, 1);
    QVERIFY(messages_->lastText().startsWith("コンバートが終了しました"));
    QVERIFY(messages_->lastText().contains("1001, 1005"));

    QCOMPARE(Value("select 顧客名 from 請求書ヘッダ where 伝票番号 = 1001").toString(), QStringLiteral("別の顧客"));
    QCOMPARE(Value("select 合計 from 請求書ヘッダ where 伝票番号 = 1001").toLongLong(), 500LL);
    QCOMPARE(Count("請求書", "伝票番号 = 1001"), 2);
    // 1001 keeps only its own lines; none of the earlier lines are written under it.
    QCOMPARE(Count("請求書", "伝票番号 = 1001 and 顧客名 <> '別の顧客'"), 0);
    // No header is created for 1005, and the stored line remains its only one.
    QCOMPARE(Count("請求書ヘッダ", "伝票番号 = 1005"), 0);
    QCOMPARE(Count("請求書", "伝票番号 = 1005"), 1);
    QCOMPARE(Count("請求書ヘッダ", "伝票番号 = 1002"), 1);
    // 1002 is rewritten with the earlier figures, 2362 in all.
    QCOMPARE(Value("select 合計 from 請求書ヘッダ where 伝票番号 = 1002").toLongLong(), 2362LL);
    QCOMPARE(Count("請求書", "伝票番号 = 1002"), 1);

    // The counter: the largest of the copied 1005, the 1500 before and the stored 2000.
    QCOMPARE(Value("select 最大請求書番号 from 自社情報").toLongLong(), 2000LL);
}

void ConversionTest::sameInvoiceAtAnotherTimeOfDay_data()
{
    QTest::addColumn<QStringList>("stored");  // statements
    QTest::addColumn<qint64>("number");
    // The figures are written out by hand from the earlier invoice, in Figures' format.
    QTest::addColumn<QString>("figures");  // of the earlier invoice, by hand
    // An invoice is its customer and day; the time of day a date carries
    // tells nothing. The earlier headers hold dates without one.
    QTest::newRow("header with a time of day")
        << QStringList{"insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 合計) values (1002, '2005-05-10 09:15:00', "
                       "'O''Brien商会', 1)",
                       "insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 金額) values (1002, 1, 0, "
                       "'O''Brien商会', '2005-05-10 09:15:00', '既存品', 1)"}
        << 1002LL << "1|2250/112/2362|2250/112/2362";
    QTest::newRow("lines only, with a time of day")
        << QStringList{"insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 金額) values (1005, 1, 0, "
                       "'山田太郎', '2005-06-01 18:45:00', '既存品', 1)",
                       "insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名, 金額) values (1005, 1, 1, "
                       "'山田太郎', '2005-06-01 18:45:00', '既存品', 1)"}
        << 1005LL << "1|110/5/115|110/5/115";
}

void ConversionTest::sameInvoiceAtAnotherTimeOfDay()
{
    QFETCH(QStringList, stored);
    QFETCH(qint64, number);
    QFETCH(QString, figures);
    placeEarlier("MarvSData.mdb");
    for (const QString& sql : stored)
        Exec(sql);
    const ConversionResult r = ExecChg97to2000();
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(r.skippedInvoices.isEmpty());
    QCOMPARE(r.replacedInvoices, 1);
    QCOMPARE(Figures(qint32(number)), figures);
    // The stored 既存品 lines are gone, replaced by the earlier ones.
    QCOMPARE(Count("請求書", "伝票番号 = ? and 品名 = '既存品'", {number}), 0);
}

void ConversionTest::nullKeysSkippedAndCounted()
{
    RowsSource src;
    // The rows with a Null key are two customers with no name, a code row with no code and a line
    // with no number, 4 in all. Each table keeps its one row with a key.
    src.add("顧客マスタ", {"顧客名", "ふりがな"},
            {{QVariant(), "なし"}, {QString("甲"), "こう"}, {QVariant(), "なし2"}});
    src.add("コードマスタ", {"kcode", "code", "sname"}, {{QString("単位"), QVariant(), QString("個")}});
    src.add("請求書", {"顧客名", "日付", "伝票番号", "伝票区分", "行番号", "品名"},
            {{QString("甲"), QDateTime(QDate(2005, 1, 1), QTime(0, 0)), QVariant(), qint64(1), qint64(0), QString("a")},
             {QString("甲"), QDateTime(QDate(2005, 1, 1), QTime(0, 0)), qint64(7), qint64(1), qint64(0), QString("b")}});
    // Run twice: the skipped rows are counted again and never stored, and the rows with keys are
    // not duplicated.
    for (int run = 0; run < 2; ++run) {
        const ConversionResult r = ConvertEarlierTables(src, DataDb());
        QVERIFY(r.ok());
        QCOMPARE(r.nullKeyRows, 4);
        QCOMPARE(Count("顧客マスタ"), 1);
        QCOMPARE(Count("コードマスタ"), 0);
        QCOMPARE(Count("請求書"), 1);
        // The done text reports the 4 skipped rows.
        QVERIFY(ConversionDoneText(r).contains("4 件"));
    }
}

// After a run the next proposed number is above every number stored: the
// copied counter, the counter before, every header and every line, also a
// line whose invoice has no header.
void ConversionTest::skippedNumbersNamedFirstTen_data()
{
    QTest::addColumn<int>("count");  // numbers 1001, 1002, ... skipped
    QTest::addColumn<QString>("listed");
    // Only ten numbers are listed. Beyond that, "ほか N 件" gives count minus 10, for example 18003
    // gives 17993.
    const QString ten = "1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010";
    QTest::newRow("two") << 2 << "1001, 1002";
    QTest::newRow("ten") << 10 << ten;
    QTest::newRow("eleven") << 11 << ten + "\nほか 1 件";
    QTest::newRow("18,003") << 18003 << ten + "\nほか 17993 件";
}

void ConversionTest::skippedNumbersNamedFirstTen()
{
    QFETCH(int, count);
    QFETCH(QString, listed);
    ConversionResult r;
    // The result is built by hand, since only the text made from it is checked.
    r.status = ConversionResult::Done;
    for (int i = 0; i < count; ++i)
        r.skippedInvoices << 1001 + i;
    QCOMPARE(ConversionDoneText(r), QStringLiteral("コンバートが終了しました\n\n次の伝票番号は別の顧客・日付の請求書として"
                                                   "登録済みのため、変換しませんでした：\n") +
                                        listed);
}

void ConversionTest::counterAboveEveryStoredNumber_data()
{
    QTest::addColumn<qint64>("copiedCounter");
    QTest::addColumn<qint64>("earlierHeader");
    QTest::addColumn<qint64>("earlierLinesOnly");
    QTest::addColumn<qint64>("storedLinesOnly");  // 0: none
    QTest::addColumn<qint64>("next");
    // next is the largest of the four numbers plus one: 10, 5, 12 and none give 13, and 10, 5, 7
    // and 40 give 41.
    QTest::newRow("earlier lines without a header, above all") << 10LL << 5LL << 12LL << 0LL << 13LL;
    QTest::newRow("lines without a header in the data file, above all") << 10LL << 5LL << 7LL << 40LL << 41LL;
    QTest::newRow("a header above the lines") << 10LL << 20LL << 12LL << 0LL << 21LL;
    QTest::newRow("the copied counter above all") << 30LL << 20LL << 12LL << 0LL << 31LL;
}

void ConversionTest::counterAboveEveryStoredNumber()
{
    QFETCH(qint64, copiedCounter);
    QFETCH(qint64, earlierHeader);
    QFETCH(qint64, earlierLinesOnly);
    QFETCH(qint64, storedLinesOnly);
    QFETCH(qint64, next);
    // A line with no header, stored in the data file before the run.
    if (storedLinesOnly > 0)
        Exec("insert into 請求書 (伝票番号, 伝票区分, 行番号, 顧客名, 日付, 品名) values (?, 1, 0, '丙', '2006-01-10', 'z')",
             {storedLinesOnly});
    const QDateTime day(QDate(2005, 1, 1), QTime(0, 0));
    RowsSource src;
    src.add("自社情報", {"自社名", "最大請求書番号"}, {{QString("甲"), copiedCounter}});
    // The earlier header carries earlierHeader; the second line's number, earlierLinesOnly, has no
    // header.
    src.add("請求書ヘッダ", {"伝票番号", "顧客名", "日付"}, {{earlierHeader, QString("乙"), day}});
    src.add("請求書", {"顧客名", "日付", "伝票番号", "伝票区分", "行番号", "品名"},
            {{QString("乙"), day, earlierHeader, qint64(1), qint64(0), QString("a")},
             {QString("乙"), day, earlierLinesOnly, qint64(1), qint64(0), QString("b")}});
    const ConversionResult r = ConvertEarlierTables(src, DataDb());
    QVERIFY2(r.ok(), qPrintable(r.error));
    // No header is created for a number that only has lines.
    QCOMPARE(Count("請求書ヘッダ", "伝票番号 = ?", {earlierLinesOnly}), 0);
    QCOMPARE(Count("請求書", "伝票番号 = ?", {earlierLinesOnly}), 1);
    // Proc管理 with "Get" reads the next proposed invoice number.
    QCOMPARE(Proc管理(QStringLiteral("最大請求書番号"), QStringLiteral("Get"), 0).toLongLong(), next);
}

void ConversionTest::failingStepRollsBackEverything()
{
    RowsSource src;
    src.add("顧客マスタ", {"顧客名"}, {{QString("甲")}});
    src.add("請求書ヘッダ", {"伝票番号", "顧客名"}, {{qint64(1), QString("甲")}});
    // Customers and headers are written before 請求書 fails to read, and the snapshot check proves
    // those writes were undone.
    src.failing << "請求書";
    const auto before = Snapshot();
    const ConversionResult r = ConvertEarlierTables(src, DataDb());
    QCOMPARE(r.status, ConversionResult::Failed);
    QCOMPARE(r.failedTable, QStringLiteral("請求書"));
    QCOMPARE(Snapshot(), before);
    QVERIFY(ConversionFailedText(r).contains("請求書"));
}

void ConversionTest::failingWriteRollsBackEverything()
{
    placeEarlier("MarvSData.mdb");
    // The trigger aborts every insert into 請求書, so the failure comes while writing, after earlier
    // tables were written in the same run.
    Exec("create trigger no_lines before insert on 請求書 begin select raise(abort, 'no lines'); end");
    const auto before = Snapshot();
    const ConversionResult r = ExecChg97to2000();
    QCOMPARE(r.status, ConversionResult::Failed);
    QCOMPARE(Snapshot(), before);
    // A single 注意 message is shown, naming the failed table and without the done text.
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.last().title, QStringLiteral("注意"));
    QVERIFY(messages_->lastText().contains("請求書 の変換に失敗しました"));
    QVERIFY(!messages_->lastText().contains("コンバートが終了しました"));
}

void ConversionTest::notFound_data()
{
    QTest::addColumn<QString>("present");  // a file in the data folder ("" none)
    QTest::addColumn<QString>("told");     // what the message adds about it
    QTest::newRow("no file") << "" << "";
    // Taken on no guess: only named, with what to do.
    QTest::newRow("name in capitals") << "MARVSDATA.MDB"
                                      << "\nフォルダには MARVSDATA.MDB があります。変換するには、ファイル名を MarvSData.mdb "
                                         "に変えてから、もう一度実行してください。";
    // A file under another name is not mentioned at all.
    QTest::newRow("another name") << "MarvSData-old.mdb" << "";
}

void ConversionTest::notFound()
{
    QFETCH(QString, present);
    QFETCH(QString, told);
    if (!present.isEmpty()) {
        const QString copied = CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/MarvSData.mdb"), DataFolder);
        // A copy of the fixture under the row's name is placed where the run looks.
        QVERIFY(QFile::rename(copied, DataFolder + present));
    }
    const auto before = Snapshot();
    const ConversionResult r = ExecChg97to2000();
    QCOMPARE(r.status, ConversionResult::NotFound);
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.last().title, QStringLiteral("キーチェック"));
    // The folder is shown as QDir::cleanPath gives it, followed by what the row adds about a file
    // found there.
    QCOMPARE(messages_->lastText(), QStringLiteral("Access97のデータは見つかりませんでした。\n探したフォルダ：%1\n"
                                                   "探したファイル名：MarvSData.mdb")
                                            .arg(QDir::cleanPath(DataFolder)) +
                                        told);
    QCOMPARE(Snapshot(), before);
}

void ConversionTest::damagedFile()
{
    placeEarlier("truncated.mdb");
    const auto before = Snapshot();
    const ConversionResult r = ExecChg97to2000();
    // A truncated file counts as failing to open; the message names the file and ends with what to
    // do.
    QCOMPARE(r.status, ConversionResult::OpenFailed);
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.last().title, QStringLiteral("注意"));
    QVERIFY(messages_->lastText().contains("MarvSData.mdb"));
    QVERIFY(messages_->lastText().endsWith("「最適化/修復」で修復してから、もう一度実行してください。"));
    QCOMPARE(Snapshot(), before);
}

void ConversionTest::emptyTables()
{
    placeEarlier("MarvSData-empty-tables.mdb");
    // An existing customer, so that the snapshot shows an empty earlier file removes nothing.
    Exec("insert into 顧客マスタ (顧客名) values ('既存顧客')");
    const auto before = Snapshot();
    const ConversionResult r = ExecChg97to2000();
    QVERIFY(r.ok());
    QCOMPARE(Snapshot(), before);
    QCOMPARE(messages_->lastText(), QStringLiteral("コンバートが終了しました"));
}

void ConversionTest::foreignFileRefused_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("name");   // renamed in the copy ("" none)
    QTest::addColumn<QString>("other");
    QTest::addColumn<QStringList>("named");  // what the message names as missing
    // The link files' customers have 名称 and address pieces in place of 顧客名 and 顧客情報.
    const QStringList customer = {"顧客マスタ の列 顧客名", "顧客マスタ の列 顧客情報"};
    // The four tables that the link and sample files lack.
    const QStringList four = {"テーブル 商品マスタ", "テーブル コードマスタ", "テーブル 請求書ヘッダ", "テーブル 請求書"};
    QTest::newRow("Norv link file") << "link-norv.mdb" << "" << "" << (QStringList{"テーブル 自社情報"} + customer + four);
    QTest::newRow("Norv II link file") << "link-norv2.mdb" << "" << "" << (QStringList{"テーブル 自社情報"} + customer + four);
    QTest::newRow("Tesmo link file") << "link-tesmo.mdb" << "" << "" << (QStringList{"テーブル 自社情報"} + customer + four);
    QTest::newRow("product link file") << "link-products.mdb" << "" << ""
                                       << QStringList{"テーブル 自社情報", "テーブル 顧客マスタ", "テーブル コードマスタ",
                                                      "テーブル 請求書ヘッダ", "テーブル 請求書"};
    QTest::newRow("Jet 3 sample") << "jet3-sample.mdb" << "" << ""
                                  << (QStringList{"テーブル 自社情報", "テーブル 顧客マスタ"} + four);
    // name is renamed to other inside the copy, so exactly one table or column goes missing.
    QTest::newRow("damaged table list") << "MarvSData.mdb" << "請求書ヘッダ" << "請求書ヘッタ"
                                        << QStringList{"テーブル 請求書ヘッダ"};
    QTest::newRow("key column missing") << "MarvSData.mdb" << "伝票区分" << "伝票区X" << QStringList{"請求書 の列 伝票区分"};
    QTest::newRow("copied column missing") << "MarvSData.mdb" << "消費税" << "消費X" << QStringList{"請求書ヘッダ の列 消費税"};
    QTest::newRow("settings column missing") << "MarvSData.mdb" << "最大請求書番号" << "最大請求書番X"
                                             << QStringList{"自社情報 の列 最大請求書番号"};
}

void ConversionTest::foreignFileRefused()
{
    QFETCH(QString, fixture);
    QFETCH(QString, name);
    QFETCH(QString, other);
    QFETCH(QStringList, named);
    if (fixture == "jet3-sample.mdb") {
        // Not ours to copy: read where it is.
        const QString source = QStringLiteral(MARV_SHARED_FIXTURES_DIR "/access/") + fixture;
        if (!QFileInfo::exists(source))
            QSKIP("jet3-sample.mdb is not at hand");
        // A symbolic link in place of a copy, pointing at the shared file.
        QVERIFY(QFile::link(source, DataFolder + EarlierDataFileName));
    } else {
        placeEarlier(fixture);
    }
    if (!name.isEmpty())
        QVERIFY(RenameInAccessFile(DataFolder + EarlierDataFileName, name, other));
    Exec("insert into 顧客マスタ (顧客名) values ('既存顧客')");
    const auto before = Snapshot();
    const ConversionResult r = ExecChg97to2000();
    QCOMPARE(r.status, ConversionResult::OpenFailed);
    QCOMPARE(Snapshot(), before);
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.last().title, QStringLiteral("注意"));
    const QString text = messages_->lastText();
    // The text after "足りないもの：" up to the end of its line, split on "、", must equal named, in the
    // same order.
    QCOMPARE(text.section(QStringLiteral("足りないもの："), 1).section('\n', 0, 0).split(QStringLiteral("、")), named);
    // Another program's file is no earlier file; the earlier file with a
    // damaged name is a damaged one, and the message says what to do.
    if (fixture != "MarvSData.mdb") {
        // A foreign file and a damaged earlier file get different opening and closing texts.
        QVERIFY2(text.startsWith("MarvSData.mdb は以前のリリースのデータファイルではないため、変換できません。"), qPrintable(text));
        QVERIFY(text.endsWith("データファイルは変更していません。"));
    } else {
        QVERIFY2(text.startsWith("MarvSData.mdb は以前のリリースのデータファイルですが、壊れているため変換できません。"),
                 qPrintable(text));
        QVERIFY(text.endsWith("データファイルは変更していません。\nバックアップしてある MarvSData.mdb に置き換えるか、"
                              "Microsoft Access の「最適化/修復」で修復してから、もう一度実行してください。"));
    }
}

void ConversionTest::headersTakeTheEarlierTaxClass()
{
    // The earlier release computed every invoice with its settings' class
    // (外税 in the fixture). A header the run writes takes it, also over a
    // class the data file held: its figures are the earlier ones.
    placeEarlier("MarvSData.mdb");
    // A stored 非課税 on 1002, which the run must overwrite with the earlier 外税.
    Exec("insert into 請求書ヘッダ (伝票番号, 日付, 顧客名, 税区分) values (1002, '2005-05-10', 'O''Brien商会', '非課税')");
    QVERIFY(ExecChg97to2000().ok());
    QCOMPARE(Value("select 税区分 from 請求書ヘッダ where 伝票番号 = 1001").toString(), QStringLiteral("外税"));
    QCOMPARE(Value("select 税区分 from 請求書ヘッダ where 伝票番号 = 1005").toString(), QStringLiteral("外税"));
    QCOMPARE(Value("select 税区分 from 請求書ヘッダ where 伝票番号 = 1002").toString(), QStringLiteral("外税"));

    // 1001 stored again as 内税, with that class's figures; a second run
    // writes the earlier figures back, and with them their class.
    Exec("update 請求書ヘッダ set 税区分 = '内税', 消費税 = 893, 税抜計 = 18067, 合計 = 18960 where 伝票番号 = 1001");
    // 1001 was stored as 内税 with that class's figures. The run writes back the earlier figures,
    // 18960 + 938 = 19898, and the 外税 that goes with them.
    QVERIFY(ExecChg97to2000().ok());
    QCOMPARE(Value("select 税区分 || '/' || 消費税 || '/' || 税抜計 || '/' || 合計 || '/' || 請求金額 from 請求書ヘッダ "
                   "where 伝票番号 = 1001")
                 .toString(),
             QStringLiteral("外税/938/18960/19898/19898"));

    // Settings changed later: a converted invoice still reads with the
    // figures it was stored with.
    Exec("update 自社情報 set 税区分 = '内税'");
    const QString rounding = Value("select 税端数 from 自社情報").toString();
    // Even after the settings change to 内税, each converted invoice, computed with its own stored
    // class, matches its stored figures.
    for (qint32 number : {1001, 1002, 1005}) {
        InvoiceHeader h;
        EntryLines lines;
        QCOMPARE(ReadInvoice(number, &h, &lines), InvoiceRead::Found);
        // The class is stored, not Null, so reading the invoice does not fall back to the
        // settings.
        QVERIFY(!h.税区分Null);
        const InvoiceTotals t = ComputeTotals(lines, h.税区分, rounding, h.日付);
        QCOMPARE(QVariant(t.税抜計.value_or(-1)).toLongLong(), h.税抜計.toLongLong());
        QCOMPARE(QVariant(t.消費税.value_or(-1)).toLongLong(), h.消費税.toLongLong());
        QCOMPARE(QVariant(t.合計.value_or(-1)).toLongLong(), h.合計.toLongLong());
    }

    // No class in the earlier settings: 内税, as its settings page read it.
    RowsSource src;
    // A settings row with a Null class gives 内税 to the headers the run writes.
    src.add("自社情報", {"自社名", "税区分"}, {{QString("甲"), QVariant()}});
    src.add("請求書ヘッダ", {"伝票番号", "顧客名"}, {{qint64(77), QString("乙")}});
    QVERIFY(ConvertEarlierTables(src, DataDb()).ok());
    QCOMPARE(Value("select 税区分 from 請求書ヘッダ where 伝票番号 = 77").toString(), QStringLiteral("内税"));
}

namespace {
// The tables of the earlier-release fixture, read once.
const RowsSource& FixtureTables()
{
    // The static local is built once, on first call, and shared by the _data function and the
    // test. An unreadable fixture stops the run.
    static const RowsSource source = [] {
        RowsSource src;
        AccessFile f;
        QString error;
        if (!f.open(QStringLiteral(MARV_FIXTURES_DIR "/access/MarvSData.mdb"), &error))
            qFatal("%s", qPrintable(error));
        for (const QString& t : ConvertedTables) {
            if (!f.readTable(t, &src.tables[t], &error))
                qFatal("%s", qPrintable(error));
        }
        return src;
    }();
    return source;
}
}  // namespace

void ConversionTest::copiedColumnMissing_data()
{
    // The fixture holds exactly the columns the six steps copy: a copy of it
    // that lacks any one of them is refused as damaged, naming it.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // With nothing dropped, the run must succeed, which shows that the refusals come only from the
    // dropped column.
    QTest::newRow("nothing missing") << QString() << QString();
    for (const QString& t : ConvertedTables)
        for (const QString& c : FixtureTables().tables.value(t).columnNames())
            QTest::newRow(qPrintable(t + "." + c)) << t << c;
}

void ConversionTest::copiedColumnMissing()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // A copy of the cached tables, so dropping a column leaves the shared ones as they were.
    RowsSource damaged = FixtureTables();
    if (!table.isEmpty())
        damaged.drop(table, column);
    Exec("insert into 顧客マスタ (顧客名) values ('既存顧客')");
    Exec("insert into 自社情報 (自社名, 最大請求書番号) values ('旧社名', 10)");
    const auto before = Snapshot();
    // The file name is given so that the messages can name it.
    const ConversionResult r = ConvertEarlierSource(damaged, EarlierDataFileName, DataDb());
    if (table.isEmpty()) {
        QVERIFY2(r.ok(), qPrintable(r.error));
        // wroteAnything is true after a good run and must be false after a refusal.
        QVERIFY(r.wroteAnything());
        QCOMPARE(Count("請求書ヘッダ"), 3);
        return;
    }
    QCOMPARE(r.status, ConversionResult::OpenFailed);
    QVERIFY(!r.wroteAnything());
    QCOMPARE(Snapshot(), before);
    QVERIFY(r.damaged);
    QVERIFY2(r.error.startsWith("MarvSData.mdb は以前のリリースのデータファイルですが、壊れているため変換できません。"), qPrintable(r.error));
    // The error ends by naming exactly "table の列 column".
    QCOMPARE(r.error.section(QStringLiteral("足りないもの："), 1), QStringLiteral("%1 の列 %2").arg(table, column));
}

QTEST_GUILESS_MAIN(ConversionTest)
#include "test_conversion.moc"
