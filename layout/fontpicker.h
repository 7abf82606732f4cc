#pragma once
#include <QDialog>
#include <QFont>
#include <optional>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The font dialog of the print layout windows. QFontDialog keeps whole sizes
// only and offers bold only where a face has a bold style, which the Japanese
// faces lack; this one takes half sizes (10.5) and shows bold as a switch (the
// printing emboldens a face without a bold style).
class FontPickerDialog : public QDialog {
    Q_OBJECT
public:
    // offerBold: show the bold switch (only the blocks that have one).
    FontPickerDialog(const QFont& initial, bool offerBold, QWidget* parent = nullptr);

    // The face, size and bold chosen; nullopt while the size is no size the
    // picker takes (whole and half points from 6 to 72).
    std::optional<QFont> selectedFont() const;

    QLineEdit* familyEdit;
    QListWidget* familyList;
    QLineEdit* sizeEdit;
    QListWidget* sizeList;
    QCheckBox* boldBox;
    QLabel* sample;
    QLabel* note;  // why OK is disabled; that the sample is shown smaller
    QDialogButtonBox* buttons;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void selectFamily(const QString& family);
    void refresh();
};

// The sizes the picker takes: whole and half points, 6 to 72.
bool IsPickerFontSize(double points);

// The installed families as the picker lists them: by name, each once,
// without the foundry that Qt adds in brackets where several make one family.
QStringList PickerFamilies();

// The family that a stored face name prints in (through the substitutions made
// at start: "ＭＳ Ｐ明朝" prints in IPAPMincho).
QString PrintedFamily(const QString& face);
