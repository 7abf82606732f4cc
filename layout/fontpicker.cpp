/*
 * A font dialog that offers the families Qt lists and a set of sizes, each with an edit box kept
 * in step with its list, plus an optional bold box. A sample label shows the text in the chosen
 * face, and a note line says why OK is disabled or that the sample was shrunk. selectedFont is the
 * one rule for what counts as a valid choice, and refresh applies it to the OK button, the note
 * and the sample after every change to face, size, bold or dialog size. IsPickerFontSize,
 * PickerFamilies and PrintedFamily also stand alone for other callers.
 */
#include "layout/fontpicker.h"

#include "layout/printlayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
// The sizes offered in the list; any size of the range may be typed.
const double OfferedSizes[] = {6, 6.5, 7, 7.5, 8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}  // namespace

bool IsPickerFontSize(double points)
{
    // Accepts only sizes in range that are whole numbers or halves. For example, 10.5 × 2 = 21
    // equals its floor and passes, while 10.25 × 2 = 20.5 does not.
    return points >= MinFontSize && points <= MaxFontSize && points * 2 == std::floor(points * 2);
}

QStringList PickerFamilies()
{
    // Qt names a family that several foundries make "C059 [urw]", "C059
    // [UKWN]": the user knows it as C059, and the face prints by that name.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList out;
    for (QString family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        // Strips a trailing bracketed foundry. Duplicates are then dropped, keeping the first
        // place, and a name that becomes empty is skipped.
        family.remove(foundry);
        if (!family.isEmpty() && !out.contains(family))
            out << family;
    }
    return out;
}

QString PrintedFamily(const QString& face)
{
    // Returns the family Qt actually resolves for face, which can differ from the requested name.
    return QFontInfo(QFont(face)).family();
}

FontPickerDialog::FontPickerDialog(const QFont& initial, bool offerBold, QWidget* parent) : QDialog(parent)
{
    setObjectName("FontPicker");
    setWindowTitle(QStringLiteral("フォントの指定"));
    auto* grid = new QGridLayout(this);

    grid->addWidget(new QLabel(QStringLiteral("フォント名"), this), 0, 0);
    familyEdit = new QLineEdit(this);
    familyEdit->setObjectName("familyEdit");
    familyList = new QListWidget(this);
    familyList->setObjectName("familyList");
    familyList->addItems(PickerFamilies());
    // Every name whole: the list is as wide as its widest name.
    familyList->setTextElideMode(Qt::ElideNone);
    // The minimum width is the widest name plus both frame edges, the scroll bar and a margin, so
    // no name is cut off.
    int widest = 0;
    for (int i = 0; i < familyList->count(); ++i)
        widest = std::max(widest, familyList->fontMetrics().horizontalAdvance(familyList->item(i)->text()));
    familyList->setMinimumWidth(widest + 2 * familyList->frameWidth() + familyList->verticalScrollBar()->sizeHint().width() + 16);
    grid->addWidget(familyEdit, 1, 0);
    grid->addWidget(familyList, 2, 0, 2, 1);

    grid->addWidget(new QLabel(QStringLiteral("サイズ"), this), 0, 1);
    sizeEdit = new QLineEdit(this);
    sizeEdit->setObjectName("sizeEdit");
    // Allows up to three digits and two decimals, and allows empty input. So "10.25" can be typed,
    // and selectedFont then refuses it.
    sizeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}([.]\\d{0,2})?")), this));
    sizeList = new QListWidget(this);
    sizeList->setObjectName("sizeList");
    for (double s : OfferedSizes)
        sizeList->addItem(FontSizeText(s));
    grid->addWidget(sizeEdit, 1, 1);
    grid->addWidget(sizeList, 2, 1);

    boldBox = new QCheckBox(QStringLiteral("太字"), this);
    boldBox->setObjectName("boldBox");
    boldBox->setChecked(offerBold && initial.bold());
    boldBox->setVisible(offerBold);
    grid->addWidget(boldBox, 3, 1, Qt::AlignTop);

    sample = new QLabel(QStringLiteral("請求書 Aa 123"), this);
    sample->setObjectName("sample");
    sample->setFrameShape(QFrame::StyledPanel);
    sample->setAlignment(Qt::AlignCenter);
    sample->setFixedHeight(96);
    // A large size shows smaller in the sample; the dialog keeps its size.
    sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(sample, 4, 0, 1, 2);

    note = new QLabel(this);
    note->setObjectName("note");
    note->setWordWrap(true);
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A fixed two-line height keeps the layout still as the note text changes or clears.
    note->setFixedHeight(2 * note->fontMetrics().lineSpacing() + 4);
    grid->addWidget(note, 5, 0, 1, 2);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 6, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    resize(460, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(familyList, &QListWidget::currentTextChanged, this, [this](const QString& family) {
        // Without this check, typing "ar" would select a family through textEdited, and this
        // handler would then replace the typed prefix with the full name.
        if (!familyEdit->hasFocus())
            familyEdit->setText(family);
        refresh();
    });
    // Typing a name moves to the first family that starts with it.
    connect(familyEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        for (int i = 0; i < familyList->count(); ++i)
            if (familyList->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                familyList->setCurrentRow(i);
                return;
            }
    });
    connect(sizeList, &QListWidget::currentTextChanged, this, [this](const QString& size) {
        // An empty text comes from setCurrentRow(-1) at 745, and it must not wipe the typed size.
        if (!size.isEmpty() && !sizeEdit->hasFocus())
            sizeEdit->setText(size);
    });
    connect(sizeEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QList<QListWidgetItem*> same = sizeList->findItems(text, Qt::MatchExactly);
        {
            // Blocking the list's signals stops the row change from writing back into the edit
            // while it is being typed in. A size not on offer, such as 13, leaves no row selected.
            const QSignalBlocker quiet(sizeList);
            if (same.isEmpty())
                sizeList->setCurrentRow(-1);
            else
                sizeList->setCurrentItem(same.first());
        }
        refresh();
    });
    connect(boldBox, &QCheckBox::toggled, this, [this] { refresh(); });

    selectFamily(initial.family());
    // Falls back to 12 when the initial font has no point size, for example a font set in pixels,
    // where pointSizeF is −1.
    sizeEdit->setText(FontSizeText(initial.pointSizeF() > 0 ? initial.pointSizeF() : 12));
    refresh();
}

