/*
 * Tests for importing customer and product lists from the Access link files of several apps into
 * the work tables w顧客マスタ and w商品マスタ. CheckLink validates the app and path first,
 * ComposeCustomerBlock builds the multi-line customer block from postal code, address and phone
 * fields, and ImportCustomerLink and ImportProductLink return a LinkResult and report errors and
 * notices through optional out-parameters. The tests copy fixture files into the temporary store's
 * folder and seed each list with one earlier row, then check that a successful import replaces
 * that row and a failed one leaves it in place. Later tests register the list with Entry顧客情報 or
 * Entry商品情報 and check what the master keeps.
 */
#include "app/datastore/accessfile.h"
#include "app/datastore/db.h"
#include "masters/linkimport.h"
#include "masters/masterstore.h"
#include "support/testsupport.h"

#include <QtTest>

namespace {

QString Fixture(const QString& name, const QString& dir)
{
    // Copies the named file from the fixtures' access folder into dir and returns its path;
    // callers treat an empty path as a failed copy.
    return CopyFixture(QStringLiteral(MARV_FIXTURES_DIR "/access/") + name, dir);
}

// w顧客マスタ as "name|block|kana|honorific", CR LF shown as "/", Null as "-".
QStringList Customers()
{
    QStringList out;
    // 税区分 and チェック are read only to flag them: the import must leave both Null, and a row with
    // either set gets an extra field and fails the compare.
    QSqlQuery q = SqlQuery(WorkDb(), "select 顧客名, 顧客情報, ふりがな, 敬称, 税区分, チェック from w顧客マスタ order by rowid");
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 4; ++i)
            f << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString().replace("\r\n", "/"));
        if (!q.value(4).isNull() || !q.value(5).isNull())
            f << QStringLiteral("tax or tick written");
        out << f.join('|');
    }
    return out;
}

}  // namespace

class LinkImportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checks_data();
    void checks();
    void block_data();
    void block();
    void customerLink_data();
    void customerLink();
    void unknownAppAndBadFile();
    void foreignLinkFile_data();
    void foreignLinkFile();
    void fileLackingAColumnIsRefused_data();
    void fileLackingAColumnIsRefused();
    void productLink();
    void cutNameNeverMerges_data();
    void cutNameNeverMerges();
    void registeringImportKeepsStored();

private:
    std::unique_ptr<TempDataStore> store_;
};

void LinkImportTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    ScriptMessages();
}

void LinkImportTest::cleanup() { store_.reset(); }

void LinkImportTest::checks_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("path");  // "@" stands for an existing file, "#" for a folder
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("subject");
    // The checks run in order: the app first, then whether a path was given, then whether the file
    // exists. A folder counts as a missing file, and the subject is the caption passed in.
    QTest::newRow("no app") << "" << "" << "メッセージ" << "リンクアプリが指定されてません";
    QTest::newRow("no path") << AppNorv << "" << "メッセージ" << "リンクパスが指定されてません";
    QTest::newRow("missing file") << AppNorv << "/nonexistent/x.mdb" << "ファイルなし" << "顧客リンク参照";
    QTest::newRow("folder") << AppNorv << "#" << "ファイルなし" << "顧客リンク参照";
    QTest::newRow("file") << AppNorv << "@" << "" << "";
}

void LinkImportTest::checks()
{
    QFETCH(QString, app);
    QFETCH(QString, path);
    QFETCH(QString, detail);
    QFETCH(QString, subject);
    if (path == "#")
        path = store_->folder();
    else if (path == "@")
        path = Fixture("link-norv.mdb", store_->folder());
    const auto fail = CheckLink(app, path, QStringLiteral("顧客リンク参照"));
    // CheckLink returns an empty optional when the link is usable, so a value is expected only
    // where a detail is listed.
    QCOMPARE(fail.has_value(), !detail.isEmpty());
    if (fail) {
        QCOMPARE(fail->detail, detail);
        QCOMPARE(fail->subject, subject);
    }
}

