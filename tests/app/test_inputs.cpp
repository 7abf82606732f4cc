/*
 * Tests the date and number input helpers. It covers FormatDate and ParseDate with era (g, ee) and
 * western (yyyy) patterns, and DateRefusal messages together with DateBox. It also covers
 * NumberBox rounding, null values and full-width input, CommitEntries over every box in a window,
 * and PickCombo's refusal of typing. Most tests are data-driven: each _data slot adds rows that
 * the slot of the same name reads with QFETCH, so column names and types must match. ParseDate and
 * DateRefusal get 2026/12/17 as the reference date. Box tests set a value before the text, so a
 * refused commit can be seen to keep that value.
 */
#include "app/ui/eradate.h"
#include "app/ui/inputs.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QtTest>

class InputsTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void parse_data();
    void parse();
    void numberBoxNullAndRounding();
    void numberBoxTakesFullWidth_data();
    void numberBoxTakesFullWidth();
    void dateRefusal_data();
    void dateRefusal();
    void commitEntriesTakesEveryBox();
    void pickComboIgnoresTyping();
};

void InputsTest::formats_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Year 8 of 令和 is 2026, printed with two digits through ee.
    QTest::newRow("era long") << QDate(2026, 12, 17) << "gggee年mm月dd日" << QStringLiteral("令和08年12月17日");
    QTest::newRow("era spaced") << QDate(2026, 12, 17) << "ggg ee年mm月dd日" << QStringLiteral("令和 08年12月17日");
    QTest::newRow("era short") << QDate(2026, 12, 17) << "gee/mm/dd" << QStringLiteral("R08/12/17");
    // 2019/04/30 is the last 平成 day and 2019/05/01 the first 令和 day, so these two rows fix the era
    // boundary.
    QTest::newRow("heisei last") << QDate(2019, 4, 30) << "gee/mm/dd" << QStringLiteral("H31/04/30");
    QTest::newRow("reiwa first") << QDate(2019, 5, 1) << "gggee年mm月dd日" << QStringLiteral("令和01年05月01日");
    // 1989/01/07 is still 昭和, its year 64.
    QTest::newRow("showa") << QDate(1989, 1, 7) << "gggee年mm月dd日" << QStringLiteral("昭和64年01月07日");
    QTest::newRow("western") << QDate(2026, 12, 17) << "yyyy年mm月dd日" << QStringLiteral("2026年12月17日");
    // A null date formats to an empty string.
    QTest::newRow("null") << QDate() << "yyyy/mm/dd" << QString();
}

void InputsTest::formats()
{
    QFETCH(QDate, date);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(FormatDate(date, format), text);
}

void InputsTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("era") << QStringLiteral("令和08年12月17日") << QDate(2026, 12, 17);
    QTest::newRow("era short") << QStringLiteral("R8/12/17") << QDate(2026, 12, 17);
    // 平成31年05月01日 is refused, since that day lies in 令和.
    QTest::newRow("heisei 31 may") << QStringLiteral("平成31年05月01日") << QDate();
    QTest::newRow("era, one-digit year") << QStringLiteral("令和6年5月1日") << QDate(2024, 5, 1);
    QTest::newRow("era short, dots") << QStringLiteral("R1.5.1") << QDate(2019, 5, 1);
    // The first year of an era is typed 元年; it must still lie in that era.
    QTest::newRow("reiwa gannen") << QStringLiteral("令和元年5月1日") << QDate(2019, 5, 1);
    QTest::newRow("reiwa gannen spaced") << QStringLiteral("令和 元年05月01日") << QDate(2019, 5, 1);
    QTest::newRow("heisei gannen") << QStringLiteral("平成元年1月8日") << QDate(1989, 1, 8);
    QTest::newRow("showa gannen") << QStringLiteral("昭和元年12月25日") << QDate(1926, 12, 25);
    QTest::newRow("gannen initial") << QStringLiteral("H元/1/8") << QDate(1989, 1, 8);
    // 平成 starts on 1989/01/08, so its 元年 on 1月7日 is refused.
    QTest::newRow("heisei gannen before its first day") << QStringLiteral("平成元年1月7日") << QDate();
    QTest::newRow("reiwa gannen before its first day") << QStringLiteral("令和元年4月30日") << QDate();
    QTest::newRow("gannen without an era") << QStringLiteral("元年5月1日") << QDate();
    QTest::newRow("slashes") << "2026/12/17" << QDate(2026, 12, 17);
    QTest::newRow("compact") << "20261217" << QDate(2026, 12, 17);
    // The year comes from the reference date 2026/12/17 passed to ParseDate below.
    QTest::newRow("month day") << "3/4" << QDate(2026, 3, 4);
    // Full-width digits and slashes parse as the plain ones.
    QTest::newRow("full width") << QStringLiteral("２０２６／１２／１７") << QDate(2026, 12, 17);
    // 30 February is refused, not rolled over into March.
    QTest::newRow("bad") << "2026/02/30" << QDate();
    QTest::newRow("words") << "tomorrow" << QDate();
}

