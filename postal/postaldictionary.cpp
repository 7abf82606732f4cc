/*
 * Turns the postal master JSON into a SQLite dictionary and searches it. ReadZipcodeMaster joins
 * the seven-digit codes with their five-digit rows and the city and prefecture names into entries
 * sorted by code. WritePostalDictionary stores them in one table, with a folded search column and
 * a code index, inside one transaction. PostalDictionary opens that file read-only under its own
 * connection name. Its search parses the input with ParsePostalQuery into an exact code, a code
 * prefix or words, then queries by code or by LIKE on the folded column. FoldForSearch folds both
 * the stored text and the typed words, so they compare in one form.
 */
#include "postal/postaldictionary.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
// Length of the codes stored for places the data gives only by their first five digits; see
// search.
constexpr int ShortCodeLength = 5;

// Unique even when several copies of this code are loaded into one process.
QString NewConnectionName() { return QStringLiteral("postal-dictionary-") + QUuid::createUuid().toString(); }

// Escapes % _ and \ so that a word matches as it stands (ESCAPE '\').
QString ContainsPattern(const QString& word)
{
    // Example: 50%_x becomes %50\%\_x%, so the percent and underscore match only themselves.
    QString escaped;
    for (QChar c : word) {
        if (c == '%' || c == '_' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return '%' + escaped + '%';
}

// Column order follows the columns string in search: code, prefecture, city, town, then the two
// kana names.
PostalEntry EntryFromQuery(const QSqlQuery& q)
{
    PostalEntry e;
    e.code = q.value(0).toString();
    e.prefecture = q.value(1).toString();
    e.city = q.value(2).toString();
    e.town = q.value(3).toString();
    e.prefectureKana = q.value(4).toString();
    e.cityKana = q.value(5).toString();
    return e;
}

// Town kana is not included, so words match towns only as written. Typed words never hold a blank,
// so the space keeps a word from matching across the end of the names and the start of the kana.
QString SearchText(const PostalEntry& e)
{
    return FoldForSearch(e.prefecture + e.city + e.town + ' ' + e.prefectureKana + e.cityKana);
}
}  // namespace

QString ShownPostalCode(const QString& code)
{
    // Example: 1000001 becomes 100-0001; a code of three characters or fewer is returned
    // unchanged.
    return code.size() > 3 ? code.left(3) + '-' + code.mid(3) : code;
}

QString FoldForSearch(const QString& text)
{
    // NFKC makes full-width letters and digits and half-width katakana into their usual forms.
    // Hiragana is then moved by 0x60 onto katakana, so typing either script finds the same text.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u >= 0x3041 && u <= 0x3096)  // hiragana -> katakana
            c = QChar(char16_t(u + 0x60));
    }
    return folded;
}