void LinkImportTest::block_data()
{
    QTest::addColumn<QVariant>("postal");
    QTest::addColumn<QVariant>("tel");
    QTest::addColumn<QVariant>("fax");
    QTest::addColumn<bool>("phone");
    QTest::addColumn<QVariant>("block");
    const QVariant null = NullValue();
    // A 7-digit postal code gets a dash after its third digit, "1000001" becomes "〒100-0001", and
    // each piece ends with CR LF except the phone line.
    QTest::newRow("full") << QVariant("1000001") << QVariant("03-1") << QVariant("03-2") << true
                          << QVariant("〒100-0001\r\nA1\r\nA2\r\nTEL 03-1 FAX 03-2");
    // A Null postal code gives no 〒 line, and an empty tel drops its piece but keeps the space
    // before FAX.
    QTest::newRow("fax only") << null << QVariant("") << QVariant("03-2") << true << QVariant("A1\r\nA2\r\n FAX 03-2");
    // A 5-digit postal code is kept as it stands, and with no tel or fax there is no phone line,
    // so the block ends with CR LF.
    QTest::newRow("dash and 5 digits kept") << QVariant("12345") << null << null << true << QVariant("〒12345\r\nA1\r\nA2\r\n");
    // With phone false, tel and fax are left out even when set; a postal code that already has a
    // dash is kept.
    QTest::newRow("no phone pieces") << QVariant("530-0001") << QVariant("1") << QVariant("2") << false
                                     << QVariant("〒530-0001\r\nA1\r\nA2\r\n");
}

void LinkImportTest::block()
{
    QFETCH(QVariant, postal);
    QFETCH(QVariant, tel);
    QFETCH(QVariant, fax);
    QFETCH(bool, phone);
    QFETCH(QVariant, block);
    QCOMPARE(ComposeCustomerBlock(postal, "A1", "A2", phone, tel, fax), block);
    // When every piece is Null or empty, the block is Null rather than an empty string.
    QVERIFY(ComposeCustomerBlock(NullValue(), "", NullValue(), true, NullValue(), "").isNull());
}

void LinkImportTest::customerLink_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    // The first customer has no block and no honorific (both Null); the others show which pieces
    // each block keeps or drops.
    QTest::newRow("Norv") << AppNorv << "link-norv.mdb"
                          << QStringList{"空欄商事|-|くうらんしょうじ|-",
                                         "D'Arcy設計|〒530-0001/大阪府大阪市北区梅田1-1/|だーしーせっけい|様",
                                         "南風商店|沖縄県那覇市泉崎1-2/ FAX 098-222-3333|なんぷうしょうてん|様",
                                         "西村工業|〒12345/TEL 06-4444-5555|にしむらこうぎょう|殿",
                                         "北斗電機株式会社|〒100-0001/東京都千代田区千代田1-1/千代田ビル5F/TEL 03-1111-2222 FAX 03-1111-2223|ほくとでんき|御中"};
    // NorvII reads its phone from the tel1 column, so the second customer, whose row has only a
    // fax, gets " FAX …" alone.
    QTest::newRow("NorvII uses tel1") << AppNorv2 << "link-norv2.mdb"
                                      << QStringList{"東邦システム株式会社|〒231-0062/神奈川県横浜市中区桜木町1-1/TEL 045-111-2222 FAX 045-111-2223|とうほうしすてむ|御中",
                                                     "北斗電機株式会社|〒100-0001/東京都千代田区千代田1-1/ FAX 03-1111-2223|ほくとでんき|御中"};
    // Tesmo blocks end with CR LF after the TEL line, unlike Norv's; the phone comes from the
    // separate 電話番号 table checked below.
    QTest::newRow("Tesmo phone order") << AppTesmo << "link-tesmo.mdb"
                                       << QStringList{"O'Neil's Bakery|〒810-0001/福岡県福岡市中央区天神2-2/TEL 092-000-0001/|おにーるずべーかりー|様",
                                                      "中央食品株式会社|〒460-0008/愛知県名古屋市中区栄3-3/栄ビル/TEL 052-000-0011/|ちゅうおうしょくひん|御中",
                                                      "電話なし商店|〒980-0811/宮城県仙台市青葉区一番町4-4/|でんわなししょうてん|様"};
}

