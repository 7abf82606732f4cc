#include "workbench/invoicenumber.h"

TypedInvoiceNumber ReadTypedInvoiceNumber(const QString& text)
{
    TypedInvoiceNumber r;
    if (text.isEmpty())
        return r;
    r.kind = TypedInvoiceNumber::NotNumber;
    // Full-width digits and spaces count as their plain forms.
    const QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    int i = 0;
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+'))
        i = 1;
    if (i >= t.size())
        return r;
    qint64 n = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c < u'0' || c > u'9')
            return r;
        // Past the range already: keep reading only to tell a number from text.
        if (n <= MaxInvoiceNumber)
            n = n * 10 + (c.unicode() - u'0');
    }
    if (negative)
        n = -n;
    if (n < 1 || n > MaxInvoiceNumber) {
        r.kind = TypedInvoiceNumber::OutOfRange;
        return r;
    }
    r.kind = TypedInvoiceNumber::Valid;
    r.value = qint32(n);
    return r;
}
