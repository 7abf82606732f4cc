/*
 * Checks the app's helper functions against fixed tables of inputs and expected results: rounding
 * of amounts in the three fraction modes, exact line amounts and their limit, the tax rate by date
 * and the exclusive and inclusive tax, postal-code formatting, the code-master name registration,
 * CP932 byte counting and cutting, LIKE patterns and file filters. Each data-driven slot pairs a
 * _data function that adds rows with a slot that fetches and compares them. registerCodeName works
 * on a TempDataStore, and fileFilters swaps the chooseOpenFile service for lambdas, so no real
 * database or file dialog is touched.
 */
#include "app/datastore/db.h"
#include "app/helpers.h"
#include "app/services.h"
#include "masters/masterstore.h"
#include "support/testsupport.h"

#include <QtTest>

class HelpersTest : public QObject {
    Q_OBJECT
private slots:
    void rounding_data();
    void rounding();
    void exactAmounts_data();
    void exactAmounts();
    void taxRateByDate_data();
    void taxRateByDate();
    void taxes();
    void postalCode_data();
    void postalCode();
    void registerCodeName();
    void cp932();
    void cp932Cut_data();
    void cp932Cut();
    void likePattern();
    void fileFilters();
};

void HelpersTest::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("down");
    QTest::addColumn<qint64>("half");
    QTest::addColumn<qint64>("up");
    // 1.15 has no exact double, so the product lands a hair off 115; expecting 115 in every mode,
    // down and up included, shows that Calc端数 absorbs such error before rounding.
    QTest::newRow("1.15x100") << 1.15 * 100 << 115LL << 115LL << 115LL;
    QTest::newRow("114.5") << 114.5 << 114LL << 115LL << 115LL;
    QTest::newRow("114.49") << 114.49 << 114LL << 114LL << 115LL;
    QTest::newRow("-114.5") << -114.5 << -114LL << -115LL << -115LL;
    QTest::newRow("-114.49") << -114.49 << -114LL << -114LL << -115LL;
    QTest::newRow("0") << 0.0 << 0LL << 0LL << 0LL;
    // 7 × 0.05 is 0.35: truncation gives 0 and rounding up gives 1.
    QTest::newRow("7x0.05") << 7 * 0.05 << 0LL << 0LL << 1LL;
    // 2.00001 still rounds up to 3 while 2.000001 stays 2, so a fraction of a millionth is taken
    // as noise and a hundred-thousandth is not.
    QTest::newRow("2.00001") << 2.00001 << 2LL << 2LL << 3LL;
    QTest::newRow("2.000001") << 2.000001 << 2LL << 2LL << 2LL;
    // Past ±9999999999.99 the result is 0 in every mode.
    QTest::newRow("over limit") << 9999999999.991 << 0LL << 0LL << 0LL;
    QTest::newRow("under limit") << -9999999999.991 << 0LL << 0LL << 0LL;
    QTest::newRow("at limit") << 9999999999.99 << 9999999999LL << 10000000000LL << 10000000000LL;
    // For negatives, truncation moves toward zero (-114) while rounding up and half-rounding move
    // away from it (-115).
    QTest::newRow("neg 1.15x100") << -(1.15 * 100) << -114LL << -115LL << -115LL;
    QTest::newRow("half") << 0.5 << 0LL << 1LL << 1LL;
    QTest::newRow("-half") << -0.5 << 0LL << -1LL << -1LL;
}

void HelpersTest::rounding()
{
    QFETCH(double, value);
    QFETCH(qint64, down);
    QFETCH(qint64, half);
    QFETCH(qint64, up);
    QCOMPARE(Calc端数(value, Mode切り捨て), down);
    QCOMPARE(Calc端数(value, Mode四捨五入), half);
    QCOMPARE(Calc端数(value, Mode切り上げ), up);
    // An empty mode string behaves like 切り上げ.
    QCOMPARE(Calc端数(value, QString()), up);
}

