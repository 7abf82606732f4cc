#include "printing/textfit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
// Designed boxes are about one em tall (11.5 points in 212 twips): a font up
// to this much taller than its box still counts as fitting.
constexpr double TallerAllowed = 1.1;
// Room for rounding between measuring and the device's own metrics.
constexpr double WidthUsed = 0.98;
// How far a text may move up or down from its aligned place to keep clear of
// a rule.
constexpr double MostShift = RuleClearance;

bool HaveFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// A device of 1440 dots per inch: its units are twips.
QImage& Device()
{
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(56693);
        i.setDotsPerMeterY(56693);
        return i;
    }();
    return device;
}

const QFontMetricsF& Metrics(const QString& face, double size, bool bold)
{
    static QHash<QString, QFontMetricsF> cache;
    const QString key = face + QLatin1Char('|') + QString::number(size) + (bold ? QStringLiteral("|b") : QString());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QFontMetricsF(ReportFont(face, size, bold), &Device()));
    return *it;
}

// The sizes below the designed one that a text may take, largest first:
// half points down to the smallest legible size.
QList<double> SmallerSizes(double size, double smallest)
{
    QList<double> out;
    for (int half = int(std::ceil(size * 2)) - 1; half >= int(std::ceil(smallest * 2)); --half)
        out << half / 2.0;
    return out;
}

// The largest of the sizes (largest first) at which fits holds, when it holds
// for every size below one that fits; -1 when it holds for none.
template <typename Fits>
double LargestFitting(const QList<double>& sizes, Fits fits)
{
    int lo = 0, hi = int(sizes.size()) - 1, found = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(sizes[mid])) {
            found = mid;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return found < 0 ? -1 : sizes[found];
}
}  // namespace

QFont ReportFont(const QString& face, double size, bool bold)
{
    QFont f(face);
    f.setPointSizeF(size > 0 ? size : 10);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString PrintedText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QChar(0x00A5));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

double TextWidth(const QString& text, const QString& face, double size, bool bold)
{
    if (!HaveFonts())
        return 0;
    double widest = 0;
    for (const QString& line : PrintedText(text).split(QLatin1Char('\n')))
        widest = std::max(widest, Metrics(face, size, bold).horizontalAdvance(line));
    return widest;
}

QSizeF WrappedTextSize(const QString& text, const QString& face, double size, bool bold, double width)
{
    if (!HaveFonts())
        return {};
    return Metrics(face, size, bold)
        .boundingRect(QRectF(0, 0, width, 1e7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, PrintedText(text))
        .size();
}

bool TextFits(const QString& text, const QString& face, double size, bool bold, const QSizeF& box, bool wrap)
{
    if (!HaveFonts() || text.isEmpty())
        return true;
    if (wrap) {
        const QSizeF s = WrappedTextSize(text, face, size, bold, box.width() * WidthUsed);
        return s.width() <= box.width() * WidthUsed && s.height() <= box.height();
    }
    return TextWidth(text, face, size, bold) <= box.width() * WidthUsed && size * 20 <= box.height() * TallerAllowed;
}

TextPlacement PlaceText(const QString& text, const QString& face, double size, bool bold, const QRectF& box, VAlign vAlign,
                        bool wrap)
{
    TextPlacement p;
    if (!HaveFonts())
        return p;
    // As the painter lays a text out: line ends as line separators, lines one
    // under the other, the block placed in its box by the vertical alignment.
    QString t = PrintedText(text);
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, ReportFont(face, size, bold), &Device());
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? box.width() * WidthUsed : 1e7);
        line.setPosition(QPointF(0, y));
        y += line.height();
        p.width = std::max(p.width, line.naturalTextWidth());
        lines << line;
    }
    layout.endLayout();
    p.height = y;
    const double down = vAlign == VAlign::Top ? 0 : vAlign == VAlign::Middle ? (box.height() - y) / 2 : box.height() - y;
    const double top = box.top() + down;
    for (const QTextLine& line : lines) {
        QString part = t.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        p.lines << part;
        p.lineTops << down + line.y();
    }
    // Glyph by glyph: a string's own tight box loses the descent of one run
    // of glyphs (the brackets in "ケーブル (White)") beside another.
    bool inked = false;
    for (const QTextLine& line : lines) {
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            for (qsizetype k = 0; k < glyphs.size() && k < at.size(); ++k) {
                const QRectF ink = font.boundingRect(glyphs[k]);
                if (ink.isEmpty())
                    continue;
                const double inkTop = top + at[k].y() + ink.top(), inkBottom = top + at[k].y() + ink.bottom();
                p.inkTop = inked ? std::min(p.inkTop, inkTop) : inkTop;
                p.inkBottom = inked ? std::max(p.inkBottom, inkBottom) : inkBottom;
                inked = true;
            }
        }
    }
    if (!inked)
        p.inkTop = p.inkBottom = box.center().y();
    return p;
}

