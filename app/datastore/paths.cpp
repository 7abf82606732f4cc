/*
 * Keeps the data store's paths in globals. ChooseDataPaths uses the fixed developer folders when
 * the marker file exists, or else a data folder under the program folder, and SetDataPaths derives
 * the three file paths from that folder.
 */
#include "app/datastore/paths.h"

#include <QFileInfo>

QString DataFolder;
QString DataFilePath;
QString WorkFilePath;
QString PostalFilePath;

void SetDataPaths(const QString& folder)
{
    DataFolder = folder.endsWith('/') ? folder : folder + '/';
    DataFilePath = DataFolder + DataFileName;
    WorkFilePath = DataFolder + WorkFileName;
    PostalFilePath = DataFolder + PostalFileName;
}

void ChooseDataPaths(const QString& programFolder)
{
    // A marker that cannot be examined counts as absent.
    if (QFileInfo(QString::fromLatin1(DeveloperMarkerPath)).isFile()) {
        SetDataPaths(QString::fromLatin1(DeveloperDataFolder));
        // This must come after SetDataPaths, which would otherwise reset the path to sit beside
        // the data file.
        PostalFilePath = QString::fromLatin1(DeveloperPostalPath);
        return;
    }
    QString folder = programFolder;
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    SetDataPaths(folder + "/data/");
}
