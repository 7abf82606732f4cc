#include "printing/pagefit.h"

#include "printing/textfit.h"

#include <QHash>
#include <algorithm>

namespace {
// A rule across the page at y, from x0 to x1: a line, or the top or bottom
// side of a frame or of a filled box.
struct Across {
    double y, x0, x1;
};

QList<Across> RulesAcross(const LaidOutPage& page)
{
    QList<Across> rules;
    for (const DrawItem& i : page.items) {
        if (i.kind == DrawItem::Line && qAbs(i.line.y1() - i.line.y2()) < 0.5)
            rules.append({i.line.y1(), std::min(i.line.x1(), i.line.x2()), std::max(i.line.x1(), i.line.x2())});
        else if (i.kind == DrawItem::Rect || (i.kind == DrawItem::Text && i.filled))
            for (double y : {i.rect.top(), i.rect.bottom()})
                rules.append({y, i.rect.left(), i.rect.right()});
    }
    return rules;
}

// Where the text's ink may lie: clear of the nearest rule above it and of the
// nearest below it, among those that run across its box. A text on a filled
// box keeps to its box.
void KeepClear(TextToFit& t, const DrawItem& item, const QList<Across>& rules)
{
    if (item.filled)
        return;
    const QRectF& b = item.rect;
    // Ink reaches a little beyond a box about one line tall; a rule further
    // off cannot come near it.
    const double reach = RuleClearance + 60;
    for (const Across& r : rules) {
        if (r.x1 <= b.left() + 1 || r.x0 >= b.right() - 1 || r.y < b.top() - reach || r.y > b.bottom() + reach)
            continue;
        if (r.y <= b.center().y())
            t.inkTop = std::max(t.inkTop, r.y + RuleClearance);
        else
            t.inkBottom = std::min(t.inkBottom, r.y - RuleClearance);
    }
}
}  // namespace

void FitPageTexts(LaidOutPage& page)
{
    const QList<Across> rules = RulesAcross(page);
    QHash<QString, double> groupSize;
    QHash<int, TextToFit> grouped;
    for (int k = 0; k < page.items.size(); ++k) {
        DrawItem& i = page.items[k];
        if (i.kind != DrawItem::Text || i.text.isEmpty())
            continue;
        TextToFit t;
        t.text = i.text;
        t.face = i.face;
        t.size = i.size > 0 ? i.size : 10;
        t.bold = i.bold;
        t.box = i.rect;
        t.vAlign = i.vAlign;
        t.block = i.block;
        t.mayWrap = !i.figure;
        t.figure = i.figure;
        KeepClear(t, i, rules);
        const FittedText fit = FitText(t);
        i.text = fit.text;
        i.size = fit.size;
        i.textShift = fit.shift;
        i.wrap = i.block || fit.wrapped;
        i.lines = fit.lines;
        i.lineTops = fit.lineTops;
        i.cut = fit.cut;
        if (!i.sizeGroup.isEmpty()) {
            groupSize[i.sizeGroup] = groupSize.contains(i.sizeGroup) ? std::min(groupSize[i.sizeGroup], i.size) : i.size;
            grouped.insert(k, t);
        }
    }
    // The largest size at which every text of the group fits is the smallest
    // of their own; a text set smaller sits afresh clear of its rules.
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it) {
        DrawItem& i = page.items[it.key()];
        const double size = groupSize[i.sizeGroup];
        if (size >= i.size)
            continue;
        i.size = size;
        i.textShift = FitAt(it.value(), i.text, size, false).value_or(i.textShift);
    }
}
