// The record editor of the print layout windows: factory values, reading the
// stored row and storing it, for each paper.
#include "app/datastore/db.h"
#include "layout/printlayout.h"
#include "support/testsupport.h"

#include <QSqlRecord>
#include <QtTest>

namespace {
const QVariant Null = QVariant(QMetaType(QMetaType::QString));

// Returns the lowest-rowid row stored for a 型番 as a map of column name to value, or an empty map
// when there is none; the rowid order matters where a test stores two rows for one paper and
// checks that only the first is edited.
QVariantMap StoredRow(const QString& key)
{
    QVariantMap row;
    QSqlQuery q = SqlQuery(DataDb(), "select * from 印刷フォーム where 型番 = ? order by rowid", {key});
    if (!q.next())
        return row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), q.value(i));
    return row;
}

// Counts the stored rows for a 型番, so a test can tell an edit of the existing row from a second
// insert, and see that a declined or failed save leaves none.
int RowCount(const QString& key)
{
    return SqlScalar(DataDb(), "select count(*) from 印刷フォーム where 型番 = ?", {key}).toInt();
}

QStringList Columns() { return TableColumns(DataDb(), "印刷フォーム"); }

// Adds one data row per paper, named and keyed by its 型番, so each data-driven test runs once for
// each of the papers listed in the papers() test.
void AddPapers()
{
    QTest::addColumn<QString>("key");
    for (const PaperLayout& p : PaperLayouts())
        QTest::newRow(qPrintable(p.型番)) << p.型番;
}

// Values a user might leave in a window.
PrintLayoutValues Edited(const PrintLayoutEditor& editor)
{
    // Starts from the paper's factory values, so any field not set below holds its default.
    PrintLayoutValues v;
    editor.Clear印刷設定(v);
    v.タイトル1 = "御請求書";
    v.タイトル位置 = "中央";
    v.TM = 25.0;
    // A negative left margin checks that the sign survives storing and reading.
    v.LM = -12.0;
    v.T1 = 3.0;
    v.自社名フォント = "IPAGothic";
    v.自社名サイズ = "18";
    v.自社名太字 = true;
    v.自社情報フォント = "ＭＳ 明朝";
    v.自社情報サイズ = "10";
    v.自社情報印刷 = false;
    v.顧客名フォント = "ＭＳ ゴシック";
    v.顧客名サイズ = "20";
    v.顧客名太字 = true;
    v.顧客情報フォント = "IPAMincho";
    v.顧客情報サイズ = "9";
    // These colours differ from every factory colour the tests expect (0, 0x475034, 0xBD9C77,
    // 0xFFFFFF), so a read that fell back to a default would show.
    v.白紙罫線色 = 0x123456;
    v.タイトル文字色 = 0x00FF00;
    return v;
}
}  // namespace

// QtTest calls init() before and cleanup() after each test function and each of its data rows, so
// every case starts on a fresh temporary data store.
class PrintLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void papers();
    void factoryValues_data() { AddPapers(); }
    void factoryValues();
    void noRowChangesNothing_data() { AddPapers(); }
    void noRowChangesNothing();
    void roundTrip_data() { AddPapers(); }
    void roundTrip();
    void emptyBoxes_data() { AddPapers(); }
    void emptyBoxes();
    void nullColumns_data();
    void nullColumns();
    void declinedWritesNothing();
    void sizeTexts_data();
    void sizeTexts();
    void otherColumnsAndRowsKept();
    void failureIsReported();
    void fontSizeText_data();
    void fontSizeText();

private:
    std::unique_ptr<TempDataStore> store_;
    // Points at the scripted message boxes: tests queue answers for the confirmation question and
    // inspect what was shown.
    ScriptedMessages* msgs_ = nullptr;
};

void PrintLayoutTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    // Message boxes are scripted before any editor runs, so a confirmation answers from `answers`
    // instead of waiting for a user.
    msgs_ = ScriptMessages();
}

void PrintLayoutTest::cleanup() { store_.reset(); }