void FontPickerDialog::selectFamily(const QString& family)
{
    // MatchFixedString compares whole names without case, so "arial" finds "Arial".
    QList<QListWidgetItem*> found = familyList->findItems(family, Qt::MatchFixedString);
    if (found.isEmpty()) {
        // A face the database does not list by that name is still offered.
        familyList->insertItem(0, family);
        found = {familyList->item(0)};
    }
    familyList->setCurrentItem(found.first());
    familyList->scrollToItem(found.first(), QAbstractItemView::PositionAtCenter);
    familyEdit->setText(family);
}

void FontPickerDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The chosen face and size in the middle of their lists, once they have their size.
    if (QListWidgetItem* face = familyList->currentItem())
        familyList->scrollToItem(face, QAbstractItemView::PositionAtCenter);
    if (QListWidgetItem* size = sizeList->currentItem())
        sizeList->scrollToItem(size, QAbstractItemView::PositionAtCenter);
}

void FontPickerDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The sample's room changes with the dialog, so the fitted size is worked out again.
    refresh();
}

std::optional<QFont> FontPickerDialog::selectedFont() const
{
    const std::optional<double> size = FontSizeOf(sizeEdit->text());
    // A missing family, a size that does not parse, or one outside IsPickerFontSize gives no font,
    // and refresh then disables OK.
    if (!familyList->currentItem() || !size || !IsPickerFontSize(*size))
        return std::nullopt;
    QFont f(familyList->currentItem()->text());
    f.setPointSizeF(*size);
    f.setBold(boldBox->isChecked());
    return f;
}

void FontPickerDialog::refresh()
{
    const std::optional<QFont> f = selectedFont();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(f.has_value());
    if (!f) {
        // With no family, it asks for one. Otherwise the size must be at fault, and the note gives
        // the range.
        note->setText(!familyList->currentItem()
                          ? QStringLiteral("フォントを一覧から選んでください。")
                          : QStringLiteral("サイズは %1 から %2 まで、整数か 10.5 のように .5 の数で入力してください。")
                                .arg(FontSizeText(MinFontSize), FontSizeText(MaxFontSize)));
        return;
    }
    // The sample in the chosen face, as large as its frame holds.
    QFont shown = *f;
    const QRectF room = sample->contentsRect().adjusted(4, 2, -4, -2);
    // Steps down by 0.5 pt until the sample fits the frame's width and height, or the size reaches
    // 1 pt. A 72 pt choice is tried at 72, then 71.5, then 71, and so on.
    while (shown.pointSizeF() > 1) {
        const QFontMetricsF m(shown);
        if (m.horizontalAdvance(sample->text()) <= room.width() && m.height() <= room.height())
            break;
        shown.setPointSizeF(shown.pointSizeF() - 0.5);
    }
    sample->setFont(shown);
    // The note appears only when the sample shows smaller than the chosen size.
    note->setText(shown.pointSizeF() < f->pointSizeF() ? QStringLiteral("見本は枠に入る大きさで表示しています。") : QString());
}
