/*
 * Checks ComputeTotals against fixed invoices: the amount shown on each subtotal line, the overall
 * and taxable sums, and the net, tax and gross boxes for each tax class and rounding mode. Amount
 * builds single lines and Example builds a six-line invoice. Each data-driven slot reads its rows
 * from the matching _data function. Most cases use Before2014, where 10,000 taxable gives 500 tax,
 * so Example's 3,350 taxable gives 167.5, which rounds to 168 or truncates to 167.
 */
#include "app/helpers.h"
#include "workbench/totals.h"

#include <QtTest>

namespace {
// Subtotal lines get SubtotalName as their name, and the amount passed in is kept, which lets the
// tests put stale values on subtotal lines.
EntryLine Amount(std::optional<qint64> yen, bool nonTaxable = false, bool subtotal = false)
{
    EntryLine l;
    l.品名 = subtotal ? SubtotalName : QStringLiteral("x");
    l.金額 = yen;
    l.非課税 = nonTaxable;
    l.小計 = subtotal;
    return l;
}
// 1,200 and 2,150 taxable, subtotal, 500 non-taxable, a blank line, subtotal.
EntryLines Example()
{
    EntryLines lines = EmptyLines();
    lines[0] = Amount(1200);
    lines[1] = Amount(2150);
    lines[2] = Amount(999, false, true);  // stale subtotal amount
    lines[3] = Amount(500, true);
    lines[4] = EntryLine{};
    lines[5] = Amount(std::nullopt, false, true);
    return lines;
}
// The rateFollowsDate rows show that 500 tax on 10,000 applies from 1997-04-01 to 2014-03-31, so
// this date gives 5%.
const QDate Before2014(2013, 6, 1);
using Opt = std::optional<qint64>;
}  // namespace
// Lets QTest columns and QFETCH carry std::optional<qint64>; an empty Opt is a blank box.
Q_DECLARE_METATYPE(Opt)

class TotalsTest : public QObject {
    Q_OBJECT
private slots:
    void example_data();
    void example();
    void taxRounding_data();
    void taxRounding();
    void rateFollowsDate_data();
    void rateFollowsDate();
    void noAmounts();
    void cancellingLinesStillCarryTax();
    void subtotalGroups();
};

void TotalsTest::example_data()
{
    QTest::addColumn<QString>("taxClass");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Opt>("net");
    QTest::addColumn<Opt>("tax");
    QTest::addColumn<Opt>("gross");
    QTest::newRow("外税 四捨五入") << "外税" << "四捨五入" << Opt(3850) << Opt(168) << Opt(4018);
    QTest::newRow("外税 切り捨て") << "外税" << "切り捨て" << Opt(3850) << Opt(167) << Opt(4017);
    // 税抜計 = 税込合計 − 消費税, so that the three boxes add up.
    QTest::newRow("内税 四捨五入") << "内税" << "四捨五入" << Opt(3690) << Opt(160) << Opt(3850);
    // The contained tax 3,350×5/105 = 159.52 truncates to 159 here and rounds to 160 in the row
    // above; net is 3,850 minus that tax.
    QTest::newRow("内税 切り捨て") << "内税" << "切り捨て" << Opt(3691) << Opt(159) << Opt(3850);
    QTest::newRow("非課税") << "非課税" << "四捨五入" << Opt(3850) << Opt() << Opt(3850);
    QTest::newRow("empty class") << "" << "切り上げ" << Opt(3850) << Opt() << Opt(3850);
}

void TotalsTest::example()
{
    QFETCH(QString, taxClass);
    QFETCH(QString, mode);
    QFETCH(Opt, net);
    QFETCH(Opt, tax);
    QFETCH(Opt, gross);
    const InvoiceTotals t = ComputeTotals(Example(), taxClass, mode, Before2014);
    // The total counts all 3,850, including the non-taxable 500, while the taxable sum counts only
    // 1,200 + 2,150.
    QCOMPARE(t.total, 3850LL);
    QCOMPARE(t.taxable, 3350LL);
    QCOMPARE(t.税抜計, net);
    QCOMPARE(t.消費税, tax);
    QCOMPARE(t.合計, gross);
    QCOMPARE(t.amounts[2], Opt(3350));
    QCOMPARE(t.amounts[5], Opt(500));
    QCOMPARE(t.amounts[0], Opt(1200));
    QCOMPARE(t.amounts[4], Opt());
}

void TotalsTest::taxRounding_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<qint64>("tax");
    // 3,345 × 5% = 167.25, so only rounding up gives 168.
    QTest::newRow("四捨五入") << "四捨五入" << 167LL;
    QTest::newRow("切り捨て") << "切り捨て" << 167LL;
    QTest::newRow("切り上げ") << "切り上げ" << 168LL;
}

void TotalsTest::taxRounding()
{
    QFETCH(QString, mode);
    QFETCH(qint64, tax);
    EntryLines lines = EmptyLines();
    lines[0] = Amount(3345);
    const InvoiceTotals t = ComputeTotals(lines, "外税", mode, Before2014);
    QCOMPARE(*t.消費税, tax);
    QCOMPARE(*t.合計, 3345 + tax);
}

