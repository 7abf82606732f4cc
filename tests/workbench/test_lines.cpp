#include "app/datastore/db.h"
#include "app/helpers.h"
#include "support/testsupport.h"
#include "workbench/lines.h"

#include <QtTest>

namespace {
ProductLookupRecord NoProduct(const QString& name)
{
    ProductLookupRecord r;
    r.品名 = name;
    return r;
}
}  // namespace

class LinesTest : public QObject {
    Q_OBJECT
private slots:
    void amountRule_data();
    void amountRule();
    void amountsFollowSettings_data();
    void amountsFollowSettings();
    void quantityAndPriceRanges_data();
    void quantityAndPriceRanges();
    void wholeNumberRanges();
    void amountBeyondLimitRefused();
    void nonNumbersRefused();
    void subtotalLineRefusesEdits();
    void productNameCutAndLookup();
    void productPriceChangeRecomputesAmount();
    void handedNameCutAndTold_data();
    void handedNameCutAndTold();
    void unitTyped();
    void subtotalRules_data();
    void subtotalRules();
    void subtotalSumsItsGroup();
    void lineMovesKeep99Lines();
    void insertRefusedWhenLine99HoldsData();
};

// Quantity and price as typed, with the decimals setting and the line rounding.
void LinesTest::amountRule_data()
{
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("storedQuantity");
    QTest::addColumn<qint64>("amount");
    QTest::newRow("1.5x3 half") << "数量" << "四捨五入" << "1.5" << "3" << 1.5 << 5LL;
    QTest::newRow("1.5x3 down") << "数量" << "切り捨て" << "1.5" << "3" << 1.5 << 4LL;
    QTest::newRow("1.5x3 up") << "数量" << "切り上げ" << "1.5" << "3" << 1.5 << 5LL;
    QTest::newRow("-1.5x3 half") << "数量" << "四捨五入" << "-1.5" << "3" << -1.5 << -5LL;
    QTest::newRow("-1.5x3 down") << "数量" << "切り捨て" << "-1.5" << "3" << -1.5 << -4LL;
    QTest::newRow("grouping") << "数量+単価" << "四捨五入" << "1,000" << "1,234.56" << 1000.0 << 1234560LL;
    QTest::newRow("exact 0.07x100") << "数量+単価" << "切り上げ" << "0.07" << "100" << 0.07 << 7LL;
    QTest::newRow("full-width") << "数量" << "四捨五入" << "１２" << "１００" << 12.0 << 1200LL;
    // A third decimal is rounded half up as typed: 1.255 is 1.26 (its double lies below).
    QTest::newRow("third decimal half up") << "数量+単価" << "切り捨て" << "1.255" << "100" << 1.26 << 126LL;
    QTest::newRow("third decimal half up, negative") << "数量+単価" << "切り捨て" << "-1.005" << "100" << -1.01 << -101LL;
    // What is shown is what is computed: no decimals shown, 1.5 is kept as 2.
    QTest::newRow("no decimals 1.5") << "使用しない" << "切り捨て" << "1.5" << "3" << 2.0 << 6LL;
    QTest::newRow("quantity 0") << "使用しない" << "四捨五入" << "0" << "500" << 0.0 << 0LL;
}

void LinesTest::amountRule()
{
    QFETCH(QString, decimals);
    QFETCH(QString, mode);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(double, storedQuantity);
    QFETCH(qint64, amount);
    const CellEditSettings s{mode, QuantityDecimals(decimals), PriceDecimals(decimals)};
    EntryLine line;
    QVERIFY(ApplyCellEdit(line, Col単価, price, s, NoProduct).accepted);
    QVERIFY(!line.金額);
    const CellEditResult r = ApplyCellEdit(line, Col数量, quantity, s, NoProduct);
    QVERIFY(r.accepted);
    QVERIFY(r.linesChanged);
    QCOMPARE(*line.数量, storedQuantity);
    QVERIFY(line.金額.has_value());
    QCOMPARE(*line.金額, amount);
    // Quantity emptied: the amount is emptied, and it still counts as an edit.
    const CellEditResult cleared = ApplyCellEdit(line, Col数量, "", s, NoProduct);
    QVERIFY(cleared.accepted && cleared.linesChanged);
    QVERIFY(!line.数量 && !line.金額);
}

