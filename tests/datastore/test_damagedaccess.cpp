// Damaged Access files that crash libmdb or make it loop, and a reader that
// keeps talking but never finishes: each is refused through the conversion
// and the link imports, by the child's limits, with the damaged-file message,
// nothing written, and this process going on. The damaged files stay in
// ../shared; the tests link to them, never copy them.
#include "app/datastore/accessfile.h"
#include "app/datastore/conversion.h"
#include "app/datastore/conversionwindow.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "masters/linkimport.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QString DamagedDir = QStringLiteral(MARV_SHARED_FIXTURES_DIR "/access/damaged/");
const QString SoundDir = QStringLiteral(MARV_FIXTURES_DIR "/access/");

// The reader's limits for a damaged file: a crash ends at once; a hang by a
// short silence limit (that the silence limit ends a stuck reader, and the
// ceiling does not, is test_accessfile's). A second leaves the child room to
// start on a loaded machine.
AccessReadLimits DamagedFileLimits()
{
    AccessReadLimits limits = AccessFile::Limits();
    limits.silenceMs = 1000;
    return limits;
}

// Everything the conversion and the imports could write.
QStringList Everything()
{
    QStringList all;
    for (const char* t : {"自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "請求書ヘッダ", "請求書"})
        all << TableRows(DataDb(), QString::fromUtf8(t));
    for (const char* t : {"w顧客マスタ", "w商品マスタ"})
        all << TableRows(WorkDb(), QString::fromUtf8(t));
    return all;
}

}  // namespace

class DamagedAccessTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refused_data();
    void refused();
    void windowButtonsComeBack();

private:
    std::unique_ptr<TempDataStore> store_;
    ScriptedMessages* messages_ = nullptr;
};

void DamagedAccessTest::init()
{
    store_ = std::make_unique<TempDataStore>();
    QVERIFY2(store_->ok(), qPrintable(store_->error()));
    messages_ = ScriptMessages();
    QVERIFY(SqlExec(WorkDb(), "insert into w顧客マスタ (顧客名) values ('前の行')"));
    QVERIFY(SqlExec(WorkDb(), "insert into w商品マスタ (品名) values ('前の品')"));
    QVERIFY(SqlExec(DataDb(), "insert into 顧客マスタ (顧客名) values ('既存顧客')"));
}

void DamagedAccessTest::cleanup()
{
    if (ConversionWindow* w = OpenFrmデータ変換())
        delete w;
    store_.reset();
    SetMessagePresenter(nullptr);
    AccessFile::SetReaderProgram(QString());
    AccessFile::SetLimits(AccessReadLimits{});
}

void DamagedAccessTest::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("talking");
    // crash-*: libmdb walks a table without a usage map; hang-*: its
    // catalogue read never ends and takes memory without bound.
    QTest::newRow("crash, conversion") << "crash-earlier.mdb" << "conversion" << false;
    QTest::newRow("crash, Tesmo link") << "crash-link-tesmo.mdb" << AppTesmo << false;
    QTest::newRow("hang truncated, conversion") << "hang-jet3-truncated.mdb" << "conversion" << false;
    QTest::newRow("hang truncated, Norv link") << "hang-jet3-truncated.mdb" << AppNorv << false;
    QTest::newRow("hang flipped, conversion") << "hang-jet3-flipped.mdb" << "conversion" << false;
    QTest::newRow("hang flipped, product link") << "hang-jet3-flipped.mdb" << AppMarvM << false;
    // Sound files, read by a stand-in whose reads send a sign of life every
    // 50 ms and never end: only the per-request ceiling can stop them.
    QTest::newRow("endless read, conversion") << "MarvSData.mdb" << "conversion" << true;
    QTest::newRow("endless read, Norv link") << "link-norv.mdb" << AppNorv << true;
    QTest::newRow("endless read, product link") << "link-products.mdb" << AppMarvM << true;
}

void DamagedAccessTest::refused()
{
    QFETCH(QString, file);
    QFETCH(QString, route);
    QFETCH(bool, talking);
    const QString source = (talking ? SoundDir : DamagedDir) + file;
    if (!QFileInfo::exists(source))
        QSKIP("the damaged Access files are not at hand");
    AccessReadLimits limits;
    if (talking) {
        // The ceiling ends the read; the silence limit is out of reach.
        // Three seconds leave the child room to start and open the file on
        // a loaded machine.
        AccessFile::SetReaderProgram(QStringLiteral(TALKING_READER));
        limits.silenceMs = 600000;
        limits.baseMs = 3000;
        limits.msPerMb = 0;
    } else {
        limits = DamagedFileLimits();
    }
    AccessFile::SetLimits(limits);
    const QStringList before = Everything();
    QElapsedTimer clock;
    clock.start();
    QString text;
    if (route == "conversion") {
        QVERIFY(QFile::link(source, DataFolder + EarlierDataFileName));
        const ConversionResult r = ExecChg97to2000();
        QVERIFY(!r.ok());
        QCOMPARE(messages_->shown.size(), 1);
        QCOMPARE(messages_->shown.last().title, QStringLiteral("注意"));
        text = messages_->lastText();
        QVERIFY2(text.contains("データファイルは変更していません"), qPrintable(text));
    } else {
        const QString link = DataFolder + file;
        QVERIFY(QFile::link(source, link));
        QString error;
        const LinkResult r = route == AppMarvM ? ImportProductLink(route, link, nullptr, &error)
                                               : ImportCustomerLink(route, link, nullptr, &error);
        QCOMPARE(r, LinkResult::Failed);
        text = error;
        QVERIFY2(text.contains("リンク参照のファイルを読めませんでした"), qPrintable(text));
    }
    const qint64 took = clock.elapsed();
    QVERIFY2(text.contains("壊れています"), qPrintable(text));
    QCOMPARE(Everything(), before);
    qInfo("%s refused in %lld ms: %s", qPrintable(file), took, qPrintable(text.simplified()));

    // The program reads the next file as before.
    AccessFile::SetReaderProgram(QString());
    AccessFile::SetLimits(AccessReadLimits{});
    const QString good = CopyFixture(MARV_FIXTURES_DIR "/access/link-norv.mdb", DataFolder);
    QCOMPARE(ImportCustomerLink(AppNorv, good), LinkResult::Imported);
}

void DamagedAccessTest::windowButtonsComeBack()
{
    const QString source = DamagedDir + "hang-jet3-truncated.mdb";
    if (!QFileInfo::exists(source))
        QSKIP("the damaged Access files are not at hand");
    QVERIFY(QFile::link(source, DataFolder + EarlierDataFileName));
    AccessFile::SetLimits(DamagedFileLimits());
    ConversionWindow* w = ShowFrmデータ変換();
    const QString explanation = w->Lbl説明->text();
    QTest::mouseClick(w->cmd実行, Qt::LeftButton);
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY(messages_->lastText().contains("壊れています"));
    QVERIFY(w->cmd実行->isEnabled() && w->cmd閉じる->isEnabled());
    QCOMPARE(w->Lbl説明->text(), explanation);
}

QTEST_MAIN(DamagedAccessTest)
#include "test_damagedaccess.moc"
