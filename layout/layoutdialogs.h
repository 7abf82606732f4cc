#pragma once
#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

class QWidget;

// The colour and font dialogs of the print layout windows. Tests replace them
// with scripted answers so that no dialog blocks.
struct LayoutDialogs {
    // The colour dialog: initial is invalid when no colour is preselected;
    // customExpanded opens with the custom-colour part shown. nullopt: cancelled.
    std::function<std::optional<QColor>(QWidget* owner, const QColor& initial, bool customExpanded)> pickColor;
    // The font dialog opened on initial (family, size in points, bold);
    // offerBold shows the bold switch. nullopt: cancelled.
    std::function<std::optional<QFont>(QWidget* owner, const QFont& initial, bool offerBold)> pickFont;
};

LayoutDialogs& LayoutDialogServices();
// Restores QColorDialog and the layout font dialog.
void ResetLayoutDialogServices();
