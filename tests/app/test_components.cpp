/*
 * Tests how customer search and postal lookup are driven through the component loader, using fake
 * components in place of the real ones. init swaps the loader's factory for one that records each
 * requested class identifier and hands back a fake. The fakes write to file-level state, so a test
 * can script the answers and then check the member calls, the values passed in and the results,
 * even though RunCustomerSearch and RunPostalSearch create the instances and never expose them.
 * Further tests check that the loader returns null for a missing, empty or broken plugin folder,
 * and use readelf to check that the built program links no component library.
 */
#include "app/components.h"
#include "app/datastore/paths.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The state of one fake customer search component: like the real one, the
// chosen name belongs to the component, not to an instance.
struct FakeKokyakuState {
    // FormShow copies this into chosen only when it is not null, so a null answer leaves any
    // earlier choice in place.
    QString answer;        // what the user "chooses" in FormShow; empty = closes
    // Outlives each instance: SetRetVal reads it, so a name chosen in one run is handed back by
    // the next run unless a test clears it.
    QVariant chosen;       // the component's module state
    // Only the data file, data mode and colour set setters, FormShow and SetRetVal append here;
    // the name accessors do not.
    QStringList calls;     // member calls in order
    // Snapshots taken by FormShow, holding what had been set on the instance by the time it was
    // shown.
    QVariant dataFile, colorSet, dataMode;
    // Raised by the constructor and lowered by the destructor, so zero after a run means every
    // instance was destroyed.
    int alive = 0;
};
// A file-level global because the test never sees the instances the loader makes; init resets it
// before each test.
FakeKokyakuState kokyaku;

class FakeCustomerSearch : public QObject, public CustomerSearch {
    Q_OBJECT
    Q_INTERFACES(CustomerSearch)
public:
    FakeCustomerSearch() { ++kokyaku.alive; }
    ~FakeCustomerSearch() override { --kokyaku.alive; }
    QVariant pc顧客名() const override { return name_; }
    void setPc顧客名(const QVariant& v) override { name_ = v; }
    QVariant pcDataFile() const override { return dataFile_; }
    void setPcDataFile(const QVariant& v) override { kokyaku.calls << "pcDataFile"; dataFile_ = v; }
    QVariant pcDataMode() const override { return dataMode_; }
    void setPcDataMode(const QVariant& v) override { kokyaku.calls << "pcDataMode"; dataMode_ = v; }
    QVariant pcColorSet() const override { return colorSet_; }
    void setPcColorSet(const QVariant& v) override { kokyaku.calls << "pcColorSet"; colorSet_ = v; }
    // Records the settings as they stand when shown, so a setter called after FormShow would not
    // show up in the test's checks.
    void FormShow() override
    {
        kokyaku.calls << "FormShow";
        kokyaku.dataFile = dataFile_;
        kokyaku.colorSet = colorSet_;
        kokyaku.dataMode = dataMode_;
        if (!kokyaku.answer.isNull())
            kokyaku.chosen = kokyaku.answer;
    }
    // Moves the component's chosen name into this instance; the value it returns is always empty.
    QVariant SetRetVal() override
    {
        kokyaku.calls << "SetRetVal";
        name_ = kokyaku.chosen;
        return {};
    }

private:
    QVariant name_, dataFile_, dataMode_, colorSet_;
};

struct FakePostalState {
    QString code, prefecture, city, town;
    QStringList calls;
    QVariant dataFile, dictionaryFile, mode;
    // The window passed to setOwnerWindow, compared by address in the test.
    QWidget* owner = nullptr;
};
// Reset in init, like kokyaku, so scripted answers never carry over between tests.
FakePostalState postal;

class FakePostalLookup : public QObject, public PostalLookup {
    Q_OBJECT
    Q_INTERFACES(PostalLookup)
public:
    QString PostalCode() const override { return code_; }
    // Joins the three parts with no separator, e.g. 東京都 + 千代田区 + 千代田 gives 東京都千代田区千代田.
    QString Address() const override { return prefecture_ + city_ + town_; }
    QString Prefecture() const override { return prefecture_; }
    QString City() const override { return city_; }
    QString Town() const override { return town_; }
    void setDataFile(const QVariant& v) override { postal.dataFile = v; }
    void setDictionaryFile(const QVariant& v) override { postal.dictionaryFile = v; }
    void setMode(const QVariant& v) override { postal.mode = v; }
    void setOwnerWindow(QWidget* owner) override { postal.owner = owner; }
    void Prepare() override { postal.calls << "Prepare"; }
    // Takes the scripted answer at search time; when the state is left empty, as in
    // postalSearchNothingChosen, RunPostalSearch returns false.
    QVariant Search() override
    {
        postal.calls << "Search";
        code_ = postal.code;
        prefecture_ = postal.prefecture;
        city_ = postal.city;
        town_ = postal.town;
        return {};
    }

private:
    QString code_, prefecture_, city_, town_;
};