void PrintLayoutTest::papers()
{
    QStringList keys;
    for (const PaperLayout& p : PaperLayouts())
        keys << p.型番 + "=" + p.formName;
    // Fixes both the set of papers and their order, which is also the order of the data rows
    // AddPapers adds.
    QCOMPARE(keys, (QStringList{"SA4=SetPrnSA4", "SB5=SetPrnSB5", "SA4B=SetPrnSA4B", "SA4C=SetPrnSA4C", "SA5=SetPrnSA5"}));
    QCOMPARE(PaperLayoutOf("SA4C")->subject, QString("A4 Type C 伝票設定"));
    QCOMPARE(PaperLayoutOf("SA5")->caption, QString("請求書　A5"));
    // The lookup is case-sensitive: "sa4" finds no paper.
    QVERIFY(!PaperLayoutOf("sa4"));
}

void PrintLayoutTest::factoryValues()
{
    QFETCH(QString, key);
    // The dereference relies on the key coming from AddPapers, so PaperLayoutOf always finds a
    // paper here.
    const PrintLayoutEditor editor(*PaperLayoutOf(key));
    PrintLayoutValues v;
    // Non-factory values set first show which fields Clear overwrites: the title position is
    // emptied and company bold reset, while customer bold is kept.
    v.タイトル位置 = "左";
    v.自社名太字 = true;
    v.顧客名太字 = true;  // no factory state: kept
    v.タイトル文字色 = 7;
    editor.Clear印刷設定(v);
    QCOMPARE(v.タイトル1, QString("請求書"));
    QCOMPARE(v.タイトル位置, QString());
    QCOMPARE(v.TM.toInt(), 0);
    QCOMPARE(v.LM.toInt(), 0);
    QCOMPARE(v.T1.toInt(), 0);
    QVERIFY(v.自社情報印刷);
    QVERIFY(!v.自社名太字);
    QVERIFY(v.顧客名太字);
    QCOMPARE((QStringList{v.自社名サイズ, v.自社情報サイズ, v.顧客名サイズ, v.顧客情報サイズ}), (QStringList{"16", "12", "16", "11"}));
    QCOMPARE(v.自社名フォント, QString("ＭＳ Ｐ明朝"));
    QCOMPARE(v.顧客情報フォント, QString("ＭＳ Ｐ明朝"));
    // Worked cases: SA4C expects 0xBD9C77, SA4 and SB5 expect 0, SA4B and SA5 expect 0x475034.
    const qint64 rule = key == "SA4C" ? 0xBD9C77 : (key == "SA4" || key == "SB5") ? 0 : 0x475034;
    QCOMPARE(v.白紙罫線色, rule);
    // On SA4 and SB5 the title colour is left untouched (the 7 set above stays); the other papers
    // reset it to 0xFFFFFF.
    QCOMPARE(v.タイトル文字色, (key == "SA4" || key == "SB5") ? qint64(7) : qint64(0xFFFFFF));
}

void PrintLayoutTest::noRowChangesNothing()
{
    QFETCH(QString, key);
    // Another paper's row is not this one's.
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, タイトル1) values ('SA4X', 'x')"));
    const PrintLayoutEditor editor(*PaperLayoutOf(key));
    PrintLayoutValues v = Edited(editor);
    // With no row the read returns false and leaves every edited value as it was.
    QVERIFY(!editor.Read印刷設定(v));
    QCOMPARE(v.タイトル1, QString("御請求書"));
    QCOMPARE(v.白紙罫線色, qint64(0x123456));
}