void LinkImportTest::customerLink()
{
    QFETCH(QString, app);
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    const QString path = Fixture(file, store_->folder());
    QVERIFY(!path.isEmpty());
    // The earlier row must be gone afterwards: it is not among the expected rows, and n counts
    // only imported rows.
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名) values ('前の行')"));
    int n = 0;
    QString error;
    QCOMPARE(ImportCustomerLink(app, path, &n, &error), LinkResult::Imported);
    QCOMPARE(Customers(), rows);
    QCOMPARE(n, rows.size());
    // The import fills only the work list; 顧客マスタ stays empty until registering.
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from 顧客マスタ").toInt(), 0);
}

void LinkImportTest::unknownAppAndBadFile()
{
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名) values ('前の行')"));
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名) values ('前の品')"));
    const QString norv = Fixture("link-norv.mdb", store_->folder());
    QCOMPARE(ImportCustomerLink("norv顧客管理", norv), LinkResult::UnknownApp);
    // The app name must match exactly: a trailing space makes it unknown.
    QCOMPARE(ImportCustomerLink(AppNorv + " ", norv), LinkResult::UnknownApp);
    QCOMPARE(ImportProductLink("MarvM", norv), LinkResult::UnknownApp);
    // A damaged file, or one without the table: the list stays as it was.
    const QString bad = Fixture("truncated.mdb", store_->folder());
    QString error;
    // A truncated file fails with a message, and a customer link file read as products fails too;
    // in both cases neither list loses its earlier row.
    QCOMPARE(ImportCustomerLink(AppNorv, bad, nullptr, &error), LinkResult::Failed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(ImportProductLink(AppMarvM, norv), LinkResult::Failed);
    QCOMPARE(Customers(), QStringList{"前の行|-|-|-"});
    QCOMPARE(SqlScalar(WorkDb(), "select 品名 from w商品マスタ").toString(), "前の品");
}

void LinkImportTest::foreignLinkFile_data()
{
    // A file whose table lacks the name column belongs to another program
    // (the earlier release's data file keeps 顧客名, not 名称).
    QTest::addColumn<bool>("products");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("earlier data file as Norv") << false << AppNorv << "MarvSData.mdb" << "名称";
    QTest::newRow("earlier data file as NorvII") << false << AppNorv2 << "MarvSData.mdb" << "名称";
    QTest::newRow("earlier data file as Tesmo") << false << AppTesmo << "MarvSData.mdb" << "名称";
    // The customer link file has no product table, so the message names the caption 商品リンク参照.
    QTest::newRow("customer file as products: no table") << true << AppMarvM << "link-norv.mdb" << "商品リンク参照";
}

void LinkImportTest::foreignLinkFile()
{
    QFETCH(bool, products);
    QFETCH(QString, app);
    QFETCH(QString, file);
    QFETCH(QString, mentions);
    const QString path = Fixture(file, store_->folder());
    QVERIFY(!path.isEmpty());
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名) values ('前の行')"));
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名) values ('前の品')"));
    QString error;
    QCOMPARE(products ? ImportProductLink(app, path, nullptr, &error) : ImportCustomerLink(app, path, nullptr, &error),
             LinkResult::Failed);
    QVERIFY2(error.contains(mentions), qPrintable(error));
    QCOMPARE(Customers(), QStringList{"前の行|-|-|-"});
    QCOMPARE(SqlScalar(WorkDb(), "select group_concat(品名) from w商品マスタ").toString(), "前の品");
}

