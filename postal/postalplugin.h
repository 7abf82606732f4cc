#pragma once
#include "app/components.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// One postal-code search: the program sets the paths, then Prepare() and
// Search() show the dialog; the chosen code and address stay readable after.
class PostalLookupInstance : public QObject, public PostalLookup {
    Q_OBJECT
    Q_INTERFACES(PostalLookup)
public:
    QString PostalCode() const override { return code_; }
    QString Address() const override { return prefecture_ + city_ + town_; }
    QString Prefecture() const override { return prefecture_; }
    QString City() const override { return city_; }
    QString Town() const override { return town_; }
    void setDataFile(const QVariant& path) override { dataFile_ = path; }
    void setDictionaryFile(const QVariant& path) override { dictionaryFile_ = path; }
    void setMode(const QVariant& mode) override { mode_ = mode; }
    void setOwnerWindow(QWidget* owner) override { owner_ = owner; }
    void Prepare() override;
    QVariant Search() override;

private:
    QVariant dataFile_, dictionaryFile_, mode_;  // the data file and mode are not needed
    QPointer<QWidget> owner_;
    QString code_, prefecture_, city_, town_;
};

class PostalLookupFactory : public QObject, public ComponentFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ComponentFactory_iid FILE "postallookup.json")
    Q_INTERFACES(ComponentFactory)
public:
    QObject* createInstance() override { return new PostalLookupInstance; }
};