void PrintLayoutTest::roundTrip()
{
    QFETCH(QString, key);
    const PaperLayout& paper = *PaperLayoutOf(key);
    const PrintLayoutEditor editor(paper);
    const PrintLayoutValues edited = Edited(editor);
    // One queued answer: yes to the confirmation question.
    msgs_->answers = {true};
    QCOMPARE(editor.Entry印刷設定(edited), PrintLayoutEditor::EntryResult::Stored);
    QCOMPARE(msgs_->shown.size(), 1);  // the question only, no completion message
    QCOMPARE(msgs_->shown[0].text, paper.subject + " を登録します。よろしいですか");
    QCOMPARE(msgs_->shown[0].title, QString("登録の確認"));
    QCOMPARE(msgs_->shown[0].style, MsgQuestion);

    QVariantMap row = StoredRow(key);
    QCOMPARE(row["型番"].toString(), key);
    QCOMPARE(row["タイトル1"].toString(), QString("御請求書"));
    QCOMPARE(row["タイトル位置"].toString(), QString("中央"));
    QCOMPARE(row["TM"].toInt(), 25);
    QCOMPARE(row["LM"].toInt(), -12);
    QCOMPARE(row["T1"].toInt(), 3);
    QCOMPARE(row["自社名サイズ"].toInt(), 18);
    QCOMPARE(row["自社名太字"].toInt(), 1);
    QCOMPARE(row["自社情報印刷"].toInt(), 0);
    QCOMPARE(row["顧客情報フォント"].toString(), QString("IPAMincho"));
    QCOMPARE(row["白紙罫線色"].toLongLong(), qint64(0x123456));
    // Only papers with titleColour store the title colour; the others leave the column Null and
    // read it back as 0.
    if (paper.titleColour)
        QCOMPARE(row["タイトル文字色"].toLongLong(), qint64(0x00FF00));
    else
        QVERIFY(row["タイトル文字色"].isNull());

    PrintLayoutValues read;
    // Clearing first means any field the row does not hold would show its factory value rather
    // than a stale one.
    editor.Clear印刷設定(read);
    QVERIFY(editor.Read印刷設定(read));
    QCOMPARE(read.タイトル1, edited.タイトル1);
    QCOMPARE(read.タイトル位置, edited.タイトル位置);
    QCOMPARE(read.TM.toInt(), 25);
    QCOMPARE(read.LM.toInt(), -12);
    QCOMPARE(read.T1.toInt(), 3);
    QCOMPARE((QStringList{read.自社名フォント, read.自社名サイズ, read.自社情報フォント, read.自社情報サイズ, read.顧客名フォント,
                          read.顧客名サイズ, read.顧客情報フォント, read.顧客情報サイズ}),
             (QStringList{"IPAGothic", "18", "ＭＳ 明朝", "10", "ＭＳ ゴシック", "20", "IPAMincho", "9"}));
    QVERIFY(read.自社名太字 && read.顧客名太字 && !read.自社情報印刷);
    QCOMPARE(read.白紙罫線色, qint64(0x123456));
    QCOMPARE(read.タイトル文字色, paper.titleColour ? qint64(0x00FF00) : qint64(0));

    // A second save edits the same row.
    PrintLayoutValues again = edited;
    again.タイトル位置 = "左";
    msgs_->answers = {true};
    QCOMPARE(editor.Entry印刷設定(again), PrintLayoutEditor::EntryResult::Stored);
    // One row after two saves proves the second save updated the first row instead of inserting
    // another.
    QCOMPARE(RowCount(key), 1);
    QCOMPARE(StoredRow(key)["タイトル位置"].toString(), QString("左"));
}

void PrintLayoutTest::emptyBoxes()
{
    QFETCH(QString, key);
    const PrintLayoutEditor editor(*PaperLayoutOf(key));
    PrintLayoutValues v;
    editor.Clear印刷設定(v);  // no title position
    // Every text box is left blank, to see what each blank is stored as.
    v.タイトル1 = "";
    v.T1 = QVariant();
    v.自社名フォント = v.自社情報フォント = v.顧客名フォント = v.顧客情報フォント = "";
    v.自社名サイズ = v.自社情報サイズ = v.顧客名サイズ = v.顧客情報サイズ = "";
    msgs_->answers = {true};
    QCOMPARE(editor.Entry印刷設定(v), PrintLayoutEditor::EntryResult::Stored);
    const QVariantMap row = StoredRow(key);
    QCOMPARE(row["タイトル1"], QVariant(""));
    // A blank title position is stored as "右".
    QCOMPARE(row["タイトル位置"].toString(), QString("右"));
    QCOMPARE(row["T1"].toInt(), 0);
    // A blank T1 is stored as 0, not Null, while blank fonts below are stored as Null.
    QVERIFY(!row["T1"].isNull());
    for (const char* font : {"自社名フォント", "自社情報フォント", "顧客名フォント", "顧客情報フォント"})
        QVERIFY2(row[font].isNull(), font);
    // Blank sizes store 14, 12, 14, 11; the company and customer name sizes differ from the
    // factory 16.
    QCOMPARE((QList<int>{row["自社名サイズ"].toInt(), row["自社情報サイズ"].toInt(), row["顧客名サイズ"].toInt(), row["顧客情報サイズ"].toInt()}),
             (QList<int>{14, 12, 14, 11}));

    // Reading over the edited values shows each stored value replacing them; a Null font comes
    // back as "".
    PrintLayoutValues read = Edited(editor);
    QVERIFY(editor.Read印刷設定(read));
    QCOMPARE(read.タイトル1, QString(""));
    QCOMPARE(read.タイトル位置, QString("右"));
    QCOMPARE(read.自社名フォント, QString(""));
    QCOMPARE((QStringList{read.自社名サイズ, read.自社情報サイズ, read.顧客名サイズ, read.顧客情報サイズ}), (QStringList{"14", "12", "14", "11"}));
}

