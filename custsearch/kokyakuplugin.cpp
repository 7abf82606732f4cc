#include "custsearch/kokyakuplugin.h"

#include "custsearch/customersearchdialog.h"

KokyakuModuleState& ModKokyakuMarv()
{
    static KokyakuModuleState state;
    return state;
}

void KokyakuSearch::FormShow()
{
    KokyakuModuleState& m = ModKokyakuMarv();
    m.gDataFile = dataFile_;
    m.gDataMode = dataMode_;
    m.gColorSet = colorSet_;
    // A showing closed without a choice hands back no name: a name left from
    // an earlier showing would overwrite the caller's customer box.
    m.g顧客名 = QVariant();
    CustomerSearchDialog dialog(m.gDataFile.toString());
    dialog.exec();
    if (dialog.hasChoice())
        m.g顧客名 = dialog.chosenName();
}

QVariant KokyakuSearch::SetRetVal()
{
    name_ = ModKokyakuMarv().g顧客名;
    return {};
}
