#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's own pictures, drawn at the size they are shown.
QPixmap BannerPicture(QSize size);           // name of the program on a band
QPixmap EmblemPicture(int index, QSize size); // six emblems, index 0..5
QPixmap StartButtonPicture(QSize size);
QPixmap QuitButtonPicture(QSize size);
QIcon ProgramIcon();
// Small faces of the picture buttons.
QIcon HelpButtonIcon();
QIcon FolderButtonIcon();
QIcon SearchButtonIcon();
QIcon PostalButtonIcon();
QIcon PreviousButtonIcon();
QIcon NextButtonIcon();
// The paper buttons of the settings page: a sheet of that paper ("SA4", "SB5",
// "SA4B", "SA4C", "SA5"), A5 on its side, Type B and C with their title band.
QIcon PaperButtonIcon(const QString& 型番);
// The command buttons of the print layout windows.
QIcon ClearButtonIcon();
QIcon StoreButtonIcon();
QIcon ReadButtonIcon();
QIcon CloseButtonIcon();