void PrintLayoutTest::nullColumns_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("rule");  // after reading a Null 白紙罫線色 over 0x123456
    QTest::addColumn<qint64>("title");
    // SA4 and SB5 keep the edited colours when the columns are Null; the other papers fall back to
    // 0x475034 and 0xFFFFFF.
    QTest::newRow("SA4") << "SA4" << qint64(0x123456) << qint64(0x00FF00);
    QTest::newRow("SB5") << "SB5" << qint64(0x123456) << qint64(0x00FF00);
    QTest::newRow("SA4B") << "SA4B" << qint64(0x475034) << qint64(0xFFFFFF);
    QTest::newRow("SA4C") << "SA4C" << qint64(0x475034) << qint64(0xFFFFFF);
    QTest::newRow("SA5") << "SA5" << qint64(0x475034) << qint64(0xFFFFFF);
}

void PrintLayoutTest::nullColumns()
{
    QFETCH(QString, key);
    // Only 型番 and two sizes (both 0) are set, so every other column is Null; as the expected list
    // shows, a 0 company name size reads as "14" and a 0 customer info size as "12".
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, 自社名サイズ, 顧客情報サイズ) values (?, 0, 0)", {key}));
    const PrintLayoutEditor editor(*PaperLayoutOf(key));
    PrintLayoutValues v = Edited(editor);
    // The print switch is turned off first, so the read must be what turns it on.
    v.自社情報印刷 = false;
    QVERIFY(editor.Read印刷設定(v));
    QCOMPARE(v.タイトル1, QString("請求書"));
    QCOMPARE(v.タイトル位置, QString("右"));
    QCOMPARE(v.TM.toInt(), 0);
    QCOMPARE(v.T1.toInt(), 0);
    QCOMPARE(v.自社名フォント, QString(""));
    QCOMPARE((QStringList{v.自社名サイズ, v.自社情報サイズ, v.顧客名サイズ, v.顧客情報サイズ}), (QStringList{"14", "12", "14", "12"}));
    // Null bold switches keep their state; a Null print switch is on.
    QVERIFY(v.自社名太字 && v.顧客名太字);
    QVERIFY(v.自社情報印刷);
    QTEST(v.白紙罫線色, "rule");
    QTEST(v.タイトル文字色, "title");
}

void PrintLayoutTest::declinedWritesNothing()
{
    const PrintLayoutEditor editor(*PaperLayoutOf("SA4"));
    // Answering no to the question must stop the save.
    msgs_->answers = {false};
    QCOMPARE(editor.Entry印刷設定(Edited(editor)), PrintLayoutEditor::EntryResult::Declined);
    QCOMPARE(RowCount("SA4"), 0);
    // Only the question was shown; no message follows a declined save.
    QCOMPARE(msgs_->shown.size(), 1);
}

void PrintLayoutTest::sizeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");  // over a stored 20
    QTest::addColumn<QString>("type");     // how the column holds it
    QTest::newRow("whole") << "8" << QVariant(8.0) << "integer";
    // "12.0" is whole, so it is stored as an integer; "10.126" below is rounded to hundredths;
    // blanks are trimmed.
    QTest::newRow("whole with a point") << "12.0" << QVariant(12.0) << "integer";
    QTest::newRow("half kept") << "10.5" << QVariant(10.5) << "real";
    QTest::newRow("quarters kept") << "10.75" << QVariant(10.75) << "real";
    QTest::newRow("beyond hundredths") << "10.126" << QVariant(10.13) << "real";
    QTest::newRow("blanks around") << " 9 " << QVariant(9.0) << "integer";
    QTest::newRow("letters keep the column") << "abc" << QVariant(20.0) << "integer";
    // Text that is not a number leaves the stored 20, and the table still exists for the checks
    // that follow.
    QTest::newRow("quote keeps the column") << "1'; drop table 印刷フォーム; --" << QVariant(20.0) << "integer";
}