void LinkImportTest::fileLackingAColumnIsRefused_data()
{
    // A copy of a link file with one field the import reads renamed (or a
    // table, where the table is empty): the import is refused, names the
    // field or table, and the list stays as it was.
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    for (const char* c : {"名称", "郵便番号", "住所1", "住所2", "tel", "fax", "ふりがな", "敬称"})
        QTest::newRow(qPrintable(QString("Norv %1").arg(c))) << AppNorv << "link-norv.mdb" << "顧客マスタ" << QString(c);
    QTest::newRow("NorvII tel1") << AppNorv2 << "link-norv2.mdb" << "顧客マスタ" << "tel1";
    QTest::newRow("Tesmo 住所2") << AppTesmo << "link-tesmo.mdb" << "顧客マスタ" << "住所2";
    QTest::newRow("Tesmo phone code") << AppTesmo << "link-tesmo.mdb" << "電話番号" << "code";
    QTest::newRow("Tesmo phone table") << AppTesmo << "link-tesmo.mdb" << "" << "電話番号";
    for (const char* c : {"品名", "単位", "単価", "非課税", "ふりがな", "商品区分"})
        QTest::newRow(qPrintable(QString("products %1").arg(c))) << AppMarvM << "link-products.mdb" << "商品マスタ" << QString(c);
}

void LinkImportTest::fileLackingAColumnIsRefused()
{
    QFETCH(QString, app);
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, column);
    const QString path = Fixture(file, store_->folder());
    QVERIFY(!path.isEmpty());
    // Renames the field (or, for 電話番号, the table) in the copy, ending it with a fullwidth X
    // instead of its last character.
    QVERIFY(RenameInAccessFile(path, column, column.left(column.size() - 1) + QChar(0xFF38)));  // last character: Ｘ
    {
        // The copy lacks the field, and only that one.
        AccessFile copy;
        QVERIFY(copy.open(path));
        // When no table is given, the table names are checked instead of one table's columns.
        QStringList names = table.isEmpty() ? copy.tables() : QStringList();
        for (const AccessColumn& c : copy.columns(table))
            names << c.name;
        // MissingColumns returns the required names absent from the given list: only the original
        // name is missing, and the renamed one is present.
        QCOMPARE(MissingColumns(names, {column}), QStringList{column});
        QVERIFY(MissingColumns(names, {column.left(column.size() - 1) + QChar(0xFF38)}).isEmpty());
    }
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名) values ('前の行')"));
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名) values ('前の品')"));
    QString error;
    QCOMPARE(app == AppMarvM ? ImportProductLink(app, path, nullptr, &error) : ImportCustomerLink(app, path, nullptr, &error),
             LinkResult::Failed);
    // The message reads "<table>に「<column>」がありません", or "に表「<name>」がありません" when a whole table is
    // missing.
    QVERIFY2(error.contains((table.isEmpty() ? QString("に表") : table + "に") + "「" + column + "」がありません"), qPrintable(error));
    QCOMPARE(Customers(), QStringList{"前の行|-|-|-"});
    QCOMPARE(SqlScalar(WorkDb(), "select group_concat(品名) from w商品マスタ").toString(), "前の品");
}

void LinkImportTest::registeringImportKeepsStored()
{
    // Imported customers carry no tax class: registering them keeps the stored one.
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名, 顧客情報, 敬称, 税区分) values ('北斗電機株式会社', '旧', '様', '非課税')"));
    QCOMPARE(ImportCustomerLink(AppNorv, Fixture("link-norv.mdb", store_->folder())), LinkResult::Imported);
    // Registering keeps the stored tax class but takes the imported honorific 御中; a new customer
    // such as D'Arcy設計 gets a Null tax class.
    QVERIFY(Entry顧客情報());
    QCOMPARE(SqlScalar(DataDb(), "select 税区分 from 顧客マスタ where 顧客名 = '北斗電機株式会社'").toString(), "非課税");
    QCOMPARE(SqlScalar(DataDb(), "select 敬称 from 顧客マスタ where 顧客名 = '北斗電機株式会社'").toString(), "御中");
    QVERIFY(SqlScalar(DataDb(), "select 税区分 from 顧客マスタ where 顧客名 = 'D''Arcy設計'").isNull());
}

