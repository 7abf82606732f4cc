#include "collation/japanesecollation.h"
#include "collation/sqlitehandle.h"

#include <QVariant>

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// ICU's Japanese tailoring at full strength: the sound decides first, then
// voicing, then small kana and width, then hiragana before katakana, and
// last the code points, so that the order is total.
UCollator* OpenCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("ja", &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setStrength(collator, UCOL_IDENTICAL);
    return collator;
}

int CompareUtf8(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), lengthA,
                                                static_cast<const char*>(b), lengthB, &status);
    if (U_FAILURE(status)) {
        // Invalid UTF-8 in a stored text: fall back to bytes, still a total order.
        const int n = std::min(lengthA, lengthB);
        const int c = memcmp(a, b, size_t(n));
        return c != 0 ? c : lengthA - lengthB;
    }
    return int(r);
}

void CloseCollator(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }

}  // namespace

bool RegisterJapaneseCollation(const QSqlDatabase& db)
{
    sqlite3* connection = SqliteHandle(db);
    if (!connection)
        return false;
    // One collator per connection: a connection is used by one thread only.
    UCollator* collator = OpenCollator();
    if (!collator)
        return false;
    if (sqlite3_create_collation_v2(connection, JapaneseCollation, SQLITE_UTF8, collator, CompareUtf8, CloseCollator) !=
        SQLITE_OK) {
        ucol_close(collator);
        return false;
    }
    return true;
}

int CompareReadings(const QString& a, const QString& b)
{
    thread_local const std::unique_ptr<UCollator, decltype(&ucol_close)> holder(OpenCollator(), &ucol_close);
    UCollator* collator = holder.get();
    if (!collator)
        return a.compare(b);
    const UCollationResult r = ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    return int(r);
}