// NEEDED entries of an ELF file, by readelf; nullopt when it cannot be read.
std::optional<QStringList> NeededLibraries(const QString& file)
{
    // With no readelf on the path this returns nullopt, and programLinksNoComponent skips rather
    // than fails.
    const QString readelf = QStandardPaths::findExecutable("readelf");
    if (readelf.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(readelf, {"-d", file});
    // Gives up after 30 seconds; a timeout or a nonzero exit code both count as unreadable.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    QStringList needed;
    // Matches readelf's dynamic section lines of the form "(NEEDED) Shared library: [name]" and
    // captures the name inside the brackets.
    static const QRegularExpression entry(R"(\(NEEDED\).*\[(.+)\])");
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
        const auto m = entry.match(line);
        if (m.hasMatch())
            needed << m.captured(1);
    }
    return needed;
}
}  // namespace

class ComponentsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void customerSearchCallOrder();
    void customerSearchPassesResultThrough();
    void customerSearchMissing();
    void postalSearchHandsBackAddress();
    void postalSearchNothingChosen();
    void postalSearchWithoutDictionary();
    void postalSearchWithoutComponent();
    void loaderGoesOnWithoutComponents();
    void programLinksNoComponent();

private:
    // Filled by the factory set in init, so a test can check which components were asked for and
    // how many times.
    QStringList requested_;  // class identifiers asked of the loader
};

void ComponentsTest::init()
{
    kokyaku = {};
    postal = {};
    requested_.clear();
    // Any class identifier other than the two faked ones gets null, just as a component that
    // cannot be found would.
    ComponentLoader::setFactory([this](const QString& classId) -> std::unique_ptr<QObject> {
        requested_ << classId;
        if (classId == ClsKokyakuMarvClassId)
            return std::make_unique<FakeCustomerSearch>();
        if (classId == PostalLookupClassId)
            return std::make_unique<FakePostalLookup>();
        return nullptr;
    });
}

void ComponentsTest::cleanup()
{
    // An empty factory puts the loader back on its own loading, which
    // loaderGoesOnWithoutComponents relies on.
    ComponentLoader::setFactory({});
    SetMessagePresenter(nullptr);
}

void ComponentsTest::customerSearchCallOrder()
{
    kokyaku.answer = "山田商店";
    const std::optional<QString> name = RunCustomerSearch("/data/MarvSData2K.db");
    QCOMPARE(requested_, QStringList{ClsKokyakuMarvClassId});
    QCOMPARE(name, std::optional<QString>("山田商店"));
    QCOMPARE(kokyaku.calls, (QStringList{"pcDataFile", "pcColorSet", "FormShow", "SetRetVal"}));
    QCOMPARE(kokyaku.dataFile, QVariant(QString("/data/MarvSData2K.db")));
    // The colour set must arrive as a 16-bit integer holding 1; a plain int would fail the
    // metaType check.
    QCOMPARE(kokyaku.colorSet.metaType(), QMetaType::fromType<qint16>());
    QCOMPARE(kokyaku.colorSet.toInt(), 1);
    QVERIFY(!kokyaku.dataMode.isValid());  // never set
    QCOMPARE(kokyaku.alive, 0);            // the instance is released
}

void ComponentsTest::customerSearchPassesResultThrough()
{
    // Closed without a choice before any: an empty name.
    QCOMPARE(RunCustomerSearch("x"), std::optional<QString>(QString()));
    kokyaku.answer = "佐藤工業";
    QCOMPARE(RunCustomerSearch("x"), std::optional<QString>("佐藤工業"));
    // Whatever the component hands back is the result; nothing is kept here.
    kokyaku.answer = QString();
    // chosen must also be cleared, or SetRetVal would hand back 佐藤工業 from the run before.
    kokyaku.chosen = QVariant();
    QCOMPARE(RunCustomerSearch("x"), std::optional<QString>(QString()));
}

void ComponentsTest::customerSearchMissing()
{
    ScriptedMessages* messages = ScriptMessages();
    // A factory that makes nothing must give nullopt and show no message.
    ComponentLoader::setFactory([](const QString&) { return nullptr; });
    QCOMPARE(RunCustomerSearch("x"), std::nullopt);
    // An object of the wrong kind is no customer search either.
    ComponentLoader::setFactory([](const QString&) { return std::make_unique<FakePostalLookup>(); });
    QCOMPARE(RunCustomerSearch("x"), std::nullopt);
    QVERIFY(messages->shown.isEmpty());
}

