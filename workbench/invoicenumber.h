#pragma once
// The invoice number as the user types it into the number box.
#include <QString>

inline constexpr qint64 MaxInvoiceNumber = 2147483647LL;

struct TypedInvoiceNumber {
    enum Kind {
        Empty,       // nothing typed
        NotNumber,   // not a whole number
        OutOfRange,  // a whole number outside 1 .. MaxInvoiceNumber
        Valid,
    };
    Kind kind = Empty;
    qint32 value = 0;  // when Valid
    // The number as the box shows it once read ("12" for " 12" or "０１２").
    QString text() const { return kind == Valid ? QString::number(value) : QString(); }
};

TypedInvoiceNumber ReadTypedInvoiceNumber(const QString& text);