void LinkImportTest::productLink()
{
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名) values ('前の品')"));
    const QString path = Fixture("link-products.mdb", store_->folder());
    int n = 0;
    QCOMPARE(ImportProductLink(AppMarvM, path, &n), LinkResult::Imported);
    // Five rows are read in file order; prices keep their decimals (98.5), 非課税 is 0 or 1, 郵送料 has
    // a Null category, and no tick is set.
    QCOMPARE(n, 5);
    QStringList rows;
    QSqlQuery q = SqlQuery(WorkDb(), "select 品名, 単位, 単価, 非課税, 商品区分, チェック from w商品マスタ order by rowid");
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).isNull() ? "-" : q.value(4).toString(), q.value(5).isNull() ? "-" : "set"}
                    .join('|');
    QCOMPARE(rows, (QStringList{"Joe's クリップ|箱|250|0|消耗品|-", "ボールペン黒|本|98.5|0|消耗品|-",
                                "ボールペン黒|箱|980|0|消耗品|-", "見積作成費|式|15000|0|サービス|-",
                                "郵送料|通|84|1|-|-"}));
}

void LinkImportTest::cutNameNeverMerges_data()
{
    // The link file's first two products (見積作成費 15,000, then ボールペン黒
    // 98.5) renamed. A name cut to what a line holds must not become another
    // product's name, imported or stored: 登録 would store the two as one.
    // Such a name stays whole in the list and the notice names both.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("stored");     // stored before at 1 yen, or none
    QTest::addColumn<QStringList>("listed");   // あ… names of the list, name|price
    QTest::addColumn<QStringList>("clashes");  // "whole name|other name" told as clashes
    QTest::addColumn<QStringList>("after");    // あ… names of the master after 登録
    // a20 is twenty あ; a20A and a20B are one character longer, and their cut is a20.
    const QString a20(20, QChar(0x3042)), a20A = a20 + "A", a20B = a20 + "B";
    QTest::newRow("cut gives another imported name")
        << QStringList{a20, a20A} << QString() << QStringList{a20 + "|15000", a20A + "|98.5"}
        << QStringList{a20A + "|" + a20} << QStringList{a20 + "|15000", a20A + "|98.5"};
    // The stored a20 at 1 yen is another product, so a20A stays whole; 見積作成費 keeps its own name
    // and falls outside the あ/a filter.
    QTest::newRow("cut gives a stored name")
        << QStringList{"見積作成費", a20A} << a20 << QStringList{a20A + "|98.5"} << QStringList{a20A + "|" + a20}
        << QStringList{a20 + "|1", a20A + "|98.5"};
    // upper is latin's first 25 characters with the Latin letters in the other case, so it is the
    // name the cut of latin would give.
    const QString latin = "abcdefghij" + a20, upper = "ABCDEFGHIJ" + QString(15, QChar(0x3042));
    QTest::newRow("cut gives a stored name without case")
        << QStringList{"見積作成費", latin} << upper << QStringList{latin + "|98.5"} << QStringList{latin + "|" + upper}
        << QStringList{upper + "|1", latin + "|98.5"};
    // Read in reading order: ボールペン黒's row is cut first, the other then clashes with it.
    QTest::newRow("two names with one cut")
        << QStringList{a20B, a20A} << QString() << QStringList{a20 + "|98.5", a20B + "|15000"}
        << QStringList{a20B + "|" + a20} << QStringList{a20 + "|98.5", a20B + "|15000"};
    // With nothing to clash with, the name is cut to a20 and no notice names it.
    QTest::newRow("a cut of its own") << QStringList{a20B} << QString() << QStringList{a20 + "|15000"} << QStringList{}
                                      << QStringList{a20 + "|15000"};
    // A long name the master holds as it stands (an earlier release stored it)
    // is that product: it stays whole, untold, and 登録 updates it.
    const QString a20Z = a20 + "Z";
    // The stored a20Z is matched as it stands, so registering updates its price from 1 to 15000
    // rather than adding a row.
    QTest::newRow("a stored long name") << QStringList{a20Z} << a20Z << QStringList{a20Z + "|15000"} << QStringList{}
                                        << QStringList{a20Z + "|15000"};
    QTest::newRow("a stored long name beside its cut")
        << QStringList{a20, a20Z} << a20Z << QStringList{a20 + "|15000", a20Z + "|98.5"} << QStringList{}
        << QStringList{a20 + "|15000", a20Z + "|98.5"};
    const QString lowerLong = "abcdefghij" + a20, upperLong = "ABCDEFGHIJ" + a20;
    // The stored upper-case name matches without case, and after registering the master holds only
    // the imported spelling at 15000.
    QTest::newRow("a stored long name without case") << QStringList{lowerLong} << upperLong
                                                     << QStringList{lowerLong + "|15000"} << QStringList{}
                                                     << QStringList{lowerLong + "|15000"};
}

