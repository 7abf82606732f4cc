#pragma once
#include <QString>

// The four paths of the data store, set once when the main window loads.
extern QString DataFolder;      // always ends with '/'
extern QString DataFilePath;
extern QString WorkFilePath;
extern QString PostalFilePath;

inline constexpr const char* DataFileName = "MarvSData2K.db";
inline constexpr const char* WorkFileName = "MarvSWork2K.db";
inline constexpr const char* PostalFileName = "yubin2000.db";
inline constexpr const char* EarlierDataFileName = "MarvSData.mdb";

// Developer marker: when it exists, the fixed development folders are used.
inline constexpr const char* DeveloperMarkerPath = "/kvddevelop.txt";
inline constexpr const char* DeveloperDataFolder = "/develop3/Marv/MarvS/data/";
inline constexpr const char* DeveloperPostalPath = "/develop/vex/yubin/yubin2000.db";

// Sets DataFolder (a trailing '/' is added) and the paths derived from it.
void SetDataPaths(const QString& folder);
// Chooses the folders as the main window's load does: the marker's folders or
// the "data" folder beside the executable.
void ChooseDataPaths(const QString& programFolder);
