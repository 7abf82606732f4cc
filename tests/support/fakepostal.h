#pragma once
#include "app/components.h"

#include <QObject>

// Stand-in for the postal lookup component: Search "chooses" the given code
// and address, so the callers' handling of a result can be tested.
class FakePostalLookup : public QObject, public PostalLookup {
    Q_OBJECT
    Q_INTERFACES(PostalLookup)
public:
    FakePostalLookup(QString code, QString address) : answerCode_(std::move(code)), answerAddress_(std::move(address)) {}
    QString PostalCode() const override { return code_; }
    QString Address() const override { return code_.isEmpty() ? QString() : answerAddress_; }
    QString Prefecture() const override { return {}; }
    QString City() const override { return {}; }
    QString Town() const override { return {}; }
    void setDataFile(const QVariant&) override {}
    void setDictionaryFile(const QVariant&) override {}
    void setMode(const QVariant&) override {}
    void setOwnerWindow(QWidget*) override {}
    void Prepare() override {}
    QVariant Search() override
    {
        code_ = answerCode_;
        return {};
    }

private:
    QString answerCode_, answerAddress_;
    QString code_;
};
