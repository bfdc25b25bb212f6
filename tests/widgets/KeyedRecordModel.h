#pragma once

#include "KeyedListModel.h"

#include <QString>
#include <QVariant>

// The smallest keyed list for the tests of the shared list pieces: a record is an id and a text,
// shown as its text and named "<id>: <text>" for screen readers.
struct Record
{
    QString id;
    QString text;

    bool operator==(const Record&) const = default;
};

class RecordModel : public KeyedListModel<Record>
{
public:
    using KeyedListModel::KeyedListModel;

protected:
    QString keyOf(const Record& record) const override { return record.id; }
    QVariant itemData(const Record& record, int role) const override
    {
        if (role == Qt::DisplayRole)
            return record.text;
        if (role == Qt::AccessibleTextRole)
            return record.id + QStringLiteral(": ") + record.text;
        return {};
    }
};
