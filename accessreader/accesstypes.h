#pragma once
#include <QString>

// Column kinds of an Access (Jet 3 / Jet 4) table.
enum class AccessType {
    Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, Binary, Text, Ole, Memo,
    ReplicationId, Decimal, Other,
};

struct AccessColumn {
    QString name;
    AccessType type = AccessType::Other;
    int size = 0;  // bytes as the file declares them
};