std::optional<double> FitAt(const TextToFit& t, const QString& text, double size, bool wrap)
{
    if (!HaveFonts() || text.isEmpty())
        return 0.0;
    const double width = t.box.width() * WidthUsed;
    // The quick test first: most texts that fail, fail on one line's width.
    if (!wrap && (TextWidth(text, t.face, size, t.bold) > width || size * 20 > t.box.height() * TallerAllowed))
        return std::nullopt;
    const TextPlacement p = PlaceText(text, t.face, size, t.bold, t.box, t.vAlign, wrap);
    if (p.width > width || (wrap && p.height > t.box.height()))
        return std::nullopt;
    if (p.inkBottom - p.inkTop > t.inkBottom - t.inkTop)
        return std::nullopt;
    // Ink that the alignment puts against a rule moves off it, a little.
    const double shift = p.inkTop < t.inkTop ? t.inkTop - p.inkTop : p.inkBottom > t.inkBottom ? t.inkBottom - p.inkBottom : 0.0;
    if (std::abs(shift) > MostShift)
        return std::nullopt;
    return shift;
}

namespace {
// The longest start of the text that fits at the size with the mark after it,
// with the mark; whole characters only.
QString Shortened(const TextToFit& t, double size, bool wrap)
{
    const auto with = [&](int n) {
        QString s = t.text.left(n);
        while (!s.isEmpty() && (s.back().isSpace() || s.back().isHighSurrogate()))
            s.chop(1);
        return s + CutMark;
    };
    int lo = 0, hi = int(t.text.size()) - 1;
    if (!FitAt(t, with(0), size, wrap))
        return QString();
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (FitAt(t, with(mid), size, wrap))
            lo = mid;
        else
            hi = mid - 1;
    }
    return with(lo);
}
}  // namespace

namespace {
// The lines a wrapped text is drawn on, as they were measured.
void SetLines(FittedText& f, const TextToFit& t)
{
    const TextPlacement p = PlaceText(f.text, t.face, f.size, t.bold, t.box, t.vAlign, true);
    f.lines = p.lines;
    f.lineTops = p.lineTops;
}
}  // namespace

FittedText FitText(const TextToFit& t)
{
    FittedText out;
    out.text = t.text;
    out.size = t.size;
    if (!HaveFonts() || t.text.isEmpty() || t.size <= 0)
        return out;
    const auto oneLine = [&](double s) { return t.block ? std::nullopt : FitAt(t, t.text, s, false); };
    // Breaking a word inside ("セッ" over "ト") reads worse than a small size.
    const bool oneWord = std::none_of(t.text.cbegin(), t.text.cend(), [](QChar c) { return c.isSpace(); });
    const bool canWrap = !t.figure && (t.block || (t.mayWrap && !(oneWord && oneLine(std::min(t.size, SmallestTextSize)))));
    const auto wrapped = [&](double s) { return canWrap ? FitAt(t, t.text, s, true) : std::nullopt; };
    const auto take = [&](double s, std::optional<double> shift, bool wrap) {
        out.size = s;
        out.shift = *shift;
        out.wrapped = wrap;
        if (wrap)
            SetLines(out, t);
        return out;
    };
    if (const auto f = oneLine(t.size))
        return take(t.size, f, false);
    if (const auto f = wrapped(t.size))
        return take(t.size, f, true);
    const QList<double> sizes = SmallerSizes(t.size, SmallestTextSize);
    // One line as large as it fits; more lines only where they hold it larger.
    const double single = t.block ? -1 : LargestFitting(sizes, [&](double s) { return oneLine(s).has_value(); });
    for (double s : sizes) {
        if (s <= single)
            break;
        if (const auto f = wrapped(s))
            return take(s, f, true);
    }
    if (single > 0)
        return take(single, oneLine(single), false);
    if (t.figure) {
        // A changed figure is worse than a small one: every digit prints.
        const QList<double> tiny = SmallerSizes(std::min(t.size, SmallestTextSize), 1);
        const double s = LargestFitting(tiny, [&](double s) { return oneLine(s).has_value(); });
        if (s > 0)
            return take(s, oneLine(s), false);
        out.size = tiny.isEmpty() ? t.size : tiny.back();
        return out;
    }
    // At the smallest size: as much of the text as fits, then the mark.
    out.size = std::min(t.size, SmallestTextSize);
    const QString line = t.block ? QString() : Shortened(t, out.size, false);
    const QString lines = canWrap ? Shortened(t, out.size, true) : QString();
    out.wrapped = lines.size() > line.size();
    out.text = out.wrapped ? lines : line;
    out.cut = true;
    if (out.text.isEmpty()) {
        out.text = CutMark;
        return out;
    }
    out.shift = FitAt(t, out.text, out.size, out.wrapped).value_or(0);
    if (out.wrapped)
        SetLines(out, t);
    return out;
}
