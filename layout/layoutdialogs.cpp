/*
 * Builds the standard colour and font dialogs into one process-wide LayoutDialogs; callers may
 * overwrite its members, and ResetLayoutDialogServices puts the standard ones back.
 */
#include "layout/layoutdialogs.h"

#include "layout/fontpicker.h"

#include <QColorDialog>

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
    d.pickFont = [](QWidget* owner, const QFont& initial, bool offerBold) -> std::optional<QFont> {
        FontPickerDialog dialog(initial, offerBold, owner);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedFont();
    };
    return d;
}
}  // namespace

LayoutDialogs& LayoutDialogServices()
{
    // Built on the first call; every call returns this same object, so an assigned member stays in
    // place until a reset.
    static LayoutDialogs services = Standard();
    return services;
}

void ResetLayoutDialogServices() { LayoutDialogServices() = Standard(); }
