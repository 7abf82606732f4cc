#include "layout/layoutdialogs.h"

#include <QColorDialog>
#include <QFontDialog>

namespace {
LayoutDialogs Standard()
{
    LayoutDialogs d;
    d.pickColor = [](QWidget* owner, const QColor& initial, bool) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::black), owner);
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    d.pickFont = [](QWidget* owner, const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, owner);
        if (!ok)
            return std::nullopt;
        return f;
    };
    return d;
}
}  // namespace

LayoutDialogs& LayoutDialogServices()
{
    static LayoutDialogs services = Standard();
    return services;
}

void ResetLayoutDialogServices() { LayoutDialogServices() = Standard(); }
