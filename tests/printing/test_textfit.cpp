// Texts set in their boxes: on one line where it holds them, else on the
// lines the box holds, never below 6 pt; what still does not fit ends in "…".
// Lengths are twips. In a fixed-pitch face every full-width character is one
// em wide, so a box holds 0.98 × width / (size × 20) of them on a line (2%
// stays for the device's rounding); a line is 1.1 em high.
#include "app/startup.h"
#include "printing/textfit.h"

#include <QtTest>

namespace {
const QString Mincho = QStringLiteral("ＭＳ 明朝");
// A 75-character subject, all full-width.
const QString Subject = QStringLiteral(
    "ビル三階会議室および各フロア執務スペースにおける無線ＬＡＮアクセスポイント更新工事、既存機器の撤去処分、"
    "ならびに保守点検サービス（年間契約）に係る費用");

// The lines a text takes when drawn wrapped in a box of that width.
int LinesOf(const QString& text, double size, double width)
{
    const double line = WrappedTextSize(QStringLiteral("あ"), Mincho, size, false, width).height();
    return qRound(WrappedTextSize(text, Mincho, size, false, width).height() / line);
}
}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void fitting_data();
    void fitting();
    void figuresKeepEveryDigit();
};

void TextFitTest::fitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<double>("size");     // designed
    QTest::addColumn<double>("inkRoom");  // how far down the box its ink may reach; 0: anywhere
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("printed");  // the size it prints in
    QTest::addColumn<int>("kept");        // characters kept; -1: all of them
    QTest::addColumn<int>("fewest");      // at least this many kept when cut

    const QSizeF subjectBox(4961, 300);  // A4's subject: 12 pt, 4862 used
    // 18 × 240 = 4320 fits one line at 12 pt.
    QTest::newRow("subject of 18") << Subject.left(18) << subjectBox << 12.0 << 0.0 << 1 << 12.0 << -1 << 0;
    // One line would need 4862 / 44 / 20 = 5.5 pt; two lines of 1.1 em fit
    // 300 twips up to 6.8 pt and hold 2 × 37 = 74 characters at 6.5.
    QTest::newRow("subject of 44") << Subject.left(44) << subjectBox << 12.0 << 0.0 << 2 << 6.5 << -1 << 0;
    // One word short enough for one line at 6 pt (40 × 120 = 4800 <= 4862)
    // shrinks there rather than break over two lines at 6.5.
    QTest::newRow("subject of 40") << Subject.left(40) << subjectBox << 12.0 << 0.0 << 1 << 6.0 << -1 << 0;
    // 41 × 120 = 4920 > 4862: too long for one line at 6 pt, so it wraps.
    QTest::newRow("subject of 41") << Subject.left(41) << subjectBox << 12.0 << 0.0 << 2 << 6.5 << -1 << 0;
    // 75 > 74: 6 pt holds 2 × 40.
    QTest::newRow("subject of 75") << Subject << subjectBox << 12.0 << 0.0 << 2 << 6.0 << -1 << 0;
    // 100 do not fit two lines of 40 at 6 pt: the start of it, then "…".
    QTest::newRow("subject of 100") << Subject + Subject.left(25) << subjectBox << 12.0 << 0.0 << 2 << 6.0 << 80 << 70;
    // A5's subject box, 355 high, holds no third line at 6 pt (3 × 132 = 397).
    QTest::newRow("A5 subject of 100") << Subject + Subject.left(25) << QSizeF(4961, 355) << 12.0 << 0.0 << 2 << 6.0 << 80 << 70;
    // The customer's name, 16 pt in 426 twips over its rule (ink 45 above it):
    // two lines up to 9.6 pt, of 4566 / 190 = 24 characters at 9.5.
    QTest::newRow("customer of 44") << Subject.left(44) << QSizeF(4659, 426) << 16.0 << 381.0 << 2 << 9.5 << -1 << 0;
    // A box one line high: 30 characters become 1960 / 120 = 16 at 6 pt, the mark included.
    QTest::newRow("one-line box of 30") << Subject.left(30) << QSizeF(2000, 255) << 12.0 << 0.0 << 1 << 6.0 << 16 << 13;
    // A unit in a 548 × 600 cell: 0.98 × 548 = 537 holds 3 em up to 537 / 60
    // = 8.9 pt, so 8.5 on one line, never "セッ" over "ト" at 12.
    QTest::newRow("unit in a tall row") << QStringLiteral("セット") << QSizeF(548, 600) << 12.0 << 0.0 << 1 << 8.5 << -1 << 0;
    // A short text keeps its designed size.
    QTest::newRow("honorific") << QStringLiteral("御中") << QSizeF(780, 355) << 16.0 << 0.0 << 1 << 16.0 << -1 << 0;
}

void TextFitTest::fitting()
{
    QFETCH(QString, text);
    QFETCH(QSizeF, box);
    QFETCH(double, size);
    QFETCH(double, inkRoom);
    QFETCH(int, lines);
    QFETCH(double, printed);
    QFETCH(int, kept);
    QFETCH(int, fewest);
    TextToFit t;
    t.text = text;
    t.face = Mincho;
    t.size = size;
    t.box = QRectF(QPointF(0, 0), box);
    t.vAlign = VAlign::Middle;
    t.mayWrap = true;
    if (inkRoom > 0) {
        t.vAlign = VAlign::Top;
        t.inkBottom = inkRoom;
    }
    const FittedText f = FitText(t);
    QCOMPARE(f.size, printed);
    QCOMPARE(f.wrapped, lines > 1);
    QCOMPARE(LinesOf(f.text, f.size, box.width()), lines);
    if (kept < 0) {
        QCOMPARE(f.text, text);
        QVERIFY(!f.cut);
        return;
    }
    // Cut: the start of the text, whole characters, then the mark.
    QVERIFY(f.cut);
    QVERIFY2(f.text.endsWith(CutMark), qPrintable(f.text));
    const QString start = f.text.chopped(CutMark.size());
    QVERIFY(text.startsWith(start));
    QVERIFY2(start.size() + 1 <= kept && start.size() >= fewest, qPrintable(QString::number(start.size())));
}

// A number is never cut: where even 6 pt is too wide it is set smaller, whole.
void TextFitTest::figuresKeepEveryDigit()
{
    TextToFit t;
    t.text = QStringLiteral("12,345,678,901,234");
    t.face = Mincho;
    t.size = 12;
    t.box = QRectF(0, 0, 800, 255);
    t.vAlign = VAlign::Middle;
    t.figure = true;
    const FittedText f = FitText(t);
    QCOMPARE(f.text, t.text);
    QVERIFY(!f.cut && !f.wrapped);
    QVERIFY2(f.size < SmallestTextSize, qPrintable(QString::number(f.size)));
    QVERIFY(TextWidth(f.text, t.face, f.size, false) <= t.box.width());
    // The same text as a word is shortened at 6 pt instead.
    t.figure = false;
    t.mayWrap = false;
    const FittedText w = FitText(t);
    QCOMPARE(w.size, SmallestTextSize);
    QVERIFY(w.cut && w.text.endsWith(CutMark));
}

QTEST_MAIN(TextFitTest)
#include "test_textfit.moc"