void HelpersTest::exactAmounts_data()
{
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("yen");
    // LineAmount reports success and writes whole yen through the pointer; 1.15 × 100 truncated
    // gives exactly 115, not the 114 a plain double product could truncate to.
    QTest::newRow("1.15x100 down") << 1.15 << 100.0 << Mode切り捨て << true << 115LL;
    QTest::newRow("-1.15x100 down") << -1.15 << 100.0 << Mode切り捨て << true << -115LL;
    QTest::newRow("7x0.05 up") << 7.0 << 0.05 << Mode切り上げ << true << 1LL;
    QTest::newRow("1.5x3 half") << 1.5 << 3.0 << Mode四捨五入 << true << 5LL;
    // 0.01 × 0.01 is 0.0001, which rounding up still turns into 1.
    QTest::newRow("0.01x0.01 up") << 0.01 << 0.01 << Mode切り上げ << true << 1LL;
    // 100000 × 100000 is 10,000,000,000, past the limit, so the call fails.
    QTest::newRow("beyond limit") << 100000.0 << 100000.0 << Mode切り捨て << false << 0LL;
    QTest::newRow("at limit") << 1.0 << 9999999999.99 << Mode切り捨て << true << 9999999999LL;
    QTest::newRow("at limit up") << 1.0 << 9999999999.99 << Mode切り上げ << true << 10000000000LL;
    // 1.01 × 9,900,990,099.01 = 10,000,000,000.0001
    QTest::newRow("a ten-thousandth past") << 1.01 << 9900990099.01 << Mode切り上げ << false << 0LL;
    QTest::newRow("-0.5 half") << -0.5 << 1.0 << Mode四捨五入 << true << -1LL;
    QTest::newRow("0.5 down") << 0.5 << 1.0 << Mode切り捨て << true << 0LL;
}

void HelpersTest::exactAmounts()
{
    QFETCH(double, qty);
    QFETCH(double, price);
    QFETCH(QString, mode);
    QFETCH(bool, ok);
    QFETCH(qint64, yen);
    // Starting at -1 makes an unwritten result visible; it is compared only on success, so what
    // LineAmount leaves on failure goes unchecked.
    qint64 got = -1;
    QCOMPARE(LineAmount(qty, price, mode, &got), ok);
    if (ok)
        QCOMPARE(got, yen);
}

void HelpersTest::taxRateByDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("rate");
    // Each rate change is tested on the day before and the day itself; before 1989-04-01 the rate
    // is 0.
    QTest::newRow("1989-03-31") << QDate(1989, 3, 31) << 0;
    QTest::newRow("1989-04-01") << QDate(1989, 4, 1) << 3;
    QTest::newRow("1997-03-31") << QDate(1997, 3, 31) << 3;
    QTest::newRow("1997-04-01") << QDate(1997, 4, 1) << 5;
    QTest::newRow("2014-03-31") << QDate(2014, 3, 31) << 5;
    QTest::newRow("2014-04-01") << QDate(2014, 4, 1) << 8;
    QTest::newRow("2019-09-30") << QDate(2019, 9, 30) << 8;
    QTest::newRow("2019-10-01") << QDate(2019, 10, 1) << 10;
    QTest::newRow("2026-12-17") << QDate(2026, 12, 17) << 10;
}

void HelpersTest::taxRateByDate()
{
    QFETCH(QDate, date);
    QFETCH(int, rate);
    QCOMPARE(TaxRatePercent(date), rate);
}

void HelpersTest::taxes()
{
    // 3190 × 5% is 159.5: truncation gives 159, half-rounding and rounding up give 160.
    QCOMPARE(ExclusiveTax(3190, 5, Mode切り捨て), 159LL);
    QCOMPARE(ExclusiveTax(3190, 5, Mode四捨五入), 160LL);
    QCOMPARE(ExclusiveTax(3190, 5, Mode切り上げ), 160LL);
    // Inclusive tax takes the rate out of a gross amount: 3360 × 5 / 105 is exactly 160, and 1000
    // × 10 / 110 is 90.9…, which half-rounds to 91.
    QCOMPARE(InclusiveTax(3360, 5, Mode切り捨て), 160LL);
    QCOMPARE(InclusiveTax(1100, 10, Mode切り捨て), 100LL);
    QCOMPARE(InclusiveTax(1000, 10, Mode四捨五入), 91LL);
    // -1010 × 10% is exactly -101, so rounding up leaves it as is.
    QCOMPARE(ExclusiveTax(-1010, 10, Mode切り上げ), -101LL);
}

