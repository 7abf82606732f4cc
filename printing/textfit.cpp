#include "printing/textfit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <cmath>

namespace {
constexpr double SmallestSize = 5;
// Designed boxes are about one em tall (11.5 points in 212 twips): a font up
// to this much taller than its box still counts as fitting.
constexpr double TallerAllowed = 1.1;
// Room for rounding between measuring and the device's own metrics.
constexpr double WidthUsed = 0.98;

bool HaveFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Metrics in twips: a device of 1440 dots per inch.
const QFontMetricsF& Metrics(const QString& face, double size, bool bold)
{
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(56693);
        i.setDotsPerMeterY(56693);
        return i;
    }();
    static QHash<QString, QFontMetricsF> cache;
    const QString key = face + QLatin1Char('|') + QString::number(size) + (bold ? QStringLiteral("|b") : QString());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QFontMetricsF(ReportFont(face, size, bold), &device));
    return *it;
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

FittedText FitText(const QString& text, const QString& face, double size, bool bold, const QSizeF& box, bool wrap)
{
    FittedText out{text, size};
    if (TextFits(text, face, size, bold, box, wrap))
        return out;
    // Half points from the smallest legible size up to the designed one.
    int lo = int(std::ceil(SmallestSize * 2)), hi = int(std::floor(size * 2)) - 1;
    if (hi < lo) {
        out.size = std::min(size, SmallestSize);
    } else if (!TextFits(text, face, lo / 2.0, bold, box, wrap)) {
        out.size = lo / 2.0;
    } else {
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (TextFits(text, face, mid / 2.0, bold, box, wrap))
                lo = mid;
            else
                hi = mid - 1;
        }
        out.size = lo / 2.0;
        return out;
    }
    // Even the smallest size is too wide for one line: drop whole characters.
    if (!wrap) {
        while (!out.text.isEmpty() && TextWidth(out.text, face, out.size, bold) > box.width() * WidthUsed)
            out.text.chop(out.text.size() > 1 && out.text.back().isLowSurrogate() ? 2 : 1);
    }
    return out;
}