// A line whose amount is quantity × price under the old line rounding takes
// the new one; the decimals setting rounds no value a line holds, so it
// changes no amount. An amount typed over it, a line without quantity or
// price and a subtotal line keep theirs.
void LinesTest::amountsFollowSettings_data()
{
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<bool>("subtotal");
    QTest::addColumn<QString>("toMode");
    QTest::addColumn<QString>("toDecimals");
    QTest::addColumn<qint64>("expected");
    const QVariant none;
    // From 四捨五入 with two decimals: 1.5 × 1,001 = 1,501.5 → 1,502.
    QTest::newRow("to 切り捨て") << QVariant(1.5) << QVariant(1001.0) << 1502LL << false << "切り捨て" << "数量+単価" << 1501LL;
    QTest::newRow("to 切り上げ") << QVariant(1.5) << QVariant(1001.0) << 1502LL << false << "切り上げ" << "数量+単価" << 1502LL;
    // The values a line holds are not rounded again: 1.5 stays 1.5.
    QTest::newRow("to no decimals: 1.5 × 1,001 stays") << QVariant(1.5) << QVariant(1001.0) << 1502LL << false << "四捨五入" << "使用しない" << 1502LL;
    QTest::newRow("to price decimals only: 1.5 × 0.75 stays") << QVariant(1.5) << QVariant(0.75) << 1LL << false << "四捨五入" << "単価" << 1LL;
    QTest::newRow("to no decimals and 切り上げ: 1.5 × 0.75 = 1.125 → 2") << QVariant(1.5) << QVariant(0.75) << 1LL << false << "切り上げ" << "使用しない" << 2LL;
    QTest::newRow("typed over stays") << QVariant(1.5) << QVariant(1001.0) << 1400LL << false << "切り捨て" << "使用しない" << 1400LL;
    QTest::newRow("no price stays") << QVariant(1.5) << none << 700LL << false << "切り捨て" << "使用しない" << 700LL;
    QTest::newRow("subtotal stays") << none << none << 1502LL << true << "切り捨て" << "使用しない" << 1502LL;
}

void LinesTest::amountsFollowSettings()
{
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, price);
    QFETCH(qint64, amount);
    QFETCH(bool, subtotal);
    QFETCH(QString, toMode);
    QFETCH(QString, toDecimals);
    QFETCH(qint64, expected);
    EntryLines lines = EmptyLines();
    EntryLine& l = lines[0];
    if (quantity.isValid())
        l.数量 = quantity.toDouble();
    if (price.isValid())
        l.単価 = price.toDouble();
    l.金額 = amount;
    l.小計 = subtotal;
    const CellEditSettings before{QStringLiteral("四捨五入"), 2, 2};
    const CellEditSettings after{toMode, QuantityDecimals(toDecimals), PriceDecimals(toDecimals)};
    QCOMPARE(FollowAmountRule(lines, before, after), expected != amount);
    QCOMPARE(lines[0].金額, std::optional<qint64>(expected));
    QCOMPARE(lines[0].数量, quantity.isValid() ? std::optional<double>(quantity.toDouble()) : std::nullopt);
}

void LinesTest::quantityAndPriceRanges_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::newRow("qty max") << int(Col数量) << "999999.99" << true;
    QTest::newRow("qty min") << int(Col数量) << "-999999.99" << true;
    QTest::newRow("qty over") << int(Col数量) << "999999.991" << false;
    QTest::newRow("qty rounds over") << int(Col数量) << "999999.995" << false;
    QTest::newRow("price max") << int(Col単価) << "99999999.99" << true;
    QTest::newRow("price over") << int(Col単価) << "100000000" << false;
    QTest::newRow("price 20 digits") << int(Col単価) << "12345678901234567890" << false;
    QTest::newRow("price 1e308") << int(Col単価) << "1e308" << false;
    QTest::newRow("price NaN") << int(Col単価) << "NaN" << false;
    QTest::newRow("amount max") << int(Col金額) << "9999999999" << true;
    QTest::newRow("amount over") << int(Col金額) << "10000000000" << false;
    QTest::newRow("amount under") << int(Col金額) << "-10000000000" << false;
}