void InputsTest::parse()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ParseDate(text, "yyyy/mm/dd", QDate(2026, 12, 17)), date);
}

void InputsTest::numberBoxNullAndRounding()
{
    NumberBox box;
    QVERIFY(box.isNull());
    box.setDecimals(0);
    box.setValue(1234.4);
    // With 0 decimals 1234.4 rounds to 1234, and the text groups thousands with a comma.
    QCOMPARE(box.text(), QString("1,234"));
    QCOMPARE(box.value().toDouble(), 1234.0);
    box.setDecimals(2);
    // 1.005 is rounded as typed, half up to 1.01, though the double nearest
    // to it lies below (1.00499999999999989...); so are 1.255 and -2.675.
    // Just below the half it goes down.
    box.setValue(1.005);
    QCOMPARE(box.value().toDouble(), 1.01);
    QCOMPARE(box.text(), QString("1.01"));
    box.setValue(1.255);
    QCOMPARE(box.text(), QString("1.26"));
    box.setValue(-2.675);
    QCOMPARE(box.text(), QString("-2.68"));
    box.setValue(1.0049);
    QCOMPARE(box.value().toDouble(), 1.0);
    QCOMPARE(box.text(), QString("1.00"));
    box.setValue(1.0051);
    QCOMPARE(box.value().toDouble(), 1.01);
    QCOMPARE(box.text(), QString("1.01"));
    // An invalid QVariant makes the box null with empty text, unlike 0, which shows "0.00".
    box.setValue(QVariant());
    QVERIFY(box.isNull());
    QCOMPARE(box.text(), QString());
    box.setValue(0);
    QCOMPARE(box.text(), QString("0.00"));
}

void InputsTest::numberBoxTakesFullWidth_data()
{
    // The input method's full-width forms count as the plain ones, in a box of
    // -73 to 48 with one decimal.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");  // invalid: refused
    QTest::newRow("digits") << QStringLiteral("１２") << QVariant(12.0);
    QTest::newRow("full-width minus") << QStringLiteral("－７３") << QVariant(-73.0);
    QTest::newRow("minus sign") << QStringLiteral("−５") << QVariant(-5.0);
    QTest::newRow("full-width plus") << QStringLiteral("＋４８") << QVariant(48.0);
    QTest::newRow("full-width point") << QStringLiteral("１２．５") << QVariant(12.5);
    QTest::newRow("mixed") << QStringLiteral("－1２.５") << QVariant(-12.5);
    QTest::newRow("ideographic spaces") << QStringLiteral("　３　") << QVariant(3.0);
    QTest::newRow("above the range") << QStringLiteral("４９") << QVariant();
    QTest::newRow("below the range") << QStringLiteral("−７４") << QVariant();
    QTest::newRow("letters") << QStringLiteral("１２ａ") << QVariant();
}

void InputsTest::numberBoxTakesFullWidth()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    NumberBox box;
    box.setRange(-73, 48);
    box.setDecimals(1);
    // Starting at 1.0 shows a refused entry: commit returns false and the value stays 1.0.
    box.setValue(1.0);
    box.setText(text);
    QCOMPARE(box.commit(), value.isValid());
    QCOMPARE(box.value(), value.isValid() ? value : QVariant(1.0));
    if (!value.isValid())
        QVERIFY2(box.refusal().contains(QStringLiteral("-73.0 から 48.0 まで")), qPrintable(box.refusal()));
}

void InputsTest::dateRefusal_data()
{
    // Dates from the first day of 明治 as ICU counts it, under both displays.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");  // empty: taken
    QTest::addColumn<QDate>("date");
    const QString era = QStringLiteral("gggee年mm月dd日");
    const QString western = QStringLiteral("yyyy/mm/dd");
    // Every row is added once per display format, tagged "era " or "western " to keep the row
    // names unique; the typed text is in western form each time.
    for (const QString& f : {era, western}) {
        const QByteArray tag = f == era ? "era " : "western ";
        QTest::newRow(tag + "first Meiji day") << f << "1868/09/08" << QString() << QDate(1868, 9, 8);
        QTest::newRow(tag + "day before") << f << "1868/09/07" << QStringLiteral("範囲外") << QDate();
        QTest::newRow(tag + "1800") << f << "1800/03/04" << QStringLiteral("範囲外") << QDate();
        QTest::newRow(tag + "year 1") << f << "0001/01/01" << QStringLiteral("範囲外") << QDate();
        // Year 0 is refused as not a correct date rather than as out of range.
        QTest::newRow(tag + "year 0") << f << "0000/01/01" << QStringLiteral("正しくありません") << QDate();
        QTest::newRow(tag + "30 February") << f << "2024/02/30" << QStringLiteral("正しくありません") << QDate();
        QTest::newRow(tag + "last day") << f << "9999/12/31" << QString() << QDate(9999, 12, 31);
        // Empty text is taken and gives a null date.
        QTest::newRow(tag + "empty") << f << "" << QString() << QDate();
    }
    // 明治 year 1, January 1, lies before 1868/09/08, yet it is refused as not correct rather than
    // out of range.
    QTest::newRow("era name before its first day") << era << QStringLiteral("明治01年01月01日") << QStringLiteral("正しくありません")
                                                   << QDate();
}

