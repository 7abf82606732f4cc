#include "testsupport.h"

#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/datastore/schema.h"

#include <QFile>
#include <QFileInfo>

TempDataStore::TempDataStore(bool open) : dir_(std::make_unique<QTemporaryDir>())
{
    SetDataPaths(dir_->path());
    ok_ = CreateMissingDataFiles(DataFolder, &error_);
    if (ok_ && open)
        ok_ = OpenDataStore(&error_);
}

TempDataStore::~TempDataStore() { CloseDataStore(); }

QString TempDataStore::folder() const { return DataFolder; }

ScriptedMessages* ScriptMessages()
{
    auto* s = new ScriptedMessages;
    SetMessagePresenter(s);
    return s;
}

QString CopyFixture(const QString& source, const QString& dir)
{
    if (!QFileInfo(source).isFile())
        return {};
    const QString target = dir + '/' + QFileInfo(source).fileName();
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return {};
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}