// Without decimals a quantity or price is taken whole: 999,999.99 would be
// 1,000,000, so it is refused with the whole range; 999,999.49 is 999,999.
void LinesTest::wholeNumberRanges()
{
    const CellEditSettings s{Mode四捨五入, 0, 0};
    struct Case {
        int column;
        const char* text;
        bool kept;
        const char* message;
    };
    const Case cases[] = {
        {Col数量, "999999.99", false, "数量は -999,999 から 999,999 までの数で入力してください。"},
        {Col数量, "999999.49", true, ""},
        {Col単価, "-99999999.5", false, "単価は -99,999,999 から 99,999,999 までの数で入力してください。"},
        {Col単価, "99999999", true, ""},
    };
    for (const Case& c : cases) {
        EntryLine line;
        line.数量 = 1;
        line.単価 = 1;
        const CellEditResult r = ApplyCellEdit(line, c.column, QString::fromLatin1(c.text), s, NoProduct);
        QCOMPARE(r.accepted, c.kept);
        QCOMPARE(r.message, QString::fromUtf8(c.message));
    }
}

void LinesTest::quantityAndPriceRanges()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    const CellEditSettings s{Mode四捨五入, 2, 2};
    EntryLine line;
    line.数量 = 1;
    line.単価 = 1;
    line.金額 = 1;
    const EntryLine before = line;
    const CellEditResult r = ApplyCellEdit(line, column, text, s, NoProduct);
    QCOMPARE(r.accepted, kept);
    if (kept) {
        QVERIFY(r.message.isEmpty());
        return;
    }
    // Refused with its range, never emptied without a word: the line stays
    // and the cell keeps what was typed.
    const QString range = column == Col数量   ? QStringLiteral("数量は -999,999.99 から 999,999.99 までの数で入力してください。")
                          : column == Col単価 ? QStringLiteral("単価は -99,999,999.99 から 99,999,999.99 までの数で入力してください。")
                                              : QStringLiteral("金額は -9,999,999,999 から 9,999,999,999 までの数で入力してください。");
    QCOMPARE(r.message, range);
    QVERIFY(r.keepTyped);
    QVERIFY(!r.linesChanged);
    QCOMPARE(line, before);
}

void LinesTest::amountBeyondLimitRefused()
{
    const CellEditSettings s{Mode四捨五入, 2, 2};
    EntryLine line;
    line.金額 = 5;
    ApplyCellEdit(line, Col単価, "99999999.99", s, NoProduct);
    const CellEditResult r = ApplyCellEdit(line, Col数量, "999999.99", s, NoProduct);
    QVERIFY(r.accepted);
    QVERIFY(!line.金額);  // never a silent 0
    QVERIFY(r.message.contains("9,999,999,999"));
    // The largest amount that fits is taken.
    const CellEditResult ok = ApplyCellEdit(line, Col数量, "100", s, NoProduct);
    QVERIFY(ok.message.isEmpty());
    QCOMPARE(*line.金額, 9999999999LL);
}

void LinesTest::nonNumbersRefused()
{
    const CellEditSettings s{Mode四捨五入, 0, 0};
    EntryLine line;
    line.数量 = 2;
    line.単価 = 100;
    line.金額 = 200;
    const EntryLine before = line;
    for (int column : {int(Col数量), int(Col単価), int(Col金額)}) {
        const CellEditResult r = ApplyCellEdit(line, column, "abc", s, NoProduct);
        QVERIFY(!r.accepted);
        QVERIFY(!r.linesChanged);
        QCOMPARE(line, before);
        // Said why, and the cell keeps the text.
        QVERIFY2(r.message.contains(QStringLiteral("までの数で入力してください")), qPrintable(r.message));
        QVERIFY(r.keepTyped);
    }
}

void LinesTest::subtotalLineRefusesEdits()
{
    const CellEditSettings s{Mode四捨五入, 0, 0};
    EntryLine line = AmountLine(SubtotalName, 300, true);
    for (int column : {int(Col品名), int(Col数量), int(Col単位), int(Col単価)}) {
        const CellEditResult r = ApplyCellEdit(line, column, "1", s, NoProduct);
        QVERIFY(!r.accepted);
        QCOMPARE(r.message, QStringLiteral("小計行は変更できません。行削除してください。"));
    }
    // The amount is taken (and later overwritten by the totals run).
    QVERIFY(ApplyCellEdit(line, Col金額, "5", s, NoProduct).accepted);
}

