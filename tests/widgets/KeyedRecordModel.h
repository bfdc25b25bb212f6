#pragma once

#include "KeyedListModel.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// Rows marked by their text's first character: "#" heads a section (it opens nothing and reads as a
// heading), "~" is read but never chosen (enabled, not selectable), "=" opens nothing and is no
// heading (a summary); the rest open something.
class MarkedRecordModel : public RecordModel
{
public:
    using RecordModel::RecordModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const QString text = itemAt(index.row()).text;
        if (text.startsWith(u'#') || text.startsWith(u'='))
            return Qt::NoItemFlags;
        if (text.startsWith(u'~'))
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

protected:
    QVariant itemData(const Record& record, int role) const override
    {
        if (role == RowHeadingRole)
            return record.text.startsWith(u'#');
        return RecordModel::itemData(record, role);
    }
};

// Records with the texts given; each record's id is its text.
inline QList<Record> records(const QStringList& texts)
{
    QList<Record> out;
    for (const QString& text : texts)
        out.append({text, text});
    return out;
}