void LinkImportTest::cutNameNeverMerges()
{
    QFETCH(QStringList, names);
    QFETCH(QString, stored);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, clashes);
    QFETCH(QStringList, after);
    if (!stored.isEmpty())
        QVERIFY(SqlExec(DataDb(), "insert into 商品マスタ (品名, 単価, 非課税) values (?, 1, 0)", {stored}));
    // The link file is read through the REPLACING_READER program, with the environment naming the
    // column 品名 and giving the new names in file order.
    AccessFile::SetReaderProgram(QStringLiteral(REPLACING_READER));
    qputenv("MARV_STANDIN_COLUMN", "品名");
    qputenv("MARV_STANDIN_VALUES", names.join('\n').toUtf8());
    QString error, notice;
    const LinkResult result =
        ImportProductLink(AppMarvM, Fixture("link-products.mdb", store_->folder()), nullptr, &error, &notice);
    // Reset before any check, so a failing QCOMPARE, which returns at once, cannot leave the
    // reader or environment set for the next row.
    AccessFile::SetReaderProgram(QString());
    qunsetenv("MARV_STANDIN_COLUMN");
    qunsetenv("MARV_STANDIN_VALUES");
    QCOMPARE(result, LinkResult::Imported);
    // SQLite's like ignores case for ASCII letters, so 'a%' also finds the upper-case names.
    const char* ours = "select 品名, 単価 from %1 where 品名 like 'あ%' or 品名 like 'a%' order by 品名";
    QCOMPARE(RowTexts(SqlQuery(WorkDb(), QString(ours).arg("w商品マスタ"))), listed);
    for (const QString& c : clashes)
        QVERIFY2(notice.contains("「" + c.section('|', 0, 0) + "」→") && notice.contains("別の商品「" + c.section('|', 1) + "」"),
                 qPrintable(notice));
    QCOMPARE(notice.contains("別の商品"), !clashes.isEmpty());
    // A name listed whole is told only as a clash.
    QStringList clashed;
    for (const QString& c : clashes)
        clashed << c.section('|', 0, 0);
    // A name that stays whole without a clash must not appear with the arrow at all.
    for (const QString& name : names)
        if (!clashed.contains(name) && (listed.contains(name + "|15000") || listed.contains(name + "|98.5")))
            QVERIFY2(!notice.contains("「" + name + "」→"), qPrintable(notice));
    // Registering stores the list; the expected rows show that no two products merged into one.
    QVERIFY(Entry商品情報());
    QCOMPARE(RowTexts(SqlQuery(DataDb(), QString(ours).arg("商品マスタ"))), after);
}

QTEST_GUILESS_MAIN(LinkImportTest)
#include "test_linkimport.moc"
