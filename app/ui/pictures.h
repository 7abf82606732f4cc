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
