#pragma once
#include <QRectF>
#include <QString>

struct PrintFormRecord;

// The top and left offsets (LM, TM of a layout, tenths of a millimetre) for
// which everything a paper prints stays at least 5 mm inside the sheet, where
// a printer prints. Whole numbers; an
// offset is allowed when min <= offset <= max. An unknown 型番 gives 0 to 0.
struct OffsetRange {
    double minTop = 0, maxTop = 0, minLeft = 0, maxLeft = 0;
    bool allowsTop(double tm) const { return tm >= minTop && tm <= maxTop; }
    bool allowsLeft(double lm) const { return lm >= minLeft && lm <= maxLeft; }
};

// 型番: "SA4", "SA4B", "SA4C", "SA5" or "SB5". The layout's own offsets are
// not looked at; its other columns (the title's place) are.
OffsetRange 印刷余白範囲(const QString& 型番, const PrintFormRecord& layout);

// Where the paper's printed content lies with zero offsets, in twips from the
// paper's top-left corner, over every kind of page (rules and frames with
// their pen); and the paper's size.
struct PrintedExtent {
    QRectF content;
    QSizeF paper;
};
PrintedExtent 印刷範囲(const QString& 型番, const PrintFormRecord& layout);