void InputsTest::dateRefusal()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, why);
    QFETCH(QDate, date);
    QDate read;
    // An empty return means the text was taken, with its date written to read.
    const QString refusal = DateRefusal(text, format, &read, QDate(2026, 12, 17));
    if (why.isEmpty()) {
        QCOMPARE(refusal, QString());
        QCOMPARE(read, date);
        return;
    }
    QVERIFY2(refusal.contains(why), qPrintable(refusal));
    // The message names the range, the same under both displays.
    QVERIFY2(refusal.contains(QStringLiteral("1868/09/08（明治01年09月08日）から 9999/12/31 まで")), qPrintable(refusal));
    // The refusal quotes the typed text back.
    QVERIFY2(refusal.contains(text), qPrintable(refusal));
    // A date box keeps the refused text and its date.
    DateBox box;
    box.setFormat(format);
    // The box starts at 2024/05/01, so after the refused commit its date must still be that one.
    box.setDate(QDate(2024, 5, 1));
    box.setText(text);
    QVERIFY(!box.commit());
    QCOMPARE(box.text(), text);
    QCOMPARE(box.date(), QDate(2024, 5, 1));
    QCOMPARE(box.refusal(), refusal);
}

void InputsTest::commitEntriesTakesEveryBox()
{
    ScriptedMessages* msgs = ScriptMessages();
    QWidget window;
    auto* number = new NumberBox(&window);
    number->setRange(0, 100);
    number->setKeepsRefusedText(true);
    number->setValue(98);
    auto* date = new DateBox(&window);
    date->setDate(QDate(2024, 5, 1));
    auto* hidden = new NumberBox(&window);
    hidden->hide();
    hidden->setText("abc");  // never typed into: not taken
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Typed with the focus still in the box: taken without leaving it.
    number->setFocus();
    // QTRY_VERIFY waits because focus arrives through the event loop after the window is shown.
    QTRY_VERIFY(number->hasFocus());
    number->selectAll();
    QTest::keyClicks(number, "50");
    date->setText("2024/06/30");
    // Both typed texts are valid, so the commit succeeds without any message.
    QVERIFY(CommitEntries(&window));
    QCOMPARE(number->value().toDouble(), 50.0);
    QCOMPARE(date->date(), QDate(2024, 6, 30));
    QVERIFY(msgs->shown.isEmpty());

    // The first refused box is told, keeps its text and gets the focus.
    number->setText("150");
    date->setText("2024/02/30");
    // Both boxes hold refused text, but only the number box is reported, in a single message.
    QVERIFY(!CommitEntries(&window));
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->lastText(), QStringLiteral("0 から 100 までの数で入力してください。"));
    QCOMPARE(number->text(), QStringLiteral("150"));
    QCOMPARE(number->value().toDouble(), 50.0);
    QVERIFY(number->hasFocus());
    // With the number fixed, the next commit reports the date, while the number's new value 70 is
    // already taken.
    number->setText("70");
    QVERIFY(!CommitEntries(&window));
    QCOMPARE(msgs->shown.size(), 2);
    QVERIFY(msgs->lastText().contains(QStringLiteral("「2024/02/30」は日付として正しくありません")));
    QCOMPARE(date->text(), QStringLiteral("2024/02/30"));
    QCOMPARE(date->date(), QDate(2024, 6, 30));
    QVERIFY(date->hasFocus());
    QCOMPARE(number->value().toDouble(), 70.0);

    // Left with a refused text: told once the focus has settled, once.
    date->setText("1800/01/01");
    // Leaving the date box with out-of-range text reports it only after focus settles, so QTRY
    // waits for the third message.
    number->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(msgs->shown.size(), 3);
    QVERIFY(msgs->lastText().contains(QStringLiteral("範囲外")));
    // Running the remaining queued calls must not show the message a second time.
    QVERIFY(RunQueuedCalls());
    QCOMPARE(msgs->shown.size(), 3);
    QCOMPARE(date->text(), QStringLiteral("1800/01/01"));
}

void InputsTest::pickComboIgnoresTyping()
{
    PickCombo c;
    c.addItems({"外税", "内税", "非課税"});
    c.setText(QStringLiteral("古い値"));
    QCOMPARE(c.text(), QStringLiteral("古い値"));
    // Typed letters and Delete leave the text unchanged, so the box cannot be edited from the
    // keyboard.
    QTest::keyClicks(&c, "abc");
    QTest::keyClick(&c, Qt::Key_Delete);
    QCOMPARE(c.text(), QStringLiteral("古い値"));
    // clearList empties both the items and the shown text.
    c.clearList();
    QCOMPARE(c.text(), QString());
    QCOMPARE(c.count(), 0);
}

QTEST_MAIN(InputsTest)
#include "test_inputs.moc"