void PrintLayoutTest::sizeTexts()
{
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    // A stored 20 is what an unparsable size must leave unchanged, since the save edits this row.
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, 自社情報サイズ) values ('SA4B', 20)"));
    const PrintLayoutEditor editor(*PaperLayoutOf("SA4B"));
    PrintLayoutValues v = Edited(editor);
    v.自社情報サイズ = text;
    msgs_->answers = {true};
    QCOMPARE(editor.Entry印刷設定(v), PrintLayoutEditor::EntryResult::Stored);
    QCOMPARE(StoredRow("SA4B")["自社情報サイズ"].toDouble(), stored.toDouble());
    // typeof() tells whether SQLite holds the size as an integer or a real.
    QTEST(SqlScalar(DataDb(), "select typeof(自社情報サイズ) from 印刷フォーム where 型番 = 'SA4B'").toString(), "type");
    // The other sizes of the same save are still stored: 9 comes from Edited.
    QCOMPARE(StoredRow("SA4B")["顧客情報サイズ"].toInt(), 9);
    // Read back as the box showed it.
    PrintLayoutValues back;
    QVERIFY(editor.Read印刷設定(back));
    // A stored size reads back as FontSizeText gives it, for example 8.0 as "8".
    QCOMPARE(back.自社情報サイズ, FontSizeText(stored.toDouble()));
}

void PrintLayoutTest::otherColumnsAndRowsKept()
{
    // The column exists in the table, so the insert below can set it.
    QVERIFY(Columns().contains("数量計印刷"));
    // Two SA5 rows and one SA4 row: the save must change only the first SA5 row and leave its
    // other columns alone.
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, 数量計印刷, ロゴパス, タイトル1) values ('SA5', 0, 'logo.png', 'first')"));
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, タイトル1) values ('SA5', 'second')"));
    QVERIFY(SqlExec(DataDb(), "insert into 印刷フォーム (型番, タイトル1) values ('SA4', 'A4')"));
    const PrintLayoutEditor editor(*PaperLayoutOf("SA5"));
    msgs_->answers = {true};
    QCOMPARE(editor.Entry印刷設定(Edited(editor)), PrintLayoutEditor::EntryResult::Stored);
    const QVariantMap row = StoredRow("SA5");
    QCOMPARE(row["タイトル1"].toString(), QString("御請求書"));
    QCOMPARE(row["数量計印刷"].toInt(), 0);
    QCOMPARE(row["ロゴパス"].toString(), QString("logo.png"));
    // The second SA5 row, found by rowid order, keeps its own title.
    QCOMPARE(SqlScalar(DataDb(), "select タイトル1 from 印刷フォーム where 型番 = 'SA5' order by rowid limit 1 offset 1").toString(),
             QString("second"));
    QCOMPARE(StoredRow("SA4")["タイトル1"].toString(), QString("A4"));
}

void PrintLayoutTest::failureIsReported()
{
    // The insert fails on its second value: nothing of the row may stay.
    QVERIFY(SqlExec(DataDb(), "create trigger refuse before insert on 印刷フォーム begin select raise(abort, 'refused'); end"));
    const PrintLayoutEditor editor(*PaperLayoutOf("SA4C"));
    msgs_->answers = {true};
    QCOMPARE(editor.Entry印刷設定(Edited(editor)), PrintLayoutEditor::EntryResult::Failed);
    QCOMPARE(RowCount("SA4C"), 0);
    // Two messages: the question, then a warning that begins with the paper's subject.
    QCOMPARE(msgs_->shown.size(), 2);
    QVERIFY(msgs_->lastText().startsWith("A4 Type C 伝票設定 を登録できませんでした。"));
    QCOMPARE(msgs_->shown.last().style, MsgWarning);

    // With the table gone, saving fails and reading returns false.
    QVERIFY(SqlExec(DataDb(), "drop table 印刷フォーム"));
    msgs_->answers = {true};
    QCOMPARE(editor.Entry印刷設定(Edited(editor)), PrintLayoutEditor::EntryResult::Failed);
    PrintLayoutValues v = Edited(editor);
    QVERIFY(!editor.Read印刷設定(v));
}

void PrintLayoutTest::fontSizeText_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 16.0 << "16";
    QTest::newRow("half") << 10.5 << "10.5";
    QTest::newRow("hundredths") << 10.25 << "10.25";
    // Whole values print without a decimal point, even with trailing zeros as in 100.
    QTest::newRow("hundred") << 100.0 << "100";
}

void PrintLayoutTest::fontSizeText()
{
    QFETCH(double, points);
    QTEST(FontSizeText(points), "text");
}

QTEST_MAIN(PrintLayoutTest)
#include "test_printlayout.moc"