void HelpersTest::postalCode_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Only a seven-digit string gains a hyphen after the third digit; a six-digit one is returned
    // unchanged, and full-width digits count too and get an ASCII hyphen.
    QTest::newRow("seven") << "1234567" << "123-4567";
    QTest::newRow("dash") << "123-4567" << "123-4567";
    QTest::newRow("six") << "123456" << "123456";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("full width") << QStringLiteral("１２３４５６７") << QStringLiteral("１２３-４５６７");
}

void HelpersTest::postalCode()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(FormatPostalCode(in), out);
}

void HelpersTest::registerCodeName()
{
    // The store backs DataDb() with a database for this test alone; error() says why it failed to
    // open.
    TempDataStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    // No rows for the list: nothing is taken.
    QVERIFY(!RegisterCodeName("単位", "個"));
    // Thirty slots, codes 01 to 30, with only 02 named (箱), leaving the others free.
    for (int i = 1; i <= 30; ++i)
        QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values (?, ?, ?)",
                        {"単位", QString::asprintf("%02d", i), i == 2 ? QVariant("箱") : NullValue()}));
    // Null, empty and blank names, and one already in the list, are all refused.
    QVERIFY(!RegisterCodeName("単位", NullValue()));
    QVERIFY(!RegisterCodeName("単位", ""));
    QVERIFY(!RegisterCodeName("単位", "   "));
    QVERIFY(!RegisterCodeName("単位", "箱"));
    // The apostrophe is stored intact, in the first free slot, 01.
    QVERIFY(RegisterCodeName("単位", "It's"));
    QCOMPARE(SqlScalar(DataDb(), "select sname from コードマスタ where code = '01'").toString(), QString("It's"));
    // With 01 and 02 taken, the next free slot is 03.
    QVERIFY(RegisterCodeName("単位", "個"));
    QCOMPARE(SqlScalar(DataDb(), "select sname from コードマスタ where code = '03'").toString(), QString("個"));
    QVERIFY(!RegisterCodeName("単位", "It's"));
    // This names every remaining slot, so no slot is free and 本 is refused.
    QVERIFY(SqlExec(DataDb(), "update コードマスタ set sname = 'x' || code where sname is null"));
    QVERIFY(!RegisterCodeName("単位", "本"));

    // Free rows the lists don't show (a Null or odd code, a slot's earlier
    // row) are passed over: the name goes to the slot the lists show.
    QVERIFY(SqlExec(DataDb(), "delete from コードマスタ"));
    QVERIFY(SqlExec(DataDb(), "insert into コードマスタ (kcode, code, sname) values "
                              "('単位', null, null), ('単位', '1', null), ('単位', '00', null), ('単位', '31', null), "
                              "('単位', '05', null), ('単位', '05', '缶'), ('単位', '07', null)"));
    QVERIFY(RegisterCodeName("単位", "本"));
    QCOMPARE(SqlScalar(DataDb(), "select count(*) from コードマスタ where sname = '本' and code = '07'").toInt(), 1);
    // Only named rows come back; the skipped free rows stay empty.
    QCOMPARE(CodeNames("単位"), (QStringList{"缶", "本"}));
}

void HelpersTest::cp932()
{
    // ASCII takes one byte, hiragana two, half-width katakana one.
    QCOMPARE(Cp932ByteCount("abc"), 3);
    QCOMPARE(Cp932ByteCount(QStringLiteral("あいう")), 6);
    QCOMPARE(Cp932ByteCount(QStringLiteral("ｱｲｳ")), 3);
    // A character CP932 lacks counts as the converter's two-byte substitute
    // (FC FC), one for each character, a pair of surrogates included.
    QCOMPARE(Cp932ByteCount(QStringLiteral("𠮷")), 2);
    // The emoji counts as one two-byte substitute, plus one byte each for a and b.
    QCOMPARE(Cp932ByteCount(QStringLiteral("a😀b")), 4);
}