void LinesTest::productNameCutAndLookup()
{
    const CellEditSettings s{Mode四捨五入, 0, 0};
    QString seen;
    auto seek = [&seen](const QString& name) {
        seen = name;
        ProductLookupRecord r;
        r.品名 = name;
        if (name == QStringLiteral("ボールペン")) {
            r.単位 = QStringLiteral("本");
            r.単価 = 120;
            r.非課税 = true;
            r.ふりがな = QStringLiteral("ぼーるぺん");
        }
        return r;
    };
    EntryLine line;
    line.数量 = 3;
    ApplyCellEdit(line, Col品名, "  ボールペン  ", s, seek);
    QCOMPARE(seen, QStringLiteral("ボールペン"));
    QCOMPARE(*line.品名, QStringLiteral("ボールペン"));
    QCOMPARE(*line.単位, QStringLiteral("本"));
    QCOMPARE(*line.単価, 120.0);
    QVERIFY(line.非課税);
    QCOMPARE(*line.ふりがな, QStringLiteral("ぼーるぺん"));
    QCOMPARE(*line.金額, 360LL);

    // Not in the master: unit, price, reading and flag are emptied; quantity
    // and amount stay.
    ApplyCellEdit(line, Col品名, "未登録品", s, seek);
    QVERIFY(!line.単位 && !line.単価 && !line.ふりがな && !line.非課税);
    QCOMPARE(*line.数量, 3.0);
    QCOMPARE(line.金額.value_or(-1), 360LL);
    // Back to the master's name: its price, and the amount follows it again.
    ApplyCellEdit(line, Col品名, "ボールペン", s, seek);
    QCOMPARE(line.金額.value_or(-1), 360LL);
    line.数量 = 2;
    ApplyCellEdit(line, Col品名, "別の未登録品", s, seek);
    QCOMPARE(*line.数量, 2.0);
    QCOMPARE(line.金額.value_or(-1), 360LL);

    // 41 bytes: 20 double-byte characters and one single-byte one.
    const QString wide(20, QChar(0x3042));
    ApplyCellEdit(line, Col品名, wide + "A", s, seek);
    QCOMPARE(*line.品名, wide);
    // The 40th byte would split a character: the character is dropped whole.
    const QString odd = "A" + wide;
    ApplyCellEdit(line, Col品名, odd, s, seek);
    QCOMPARE(*line.品名, "A" + QString(19, QChar(0x3042)));
    QCOMPARE(Cp932ByteCount(*line.品名), 39);
}

void LinesTest::productPriceChangeRecomputesAmount()
{
    const CellEditSettings s{Mode四捨五入, 0, 0};
    EntryLine line;
    line.数量 = 2;
    line.単価 = 100;
    line.金額 = 200;
    PickedProduct pick;
    pick.品名 = QStringLiteral("ノート");
    pick.単位 = QStringLiteral("冊");
    pick.単価 = 150;
    const CellEditResult r = ApplyProductPick(line, pick, s);
    QVERIFY(r.accepted && r.linesChanged);
    QCOMPARE(*line.金額, 300LL);
    QCOMPARE(*line.単位, QStringLiteral("冊"));
    // Without a quantity the amount stays as it was.
    EntryLine noQty;
    noQty.金額 = 77;
    ApplyProductPick(noQty, pick, s);
    QCOMPARE(*noQty.金額, 77LL);

    // A master price with more decimals than shown comes in as shown, as a
    // typed one: 85, for the pick and for a later quantity edit alike.
    pick.単価 = 84.5;
    ApplyProductPick(line, pick, s);
    QCOMPARE(*line.単価, 85.0);
    QCOMPARE(*line.金額, 170LL);
    QVERIFY(ApplyCellEdit(line, Col数量, "3", s, NoProduct).accepted);
    QCOMPARE(*line.金額, 255LL);
    QCOMPARE(*line.単価, 85.0);
}

