#include "app/ui/eradate.h"
#include "app/ui/inputs.h"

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
    void pickComboIgnoresTyping();
};

void InputsTest::formats_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("era long") << QDate(2026, 12, 17) << "gggee年mm月dd日" << QStringLiteral("令和08年12月17日");
    QTest::newRow("era spaced") << QDate(2026, 12, 17) << "ggg ee年mm月dd日" << QStringLiteral("令和 08年12月17日");
    QTest::newRow("era short") << QDate(2026, 12, 17) << "gee/mm/dd" << QStringLiteral("R08/12/17");
    QTest::newRow("heisei last") << QDate(2019, 4, 30) << "gee/mm/dd" << QStringLiteral("H31/04/30");
    QTest::newRow("reiwa first") << QDate(2019, 5, 1) << "gggee年mm月dd日" << QStringLiteral("令和01年05月01日");
    QTest::newRow("showa") << QDate(1989, 1, 7) << "gggee年mm月dd日" << QStringLiteral("昭和64年01月07日");
    QTest::newRow("western") << QDate(2026, 12, 17) << "yyyy年mm月dd日" << QStringLiteral("2026年12月17日");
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
    QTest::newRow("heisei 31 may") << QStringLiteral("平成31年05月01日") << QDate();
    QTest::newRow("slashes") << "2026/12/17" << QDate(2026, 12, 17);
    QTest::newRow("compact") << "20261217" << QDate(2026, 12, 17);
    QTest::newRow("month day") << "3/4" << QDate(2026, 3, 4);
    QTest::newRow("full width") << QStringLiteral("２０２６／１２／１７") << QDate(2026, 12, 17);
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
    QCOMPARE(box.text(), QString("1,234"));
    QCOMPARE(box.value().toDouble(), 1234.0);
    box.setDecimals(2);
    // The double nearest 1.005 lies below it (1.00499999999999989...), and the
    // box keeps what the grid's hundredths keep: 1.00. Just above the half it
    // goes up.
    box.setValue(1.005);
    QCOMPARE(box.value().toDouble(), 1.0);
    QCOMPARE(box.text(), QString("1.00"));
    box.setValue(1.0051);
    QCOMPARE(box.value().toDouble(), 1.01);
    QCOMPARE(box.text(), QString("1.01"));
    box.setValue(QVariant());
    QVERIFY(box.isNull());
    QCOMPARE(box.text(), QString());
    box.setValue(0);
    QCOMPARE(box.text(), QString("0.00"));
}

void InputsTest::pickComboIgnoresTyping()
{
    PickCombo c;
    c.addItems({"外税", "内税", "非課税"});
    c.setText(QStringLiteral("古い値"));
    QCOMPARE(c.text(), QStringLiteral("古い値"));
    QTest::keyClicks(&c, "abc");
    QTest::keyClick(&c, Qt::Key_Delete);
    QCOMPARE(c.text(), QStringLiteral("古い値"));
    c.clearList();
    QCOMPARE(c.text(), QString());
    QCOMPARE(c.count(), 0);
}

QTEST_MAIN(InputsTest)
#include "test_inputs.moc"