// The cut keeps whole characters; one outside the BMP (a surrogate pair) is
// never split, right at the limit and just short of it.
void HelpersTest::cp932Cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("cut");
    const QString yoshi = QStringLiteral("𠮷");
    const QString smile = QStringLiteral("😀");
    const QString a19(19, QChar(0x3042));  // 38 bytes
    QTest::newRow("double-byte at the limit") << QStringLiteral("aあい") << 5 << QStringLiteral("aあい");
    QTest::newRow("double-byte one short") << QStringLiteral("aあい") << 4 << QStringLiteral("aあ");
    QTest::newRow("within") << QStringLiteral("aあい") << 40 << QStringLiteral("aあい");
    QTest::newRow("𠮷 at the limit") << QStringLiteral("あ") + yoshi + "b" << 4 << QStringLiteral("あ") + yoshi;
    QTest::newRow("𠮷 one short") << QStringLiteral("あ") + yoshi << 3 << QStringLiteral("あ");
    // 𠮷 needs two bytes, so with a one-byte limit nothing fits.
    QTest::newRow("𠮷 first, no room") << yoshi + "b" << 1 << QString();
    QTest::newRow("𠮷 first") << yoshi + QStringLiteral("あ") << 3 << yoshi;
    QTest::newRow("emoji at the limit") << "ab" + smile + "c" << 4 << "ab" + smile;
    QTest::newRow("emoji one short") << "ab" + smile << 3 << QStringLiteral("ab");
    // 38 bytes plus 𠮷's two reach exactly 40, so the emoji is dropped whole.
    QTest::newRow("40 bytes ending in 𠮷") << a19 + yoshi + smile << 40 << a19 + yoshi;
    // 38 plus "a" make 39, and 𠮷 would end at byte 41, so it goes.
    QTest::newRow("𠮷 from byte 40") << a19 + "a" + yoshi << 40 << a19 + "a";
}

void HelpersTest::cp932Cut()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, cut);
    QCOMPARE(Cp932Cut(text, maxBytes), cut);
}

void HelpersTest::likePattern()
{
    // * becomes % and ? becomes _.
    QCOMPARE(LikePattern("a*b?"), QString("a%b_"));
    // A literal %, _ or backslash in the input is escaped with a backslash.
    QCOMPARE(LikePattern("100%_x\\"), QString("100\\%\\_x\\\\"));
}

void HelpersTest::fileFilters()
{
    // Pairs of description and pattern separated by | become "description (pattern)"; a trailing |
    // leaves no extra entry.
    QCOMPARE(QtFileFilters(QStringLiteral("MDB ファイル(*.mdb)|MarvMdata.mdb|")),
             QStringList{QStringLiteral("MDB ファイル(*.mdb) (MarvMdata.mdb)")});
    QCOMPARE(QtFileFilters("A|a.x|B|*.y"), (QStringList{"A (a.x)", "B (*.y)"}));
    OpenFileParam p;
    p.path = "stale";
    // An empty choice counts as a cancel: the result is 0 and the stale path is cleared.
    Services().chooseOpenFile = [](auto...) { return QString(); };
    QCOMPARE(ShowOpenFile(nullptr, p), 0L);
    QVERIFY(p.path.isEmpty());
    // A chosen path gives 1, and fileTitle keeps only its file name.
    Services().chooseOpenFile = [](auto...) { return QStringLiteral("/tmp/x/It's.mdb"); };
    QCOMPARE(ShowOpenFile(nullptr, p), 1L);
    QCOMPARE(p.fileTitle, QStringLiteral("It's.mdb"));
}

QTEST_GUILESS_MAIN(HelpersTest)
#include "test_helpers.moc"