void LinesTest::handedNameCutAndTold_data()
{
    // A product handed to a line (picked from the invoice's list or chosen in
    // the product window) whose stored name is longer than the line holds:
    // the line takes it cut to 40 bytes, and the message says so.
    // A cut that gives the name of another stored product is told as a
    // clash, naming both (a name that fits is the product's own).
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QStringList>("stored");  // the other products of the master
    const QString a20(20, QChar(0x3042));
    for (const bool pick : {true, false}) {
        const QString way = pick ? "pick" : "product window";
        QTest::newRow(qPrintable(way + ", 40 bytes")) << pick << a20 << a20 << QStringList{};
        QTest::newRow(qPrintable(way + ", 41 bytes")) << pick << a20 + "a" << a20 << QStringList{};
        QTest::newRow(qPrintable(way + ", 60 bytes")) << pick << QString(30, QChar(0x3042)) << a20 << QStringList{};
        QTest::newRow(qPrintable(way + ", 40 bytes, stored")) << pick << a20 << a20 << QStringList{a20};
        QTest::newRow(qPrintable(way + ", 41 bytes, cut stored")) << pick << a20 + "a" << a20 << QStringList{a20};
        QTest::newRow(qPrintable(way + ", 41 bytes, another stored"))
            << pick << a20 + "a" << a20 << QStringList{a20 + "b"};
    }
}

void LinesTest::handedNameCutAndTold()
{
    QFETCH(bool, pick);
    QFETCH(QString, name);
    QFETCH(QString, cut);
    QFETCH(QStringList, stored);
    const CellEditSettings s{Mode四捨五入, 0, 0};
    const ProductNameStored isStored = [&](const QString& n) { return stored.contains(n); };
    PickedProduct product;
    product.品名 = name;
    product.単価 = 100;
    EntryLine line;
    line.数量 = 2;
    CellEditResult r = pick ? ApplyProductPick(line, product, s, isStored)
                            : ApplyMasterProduct(line, product, QString(), s, isStored);
    QVERIFY(r.accepted);
    QCOMPARE(*line.品名, cut);
    QCOMPARE(*line.金額, 200LL);
    if (cut == name) {
        QCOMPARE(r.message, QString());
        return;
    }
    QVERIFY2(r.message.contains("「" + name + "」") && r.message.contains("「" + cut + "」"), qPrintable(r.message));
    // The clash comes after the cut, naming both products; no clash, no more.
    const QString clash = r.message.section('\n', 1);
    if (stored.contains(cut))
        QVERIFY2(clash.contains("「" + cut + "」") && clash.contains("「" + name + "」") && clash.contains("別の商品"),
                 qPrintable(r.message));
    else
        QCOMPARE(clash, QString());
    // An amount beyond the limit is told as well, after the name.
    EntryLine big;
    big.数量 = 999999;
    product.単価 = 99999999;
    r = pick ? ApplyProductPick(big, product, s) : ApplyMasterProduct(big, product, QString(), s);
    QVERIFY(r.message.startsWith(QStringLiteral("品名「")));
    QVERIFY2(r.message.section('\n', 1).size() > 0, qPrintable(r.message));
    QVERIFY(!big.金額);
}

void LinesTest::unitTyped()
{
    const CellEditSettings s{Mode四捨五入, 0, 0};
    EntryLine line;
    CellEditResult r = ApplyCellEdit(line, Col単位, "箱", s, NoProduct);
    QCOMPARE(r.unitToRegister, QStringLiteral("箱"));
    QCOMPARE(*line.単位, QStringLiteral("箱"));
    r = ApplyCellEdit(line, Col単位, "", s, NoProduct);
    QVERIFY(r.unitToRegister.isEmpty());
    QVERIFY(!line.単位);
}

// Lines 1-3 products, 4 subtotal, 5-6 products, 7 blank; cursor line → message.
void LinesTest::subtotalRules_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("line 1") << 1 << "1行目には小計を作成できません。";
    QTest::newRow("on a subtotal") << 4 << "小計行を重ねて計を作成することはできません。";
    QTest::newRow("after a subtotal") << 5 << "小計の次行には小計は作成できません。";
    QTest::newRow("after a blank") << 8 << "直前行が空白行のとき小計は作成できません。";
    QTest::newRow("above a subtotal") << 3 << "小計の前行には小計は作成できません。";
    QTest::newRow("after the last product") << 7 << "";
    QTest::newRow("within a group") << 6 << "";
}

