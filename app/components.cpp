/*
 * Creates components by class identifier and runs the two button searches built on them. create
 * uses a replaceable factory when one is set; otherwise it scans the plugin folder and matches
 * each library's metadata class identifier before loading it. The search functions cast the
 * instance to its interface, configure it, show its modal dialog and read back the result. Each
 * instance lives in a unique_ptr and is destroyed when its search returns.
 */
#include "app/components.h"

#include "app/datastore/paths.h"
#include "app/helpers.h"
#include "app/messages/msg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

namespace {
ComponentLoader::Factory& CurrentFactory()
{
    // A function-local static, so it exists on first use; an empty function means no override is
    // set.
    static ComponentLoader::Factory factory;
    return factory;
}

QString PluginClassId(const QJsonObject& meta)
{
    // A plugin built for another interface identifier yields no class identifier here, so it never
    // matches.
    if (meta.value("IID").toString() != QLatin1String(ComponentFactory_iid))
        return {};
    return meta.value("MetaData").toObject().value("ClassId").toString();
}
}  // namespace

std::unique_ptr<QObject> ComponentLoader::create(const QString& classId)
{
    // A set factory answers alone: when it returns nullptr the plugin folder is not tried.
    if (const Factory& f = CurrentFactory())
        return f(classId);
    return createFromFolder(pluginFolder(), classId);
}

void ComponentLoader::setFactory(Factory factory) { CurrentFactory() = std::move(factory); }

QString ComponentLoader::pluginFolder() { return QCoreApplication::applicationDirPath() + "/plugins"; }

std::unique_ptr<QObject> ComponentLoader::createFromFolder(const QString& folder, const QString& classId)
{
    const QDir dir(folder);
    if (classId.isEmpty() || !dir.exists())
        return nullptr;
    // The files are sorted by name, so when several plugins match, the first by name that gives an
    // instance wins.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        QPluginLoader loader(file.absoluteFilePath());
        // The metadata is read from the file without loading it, so a foreign
        // or damaged library in the folder costs nothing.
        if (PluginClassId(loader.metaData()).compare(classId, Qt::CaseInsensitive) != 0)
            continue;
        // The plugin stays loaded once its root object exists: instances made
        // by it may outlive this function.
        auto* factory = qobject_cast<ComponentFactory*>(loader.instance());
        if (!factory)
            continue;
        // A factory that returns nullptr lets the scan go on to the files after it.
        if (QObject* instance = factory->createInstance())
            return std::unique_ptr<QObject>(instance);
    }
    return nullptr;
}

bool RunPostalSearch(QWidget* owner, PostalResult* out)
{
    if (!QFileInfo(PostalFilePath).isFile()) {
        ShowMsg("その他", "ファイルなし", "郵便番号辞書");
        return false;
    }
    const std::unique_ptr<QObject> instance = ComponentLoader::create(PostalLookupClassId);
    PostalLookup* lookup = ComponentInterface<PostalLookup>(instance);
    if (!lookup)
        return false;
    lookup->setDataFile(DataFilePath);
    lookup->setDictionaryFile(PostalFilePath);
    // The mode goes as a qint16 Variant, not as an int.
    lookup->setMode(QVariant::fromValue<qint16>(1));
    lookup->setOwnerWindow(owner);
    lookup->Prepare();
    lookup->Search();
    PostalResult result;
    result.code = lookup->PostalCode();
    // An empty code means the user chose nothing; the other fields are then not read and out is
    // left as it was.
    if (result.code.isEmpty())
        return false;
    result.address = lookup->Address();
    result.prefecture = lookup->Prefecture();
    result.city = lookup->City();
    result.town = lookup->Town();
    if (out)
        *out = result;
    return true;
}

QString PostalAddressBlock(const PostalResult& result)
{
    // CR LF separates the code line from the address in a multi-line text box.
    return QStringLiteral("〒") + FormatPostalCode(result.code) + "\r\n" + result.address;
}

std::optional<QString> RunCustomerSearch(const QString& dataFilePath)
{
    const std::unique_ptr<QObject> instance = ComponentLoader::create(ClsKokyakuMarvClassId);
    CustomerSearch* search = ComponentInterface<CustomerSearch>(instance);
    if (!search)
        return std::nullopt;
    search->setPcDataFile(dataFilePath);
    search->setPcColorSet(QVariant::fromValue<qint16>(1));
    search->FormShow();
    // Must follow FormShow: it copies the dialog's result into pc顧客名, which is read next.
    search->SetRetVal();
    const QVariant name = search->pc顧客名();
    // A null name becomes an empty QString, so the caller sees "" for no name rather than nullopt.
    return name.isNull() ? QString() : name.toString();
}
