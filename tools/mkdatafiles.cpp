// Writes the template data file and work file into a folder, each only where
// it is missing; an existing file is never touched.
#include "app/datastore/schema.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdatafiles FOLDER\n");
        return 2;
    }
    QString error;
    if (!CreateMissingDataFiles(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "mkdatafiles: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
