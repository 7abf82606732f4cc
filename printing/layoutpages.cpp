/*
 * Looks up a laid-out page's drawing items by the name of the control that made them, and gives
 * the paper size in twips for a paper code.
 */
#include "printing/layoutpages.h"

const DrawItem* LaidOutPage::find(const QString& name) const
{
    for (const DrawItem& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

QList<const DrawItem*> LaidOutPage::all(const QString& name) const
{
    QList<const DrawItem*> out;
    for (const DrawItem& i : items)
        if (i.name == name)
            out << &i;
    return out;
}

QStringList LaidOutPage::texts(const QString& name) const
{
    QStringList out;
    for (const DrawItem* i : all(name))
        out << i->text;
    return out;
}

QSizeF PaperTwips(int paperSize, double userWidth, double userHeight)
{
    // 1440 twips per inch over 25.4 mm per inch gives about 56.69 twips per mm, so A4's 210 mm
    // width comes to about 11906 twips.
    constexpr double perMm = 1440.0 / 25.4;
    switch (paperSize) {
    case 9: return QSizeF(210 * perMm, 297 * perMm);
    case 13: return QSizeF(182 * perMm, 257 * perMm);
    default: return QSizeF(userWidth, userHeight);
    }
}