void TotalsTest::rateFollowsDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("outside");
    QTest::addColumn<qint64>("inside");
    // 10,000 taxable: 外税 tax and 内税 contained tax (四捨五入).
    QTest::newRow("1989-03-31") << QDate(1989, 3, 31) << 0LL << 0LL;
    // The contained tax is 10,000 × rate/(100+rate): 3% gives 291.26 → 291, and 10% gives 909.09 →
    // 909.
    QTest::newRow("1989-04-01") << QDate(1989, 4, 1) << 300LL << 291LL;
    QTest::newRow("1997-03-31") << QDate(1997, 3, 31) << 300LL << 291LL;
    QTest::newRow("1997-04-01") << QDate(1997, 4, 1) << 500LL << 476LL;
    QTest::newRow("2014-03-31") << QDate(2014, 3, 31) << 500LL << 476LL;
    QTest::newRow("2014-04-01") << QDate(2014, 4, 1) << 800LL << 741LL;
    QTest::newRow("2019-09-30") << QDate(2019, 9, 30) << 800LL << 741LL;
    QTest::newRow("2019-10-01") << QDate(2019, 10, 1) << 1000LL << 909LL;
}

void TotalsTest::rateFollowsDate()
{
    QFETCH(QDate, date);
    QFETCH(qint64, outside);
    QFETCH(qint64, inside);
    EntryLines lines = EmptyLines();
    lines[0] = Amount(10000);
    QCOMPARE(*ComputeTotals(lines, "外税", Mode四捨五入, date).消費税, outside);
    const InvoiceTotals in = ComputeTotals(lines, "内税", Mode四捨五入, date);
    QCOMPARE(*in.消費税, inside);
    // The net is derived from the gross and the tax, so the three 内税 boxes must add up.
    QCOMPARE(*in.税抜計 + *in.消費税, *in.合計);
}

void TotalsTest::noAmounts()
{
    EntryLines lines = EmptyLines();
    lines[0].品名 = QStringLiteral("名前だけ");
    lines[1] = Amount(50, false, true);
    const InvoiceTotals t = ComputeTotals(lines, "外税", Mode四捨五入, Before2014);
    QCOMPARE(t.税抜計, Opt(0));
    // No line has an amount, since the subtotal's 50 is recomputed to 0, so tax and gross stay
    // blank while net shows 0.
    QCOMPARE(t.消費税, Opt());
    QCOMPARE(t.合計, Opt());
    QCOMPARE(t.amounts[1], Opt(0));
    // Only non-taxable lines under 外税: tax 0, total = net.
    lines[2] = Amount(700, true);
    const InvoiceTotals n = ComputeTotals(lines, "外税", Mode四捨五入, Before2014);
    QCOMPARE(n.消費税, Opt(0));
    QCOMPARE(n.合計, Opt(700));
}

void TotalsTest::cancellingLinesStillCarryTax()
{
    // A taxable sale and a non-taxable credit that cancel out: total 0, tax on 1,000.
    EntryLines lines = EmptyLines();
    lines[0] = Amount(1000);
    lines[1] = Amount(-1000, true);
    const InvoiceTotals t = ComputeTotals(lines, "外税", Mode四捨五入, Before2014);
    QCOMPARE(t.total, 0LL);
    // Tax is taken on the taxable 1,000 alone, 5% giving 50; the non-taxable credit lowers only
    // the total.
    QCOMPARE(t.消費税, Opt(50));
    QCOMPARE(t.合計, Opt(50));
    // Credit lines alone: negative tax by the same rounding.
    EntryLines credit = EmptyLines();
    credit[0] = Amount(-3345);
    // −167.25: 切り上げ gives −168, away from zero, and 切り捨て gives −167, toward zero.
    QCOMPARE(*ComputeTotals(credit, "外税", Mode切り上げ, Before2014).消費税, -168LL);
    QCOMPARE(*ComputeTotals(credit, "外税", Mode切り捨て, Before2014).消費税, -167LL);
}

void TotalsTest::subtotalGroups()
{
    // Two subtotals in a row, a subtotal at line 1 and amounts below the last one.
    EntryLines lines = EmptyLines();
    lines[0] = Amount(5, false, true);
    lines[1] = Amount(100);
    lines[2] = Amount(1, false, true);
    lines[3] = Amount(1, false, true);
    lines[4] = Amount(40);
    const InvoiceTotals t = ComputeTotals(lines, "非課税", Mode四捨五入, Before2014);
    QCOMPARE(t.amounts[0], Opt(0));
    QCOMPARE(t.amounts[2], Opt(100));
    QCOMPARE(t.amounts[3], Opt(0));
    // The 40 below the last subtotal still counts, and the stale subtotal amounts do not: 100 +
    // 40.
    QCOMPARE(t.total, 140LL);
}

QTEST_GUILESS_MAIN(TotalsTest)
#include "test_totals.moc"
