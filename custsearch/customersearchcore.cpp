/*
 * Runs the customer search against one SQLite file. The store opens the file read-only under a
 * connection name of its own. Both searches build a where clause with bound like patterns and pass
 * it to run, which adds the Japanese ordering and the row cap. CnvKana maps a pad hiragana to its
 * other kana forms by its position in three parallel tables, and Escaped turns the user's text
 * into like patterns. run returns rows only after the constructor has opened the file and
 * registered the collation.
 */
#include "custsearch/customersearchcore.h"

#include "collation/japanesecollation.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

namespace {
// The three tables are in step: a character's index in Hiragana picks the katakana and the
// half-width form at that same index. indexOf takes the first match, so a kana that appears more
// than once uses its first place.
const QString Hiragana = QStringLiteral("あいうえおかきくけこさしすせそたちつてと"
                                        "なにぬねのはひふへほまみむめも"
                                        "やいゆえよらりるれろわいうゑをん");
const QString Katakana = QStringLiteral("アイウエオカキクケコサシスセソタチツテト"
                                        "ナニヌネノハヒフヘホマミムメモ"
                                        "ヤイユエヨラリルレロワイユヱヲン");
const QString HalfWidth = QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ"
                                         "ﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓ"
                                         "ﾔｲﾕｴﾖﾗﾘﾙﾚﾛﾜｲｳｴｦﾝ");

QString Escaped(const QString& text, bool wildcards)
{
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            out += '\\';
            out += c;
        } else if (wildcards && c == '*') {
            out += '%';
        } else if (wildcards && c == '?') {
            out += '_';
        } else {
            out += c;
        }
    }
    return out;
}

// A kana of the pad matched at the start of ふりがな; no form: every value.
QString PrefixPattern(const QString& kana) { return Escaped(kana, false) + '%'; }

// Each call returns a new name, custsearch-1 first, because fetchAndAdd returns the value before
// the increment. Stores that are open at the same time therefore never share a Qt connection.
QString NewConnectionName()
{
    static QAtomicInt serial;
    return QStringLiteral("custsearch-%1").arg(serial.fetchAndAddRelaxed(1) + 1);
}
}  // namespace

KanaForms CnvKana(const QString& kana)
{
    KanaForms forms;
    if (kana.size() != 1)
        return forms;
    const qsizetype p = Hiragana.indexOf(kana.at(0));
    if (p < 0)
        return forms;
    forms.katakana = Katakana.at(p);
    forms.halfWidth = HalfWidth.at(p);
    return forms;
}

QString ContainsPattern(const QString& text) { return '%' + Escaped(text, true) + '%'; }

CustomerSearchStore::CustomerSearchStore(const QString& path) : connection_(NewConnectionName())
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The path is percent-encoded with only / kept as is, so characters such as ? or # in a file
    // name are not read as parts of the file: URI.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_);
    // Read-only and never created: the search writes nothing.
    db.setDatabaseName(QStringLiteral("file:%1?mode=ro").arg(QString::fromUtf8(QUrl::toPercentEncoding(path, "/"))));
    // QSQLITE_OPEN_URI makes SQLite parse the file: name and its mode=ro. A locked database is
    // waited on for up to 5000 ms.
    db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000");
    if (!db.open())
        return;
    // A file that is no database opens lazily; find out now.
    QSqlQuery q(db);
    // open_ is set only when all three steps succeed. Without the collation, run's order by ふりがな
    // collate japanese would fail to prepare.
    open_ = q.exec("select count(*) from sqlite_master") && q.next() && RegisterJapaneseCollation(db);
}

CustomerSearchStore::~CustomerSearchStore()
{
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        // Passing false means the connection is not reopened. The handle is scoped so that it is
        // gone before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QList<CustomerRow> CustomerSearchStore::ReadSansyo(const QString& kana) const
{
    const KanaForms forms = CnvKana(kana);
    return run(QStringLiteral(" where (ふりがな like ? escape '\\') or (ふりがな like ? escape '\\')"
                              " or (ふりがな like ? escape '\\')"),
               {PrefixPattern(kana), PrefixPattern(forms.katakana), PrefixPattern(forms.halfWidth)});
}

QList<CustomerRow> CustomerSearchStore::Exec顧客検索(const CustomerCriteria& c) const
{
    QStringList conditions;
    QVariantList binds;
    auto add = [&](const QString& text, const char* field) {
        if (text.isEmpty())
            return;
        conditions << QStringLiteral("%1 like ? escape '\\'").arg(QString::fromUtf8(field));
        binds << ContainsPattern(text);
    };
    add(c.kana, "ふりがな");
    // Phone and address both search inside 顧客情報, so filling both boxes adds two conditions on that
    // column. Each condition must hold.
    add(c.phone, "顧客情報");
    add(c.name, "顧客名");
    add(c.address, "顧客情報");
    // When every box is empty there is no where clause, and run lists the first MaxRows customers.
    return run(conditions.isEmpty() ? QString() : " where " + conditions.join(" and "), binds);
}

QList<CustomerRow> CustomerSearchStore::run(const QString& where, const QVariantList& binds) const
{
    QList<CustomerRow> rows;
    if (!open_)
        return rows;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // rowid breaks ties between equal readings, so the order is stable. The limit and the loop cap
    // each keep the result to at most MaxRows rows. A failed prepare or exec gives an empty list,
    // as a closed store does.
    if (!q.prepare("select 顧客名, 顧客情報 from 顧客マスタ" + where + QStringLiteral(" order by ふりがな collate japanese, rowid limit %1").arg(MaxRows)))
        return rows;
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return rows;
    while (rows.size() < MaxRows && q.next())
        rows.append({q.value(0), q.value(1)});
    return rows;
}