PostalQuery ParsePostalQuery(const QString& input)
{
    PostalQuery q;
    // NFKC first makes full-width digits and blanks ordinary ones before the code pattern is
    // tried.
    QString text = input.normalized(QString::NormalizationForm_KC).trimmed();
    // The postal mark is removed wherever it stands, and the text is trimmed again for blanks that
    // stood beside it.
    text.remove(QChar(0x3012));  // 〒
    text = text.trimmed();
    if (text.isEmpty())
        return q;
    // Dashes people type between the two parts of a code.
    static const QRegularExpression codeForm(
        QStringLiteral("^(\\d{3})(?:\\s*[-\\x{2010}\\x{2011}\\x{2012}\\x{2013}\\x{2212}\\x{30FC}]\\s*)?(\\d{0,4})$"));
    // Three digits, an optional dash or long mark with blanks around it, then up to four digits.
    // Example: 100-0001 gives code 1000001 (Code); 100 or 100 00 gives 100 or 10000 (CodePrefix).
    const QRegularExpressionMatch m = codeForm.match(text);
    if (m.hasMatch()) {
        q.code = m.captured(1) + m.captured(2);
        q.kind = q.code.size() == 7 ? PostalQuery::Code : PostalQuery::CodePrefix;
        return q;
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Any other text is folded and split on blanks; search requires every word.
    for (const QString& word : FoldForSearch(text).split(blanks, Qt::SkipEmptyParts))
        q.words << word;
    q.kind = q.words.isEmpty() ? PostalQuery::Empty : PostalQuery::Words;
    return q;
}

// On any failure error_ is set and open_ stays false, and search then finds nothing. A file counts
// only when it holds exactly one table named as WritePostalDictionary creates it.
PostalDictionary::PostalDictionary(const QString& path) : connection_(NewConnectionName())
{
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("no file %1").arg(path);
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open()) {
        error_ = db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    if (!q.exec("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '郵便番号'") || !q.next()
        || q.value(0).toInt() != 1) {
        error_ = QStringLiteral("%1 is no postal dictionary").arg(path);
        return;
    }
    open_ = true;
}

PostalDictionary::~PostalDictionary()
{
    {
        // The handle lives in its own scope so it is released before removeDatabase is called on
        // the connection.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QList<PostalEntry> PostalDictionary::search(const QString& input, int limit, bool* more) const
{
    // Cleared first so every early return leaves it false.
    if (more)
        *more = false;
    QList<PostalEntry> found;
    const PostalQuery query = ParsePostalQuery(input);
    if (!open_ || query.kind == PostalQuery::Empty || limit <= 0)
        return found;
    const QString columns = "郵便番号, 都道府県, 市区町村, 町域, 都道府県カナ, 市区町村カナ";
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Places that the data gives only under a five-digit code (large buildings,
    // some villages) are found by every longer code that begins with it, but
    // always shown with their own code: the data holds no full code for them.
    const QString shortCode = query.code.left(ShortCodeLength);
    switch (query.kind) {
    case PostalQuery::Code:
        // Exact code: the seven-digit rows plus any entry stored under its first five digits.
        q.prepare("SELECT " + columns + " FROM 郵便番号 WHERE 郵便番号 = ? OR 郵便番号 = ? ORDER BY 郵便番号, rowid LIMIT ?");
        q.addBindValue(query.code);
        q.addBindValue(shortCode);
        break;
    case PostalQuery::CodePrefix:
        // Prefix: every code whose first n characters equal the typed digits, plus an entry stored
        // under the first five. Example: 10000 matches 1000001 and an entry stored as 10000; with
        // 100, shortCode is 100 itself.
        q.prepare("SELECT " + columns
                  + " FROM 郵便番号 WHERE substr(郵便番号, 1, ?) = ? OR 郵便番号 = ?"
                    " ORDER BY 郵便番号, rowid LIMIT ?");
        q.addBindValue(int(query.code.size()));
        q.addBindValue(query.code);
        q.addBindValue(shortCode);
        break;
    case PostalQuery::Words: {
        QStringList where;
        // One LIKE per word, joined with AND, so an entry must contain every word.
        for (int i = 0; i < query.words.size(); ++i)
            where << "検索 LIKE ? ESCAPE '\\'";
        q.prepare("SELECT " + columns + " FROM 郵便番号 WHERE " + where.join(" AND ")
                  + " ORDER BY 郵便番号, rowid LIMIT ?");
        for (const QString& word : query.words)
            q.addBindValue(ContainsPattern(word));
        break;
    }
    case PostalQuery::Empty:
        return found;
    }
    // One row past the limit is fetched, so its arrival shows that more matched without counting
    // them. Example: limit 1000 asks for 1001; when the 1001st row comes, the loop stops at 1000
    // and sets more.
    q.addBindValue(limit + 1);
    // A failed query gives an empty list with more false.
    if (!q.exec())
        return found;
    while (q.next()) {
        if (found.size() == limit) {
            if (more)
                *more = true;
            break;
        }
        found << EntryFromQuery(q);
    }
    return found;
}

bool WritePostalDictionary(const QString& path, const QList<PostalEntry>& entries, QString* error)
{
    // Removed first so a file already at the path cannot make CREATE TABLE fail.
    QFile::remove(path);
    const QString name = NewConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        // Stores the message and returns false, so each step below can end the lambda with it.
        auto fail = [&](const QString& what) {
            if (error)
                *error = what;
            return false;
        };
        ok = [&] {
            if (!db.open())
                return fail(db.lastError().text());
            QSqlQuery q(db);
            if (!q.exec("CREATE TABLE 郵便番号 (郵便番号 TEXT NOT NULL, 都道府県 TEXT NOT NULL, 市区町村 TEXT NOT NULL,"
                        " 町域 TEXT NOT NULL, 都道府県カナ TEXT NOT NULL, 市区町村カナ TEXT NOT NULL, 検索 TEXT NOT NULL)"))
                return fail(q.lastError().text());
            // All rows go in one transaction; a failed insert or index rolls it back, and the file
            // is removed below.
            if (!db.transaction())
                return fail(db.lastError().text());
            q.prepare("INSERT INTO 郵便番号 VALUES (?, ?, ?, ?, ?, ?, ?)");
            for (const PostalEntry& e : entries) {
                q.addBindValue(e.code);
                q.addBindValue(e.prefecture);
                q.addBindValue(e.city);
                q.addBindValue(e.town);
                q.addBindValue(e.prefectureKana);
                q.addBindValue(e.cityKana);
                q.addBindValue(SearchText(e));
                if (!q.exec()) {
                    db.rollback();
                    return fail(q.lastError().text());
                }
            }
            // The index is built after the rows are in and serves the lookups of whole codes in
            // search.
            if (!q.exec("CREATE INDEX 郵便番号_郵便番号 ON 郵便番号 (郵便番号)")) {
                db.rollback();
                return fail(q.lastError().text());
            }
            if (!db.commit())
                return fail(db.lastError().text());
            return true;
        }();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(path);
    return ok;
}

namespace {
// Returns the member named like the file, from folder/name.json. An empty object means failure:
// the file is unreadable, the JSON is bad, or the member is missing or empty. error gets the
// cause.
QJsonObject ReadMasterObject(const QString& folder, const QString& name, QString* error)
{
    QFile file(folder + '/' + name + ".json");
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject master = doc.object().value(name).toObject();
    if (master.isEmpty() && error)
        *error = QStringLiteral("%1: %2").arg(file.fileName(),
                                              parseError.error ? parseError.errorString() : QStringLiteral("empty"));
    return master;
}

// Example: 1101.0 with length 5 gives 01101; a longer number keeps only its last length digits.
QString FixedCode(double number, int length)
{
    return QString::number(qint64(number)).rightJustified(length, '0').right(length);
}
}  // namespace

bool ReadZipcodeMaster(const QString& folder, QList<PostalEntry>* entries, QString* error)
{
    // All four are read before the check, so error holds the message of the last file that failed.
    const QJsonObject prefs = ReadMasterObject(folder, "pref", error);
    const QJsonObject cities = ReadMasterObject(folder, "city", error);
    const QJsonObject zip5 = ReadMasterObject(folder, "zip5", error);
    const QJsonObject zip7 = ReadMasterObject(folder, "zip7", error);
    if (prefs.isEmpty() || cities.isEmpty() || zip5.isEmpty() || zip7.isEmpty())
        return false;

    QList<PostalEntry> list;
    // The first two digits of the city code pick the prefecture. The entry is dropped when either
    // lookup finds nothing; index 0 holds the name and index 1 the kana.
    auto add = [&](const QString& code, const QString& cityCode, const QString& town) {
        const QJsonArray city = cities.value(cityCode).toArray();
        const QJsonArray pref = prefs.value(cityCode.left(2)).toArray();
        if (city.isEmpty() || pref.isEmpty())
            return;
        list << PostalEntry{code, pref.at(0).toString(), city.at(0).toString(), town, pref.at(1).toString(),
                            city.at(1).toString()};
    };
    // A row is a city code, a town name, or a list of them: each town belongs
    // to the city code last seen (the five-digit row gives the default).
    auto parse = [&](const QJsonValue& row, const QString& code, QString& cityCode) {
        // A single value is wrapped so one loop handles both forms.
        const QJsonArray items = row.isArray() ? row.toArray() : QJsonArray{row};
        for (const QJsonValue& v : items) {
            if (v.isDouble())
                cityCode = FixedCode(v.toDouble(), 5);
            else if (v.isString() && !cityCode.isEmpty())
                add(code, cityCode, v.toString());
        }
    };

    // Five-digit prefixes that have any seven-digit code; the zip5 loop below skips them.
    QSet<QString> prefixesWith7;
    for (auto it = zip7.begin(); it != zip7.end(); ++it) {
        const QString code = it.key();
        if (code.size() != 7)
            continue;
        prefixesWith7.insert(code.left(5));
        QString cityCode;
        // The five-digit row is read first under the seven-digit code. Its city code is the
        // default for the row that follows, and any town names in it are also added under this
        // code.
        parse(zip5.value(code.left(5)), code, cityCode);
        parse(it.value(), code, cityCode);
    }
    // Buildings with their own prefix: their floors have no row of their own.
    for (auto it = zip5.begin(); it != zip5.end(); ++it) {
        // Only five-digit rows that list items and have no seven-digit codes become entries of
        // their own.
        if (it.key().size() != 5 || prefixesWith7.contains(it.key()) || !it.value().isArray())
            continue;
        QString cityCode;
        parse(it.value(), it.key(), cityCode);
    }
    // The stable sort keeps source order within one code; the stored rowid carries that order into
    // search's ORDER BY.
    std::stable_sort(list.begin(), list.end(),
                     [](const PostalEntry& a, const PostalEntry& b) { return a.code < b.code; });
    *entries = list;
    return true;
}