void ComponentsTest::postalSearchHandsBackAddress()
{
    TempDataStore store(false);
    // An empty file under the dictionary path is enough for the lookup to go ahead.
    QFile(PostalFilePath).open(QIODevice::WriteOnly);
    ScriptedMessages* messages = ScriptMessages();
    postal.code = "1000001";
    postal.prefecture = "東京都";
    postal.city = "千代田区";
    postal.town = "千代田";
    QWidget owner;
    PostalResult result;
    QVERIFY(RunPostalSearch(&owner, &result));
    QCOMPARE(requested_, QStringList{PostalLookupClassId});
    QCOMPARE(postal.calls, (QStringList{"Prepare", "Search"}));
    QCOMPARE(postal.dataFile, QVariant(DataFilePath));
    QCOMPARE(postal.dictionaryFile, QVariant(PostalFilePath));
    QCOMPARE(postal.mode.metaType(), QMetaType::fromType<qint16>());
    QCOMPARE(postal.mode.toInt(), 1);
    QCOMPARE(postal.owner, &owner);
    QCOMPARE(result.code, QString("1000001"));
    QCOMPARE(result.address, QString("東京都千代田区千代田"));
    QCOMPARE(result.city, QString("千代田区"));
    // The code 1000001 is split 3 + 4 as 〒100-0001, followed by a CR LF and then the address.
    QCOMPARE(PostalAddressBlock(result), QString("〒100-0001\r\n東京都千代田区千代田"));
    QVERIFY(messages->shown.isEmpty());
}

void ComponentsTest::postalSearchNothingChosen()
{
    TempDataStore store(false);
    QFile(PostalFilePath).open(QIODevice::WriteOnly);
    PostalResult result;
    result.code = "untouched";
    // A null owner is accepted; with nothing scripted the search finds nothing, and result is left
    // as it was.
    QVERIFY(!RunPostalSearch(nullptr, &result));
    QCOMPARE(postal.calls, (QStringList{"Prepare", "Search"}));
    QCOMPARE(result.code, QString("untouched"));
}

void ComponentsTest::postalSearchWithoutDictionary()
{
    TempDataStore store(false);
    ScriptedMessages* messages = ScriptMessages();
    QDir().mkpath(PostalFilePath);  // a folder of that name is no dictionary
    PostalResult result;
    QVERIFY(!RunPostalSearch(nullptr, &result));
    QVERIFY(requested_.isEmpty());  // no instance is made
    QCOMPARE(messages->shown.size(), 1);
    QCOMPARE(messages->lastText(), QString("郵便番号辞書がありません。確認してください。"));
    QCOMPARE(messages->shown.last().style, MsgInformation);
}

void ComponentsTest::postalSearchWithoutComponent()
{
    TempDataStore store(false);
    QFile(PostalFilePath).open(QIODevice::WriteOnly);
    ScriptedMessages* messages = ScriptMessages();
    ComponentLoader::setFactory([](const QString&) { return nullptr; });
    PostalResult result;
    QVERIFY(!RunPostalSearch(nullptr, &result));
    QVERIFY(messages->shown.isEmpty());
}

void ComponentsTest::loaderGoesOnWithoutComponents()
{
    ComponentLoader::setFactory({});
    QTemporaryDir dir;
    // A missing folder, an empty folder and a file that cannot be loaded each give null rather
    // than an error.
    QCOMPARE(ComponentLoader::createFromFolder(dir.filePath("plugins"), ClsKokyakuMarvClassId).get(), nullptr);
    QDir().mkpath(dir.filePath("plugins"));
    QCOMPARE(ComponentLoader::createFromFolder(dir.filePath("plugins"), ClsKokyakuMarvClassId).get(), nullptr);
    {
        QFile broken(dir.filePath("plugins/libPrjKokyakuMarv.so"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Starts with the ELF magic bytes, so it looks like a shared library but cannot load as
        // one.
        broken.write(QByteArray("\x7f" "ELF broken", 10));
    }
    QCOMPARE(ComponentLoader::createFromFolder(dir.filePath("plugins"), ClsKokyakuMarvClassId).get(), nullptr);
    // The plugin folder is the plugins directory next to the running executable.
    QCOMPARE(ComponentLoader::pluginFolder(), QCoreApplication::applicationDirPath() + "/plugins");
}

void ComponentsTest::programLinksNoComponent()
{
    // MARV_BIN_DIR is set when the project is built; when the program is absent, the test skips.
    const QString program = QStringLiteral(MARV_BIN_DIR) + "/PrjMarvS";
    if (!QFileInfo(program).isFile())
        QSKIP("the program is not built");
    const std::optional<QStringList> needed = NeededLibraries(program);
    if (!needed)
        QSKIP("readelf is not available");
    QVERIFY(!needed->isEmpty());  // it does read the entries (Qt at least)
    // Both component library names, plus any file found in the built plugins folder, must be
    // missing from the program's NEEDED list.
    QStringList components{"libmarvpostal.so", "libPrjKokyakuMarv.so"};
    for (const QFileInfo& f : QDir(QStringLiteral(MARV_BIN_DIR) + "/plugins").entryInfoList(QDir::Files))
        components << f.fileName();
    for (const QString& lib : *needed)
        QVERIFY2(!components.contains(lib), qPrintable(lib + " is linked into the program"));
}

QTEST_MAIN(ComponentsTest)
#include "test_components.moc"