void LinesTest::subtotalRules()
{
    QFETCH(int, line);
    QFETCH(QString, message);
    EntryLines lines = EmptyLines();
    lines[0] = AmountLine("a", 100);
    lines[1] = AmountLine("b", 200);
    lines[2] = AmountLine("c", 300);
    lines[3] = AmountLine(SubtotalName, 600, true);
    lines[4] = AmountLine("d", 10);
    lines[5] = AmountLine("e", 20);
    const EntryLines before = lines;
    QCOMPARE(CreateSubtotal(lines, line), message);
    if (!message.isEmpty()) {
        QCOMPARE(lines, before);
        return;
    }
    QCOMPARE(int(lines.size()), LineCount);
    QVERIFY(lines[line - 1].小計);
    QCOMPARE(*lines[line - 1].品名, SubtotalName);
    QCOMPARE(lines[line], before[line - 1]);  // the cursor line moved down
}

void LinesTest::subtotalSumsItsGroup()
{
    EntryLines lines = EmptyLines();
    lines[0] = AmountLine("a", 1200);
    lines[1] = AmountLine("b", 2150);
    lines[2] = AmountLine("c", std::nullopt);
    QCOMPARE(CreateSubtotal(lines, 4), QString());
    QCOMPARE(*lines[3].金額, 3350LL);
    lines[4] = AmountLine("d", 500);
    lines[5] = AmountLine("e", std::nullopt);
    QCOMPARE(CreateSubtotal(lines, 7), QString());
    QCOMPARE(*lines[6].金額, 500LL);
    // A group without amounts gets 0.
    lines[7] = AmountLine("f", std::nullopt);
    QCOMPARE(CreateSubtotal(lines, 9), QString());
    QCOMPARE(*lines[8].金額, 0LL);
    // At line 99 with an empty line 99: the subtotal becomes line 99.
    EntryLines full = EmptyLines();
    for (int i = 0; i < 98; ++i)
        full[i] = AmountLine(QString::number(i), 1);
    QCOMPARE(CreateSubtotal(full, 99), QString());
    QVERIFY(full[98].小計);
    QCOMPARE(*full[98].金額, 98LL);
}

void LinesTest::lineMovesKeep99Lines()
{
    EntryLines lines = EmptyLines();
    for (int i = 0; i < 10; ++i) {
        lines[i] = AmountLine(QString("p%1").arg(i + 1), (i + 1) * 100);
        lines[i].ふりがな = QString("r%1").arg(i + 1);
        lines[i].非課税 = i % 2;
    }
    const EntryLines before = lines;
    QVERIFY(DeleteLine(lines, 5));
    QCOMPARE(int(lines.size()), LineCount);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(lines[i], before[i]);
    for (int i = 4; i < 9; ++i)
        QCOMPARE(lines[i], before[i + 1]);
    for (int i = 9; i < LineCount; ++i)
        QVERIFY(!lines[i].hasData());

    QCOMPARE(InsertLine(lines, 1), QString());
    QCOMPARE(int(lines.size()), LineCount);
    QVERIFY(!lines[0].hasData());
    QCOMPARE(lines[1], before[0]);

    // Deleting line 99 leaves a blank line 99.
    lines[98] = AmountLine("last", 1);
    QVERIFY(DeleteLine(lines, 99));
    QCOMPARE(int(lines.size()), LineCount);
    QVERIFY(!lines[98].hasData());
    QVERIFY(!DeleteLine(lines, 0));
    QVERIFY(!DeleteLine(lines, 100));
}

void LinesTest::insertRefusedWhenLine99HoldsData()
{
    EntryLines lines = EmptyLines();
    lines[0] = AmountLine("a", 1);
    lines[98] = AmountLine("z", 9);
    const EntryLines before = lines;
    QVERIFY(!InsertLine(lines, 1).isEmpty());
    QCOMPARE(lines, before);
    QVERIFY(!InsertLine(lines, 99).isEmpty());
    QVERIFY(!CreateSubtotal(lines, 2).isEmpty());
    QCOMPARE(lines, before);
}

QTEST_GUILESS_MAIN(LinesTest)
#include "test_lines.moc"
