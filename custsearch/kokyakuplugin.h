#pragma once
#include "app/components.h"

#include <QObject>

// The component's state, shared by every instance and the dialog while the
// component is loaded.
struct KokyakuModuleState {
    QVariant g顧客名;  // the name chosen in the latest showing
    QVariant gDataFile;
    QVariant gDataMode;
    QVariant gColorSet;
};
KokyakuModuleState& ModKokyakuMarv();

// ClsKokyakuMarv: the program sets pcDataFile (and pcColorSet), calls
// FormShow for the modal dialog, then SetRetVal, and reads pc顧客名.
class KokyakuSearch : public QObject, public CustomerSearch {
    Q_OBJECT
    Q_INTERFACES(CustomerSearch)
public:
    QVariant pc顧客名() const override { return name_; }
    void setPc顧客名(const QVariant& value) override { name_ = value; }
    QVariant pcDataFile() const override { return dataFile_; }
    void setPcDataFile(const QVariant& value) override { dataFile_ = value; }
    QVariant pcDataMode() const override { return dataMode_; }
    void setPcDataMode(const QVariant& value) override { dataMode_ = value; }
    QVariant pcColorSet() const override { return colorSet_; }
    void setPcColorSet(const QVariant& value) override { colorSet_ = value; }
    void FormShow() override;
    QVariant SetRetVal() override;

private:
    QVariant name_, dataFile_, dataMode_, colorSet_;
};

class KokyakuFactory : public QObject, public ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ComponentFactory_iid FILE "kokyaku.json")
    Q_INTERFACES(ComponentFactory)
public:
    QObject* createInstance() override { return new KokyakuSearch; }
};
