#pragma once
// Components that the program creates at run time by class identifier: Qt
// plugins in the plugins/ folder beside the executable. The program links
// nothing of them; a component that is missing or cannot be loaded is simply
// not there, and the caller goes on without it.
//
// A component's plugin library carries its class identifier in its metadata
// (Q_PLUGIN_METADATA(IID ComponentFactory_iid FILE "x.json") with
// {"ClassId": "{...}"}); its root object implements ComponentFactory and hands
// out instances, each a QObject that implements the component's interface.
// A component (a CMake MODULE with LIBRARY_OUTPUT_DIRECTORY ${MARV_BIN_DIR}/plugins)
// includes this header only and links nothing of the program:
//
//   class KokyakuFactory : public QObject, public ComponentFactory {
//       Q_OBJECT
//       Q_PLUGIN_METADATA(IID ComponentFactory_iid FILE "kokyaku.json")  // {"ClassId": "{FE91...}"}
//       Q_INTERFACES(ComponentFactory)
//   public:
//       QObject* createInstance() override { return new KokyakuSearch; }  // : QObject, CustomerSearch
//   };
//
// The windows' buttons use the entry points at the end of this file:
//
//   cmd郵便:     PostalResult r;
//                if (RunPostalSearch(this, &r) && txt顧客情報->toPlainText().isEmpty())
//                    txt顧客情報->setPlainText(PostalAddressBlock(r));
//   cmd顧客参照: if (auto name = RunCustomerSearch(DataFilePath); name && !name->isEmpty())
//                    (text of cmb顧客名) := *name;
//                cmb顧客名->setFocus();

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Class identifiers.
inline constexpr const char* ClsKokyakuMarvClassId = "{FE916394-0A6F-4FC6-A31C-D1A1430720DB}";
inline constexpr const char* PostalLookupClassId = "{D1C86E66-E10F-42FB-AA17-4E0EF0161F31}";

// The root object of every component plugin.
class ComponentFactory {
public:
    virtual ~ComponentFactory() = default;
    // A new instance of the component's class, owned by the caller (one
    // instance serves one use). nullptr when it cannot be made.
    virtual QObject* createInstance() = 0;
};
#define ComponentFactory_iid "jp.marv.ComponentFactory/1.0"
Q_DECLARE_INTERFACE(ComponentFactory, ComponentFactory_iid)

// The customer search class of the customer search component. Its members in
// the order of the class's interface: four stored Variants, then FormShow and
// SetRetVal.
class CustomerSearch {
public:
    virtual ~CustomerSearch() = default;
    virtual QVariant pc顧客名() const = 0;
    virtual void setPc顧客名(const QVariant& value) = 0;
    virtual QVariant pcDataFile() const = 0;
    virtual void setPcDataFile(const QVariant& value) = 0;
    virtual QVariant pcDataMode() const = 0;
    virtual void setPcDataMode(const QVariant& value) = 0;
    virtual QVariant pcColorSet() const = 0;
    virtual void setPcColorSet(const QVariant& value) = 0;
    // Shows the modal search dialog and returns when it has closed.
    virtual void FormShow() = 0;
    // Copies the dialog's result into pc顧客名; returns an empty Variant.
    virtual QVariant SetRetVal() = 0;
};
#define CustomerSearch_iid "{8947BECE-AE4A-4CF4-A21E-6751C9F8B2EF}"
Q_DECLARE_INTERFACE(CustomerSearch, CustomerSearch_iid)

// The postal-code search. After Search() has returned, PostalCode() is empty
// exactly when the user chose nothing; the texts are never null.
class PostalLookup {
public:
    virtual ~PostalLookup() = default;
    virtual QString PostalCode() const = 0;  // seven digits, no dash
    virtual QString Address() const = 0;     // prefecture + city + town
    virtual QString Prefecture() const = 0;
    virtual QString City() const = 0;
    virtual QString Town() const = 0;
    virtual void setDataFile(const QVariant& path) = 0;
    virtual void setDictionaryFile(const QVariant& path) = 0;
    virtual void setMode(const QVariant& mode) = 0;
    // Window the dialog is shown over (may be nullptr).
    virtual void setOwnerWindow(QWidget* owner) = 0;
    virtual void Prepare() = 0;
    // Shows the modal search and returns when it closes.
    virtual QVariant Search() = 0;
};
#define PostalLookup_iid "{11DE1D8F-105D-4E38-BC8C-F1A624E905A8}"
Q_DECLARE_INTERFACE(PostalLookup, PostalLookup_iid)

// Creates component instances by class identifier. Replaceable: tests set a
// factory that hands out fakes.
class ComponentLoader {
public:
    using Factory = std::function<std::unique_ptr<QObject>(const QString& classId)>;

    // A new instance of the class, or nullptr when no component provides it.
    static std::unique_ptr<QObject> create(const QString& classId);
    // Replaces the way instances are made; an empty function restores the
    // standard one (the plugins folder beside the executable).
    static void setFactory(Factory factory);

    // The standard way: the first plugin in folder whose metadata carries the
    // class identifier (compared without regard to case) and that loads.
    static std::unique_ptr<QObject> createFromFolder(const QString& folder, const QString& classId);
    // Folder of the plugins of the running program: <program folder>/plugins.
    static QString pluginFolder();
};

// Casts a created instance to one of the interfaces above; nullptr when the
// instance does not implement it.
template <class Interface>
Interface* ComponentInterface(const std::unique_ptr<QObject>& instance)
{
    return instance ? qobject_cast<Interface*>(instance.get()) : nullptr;
}

// ---- Entry points for the windows' buttons ----

struct PostalResult {
    QString code;  // seven digits, no dash
    QString address;
    QString prefecture;
    QString city;
    QString town;
};

// The postal-code button's search. When no file exists at PostalFilePath it
// shows ShowMsg("その他", "ファイルなし", "郵便番号辞書") and returns false
// without loading the component. Otherwise it creates the postal lookup,
// hands it DataFilePath, PostalFilePath and the mode 1, lets it show its modal
// dialog over owner, and returns true with out filled when a postal code was
// chosen; false (no message) when nothing was chosen or the component is
// missing or fails. The caller then makes its own test on the target box and
// writes PostalAddressBlock(*out).
bool RunPostalSearch(QWidget* owner, PostalResult* out);

// "〒" + FormatPostalCode(code) + CR LF + address: the text that the postal
// button writes into an empty address block.
QString PostalAddressBlock(const PostalResult& result);

// The customer search button's call of the customer search component: creates
// ClsKokyakuMarv by its class identifier, sets pcDataFile := dataFilePath and
// pcColorSet := 1 (16-bit), calls FormShow (the modal dialog) and SetRetVal,
// and returns pc顧客名 as text ("" when no name came back). Returns nullopt
// when the component is not installed or cannot be created: the caller then
// changes nothing but the focus. The invoice page writes the name only when it
// is not empty.
std::optional<QString> RunCustomerSearch(const QString& dataFilePath);
