// Datasets reached by name, and free SQL in QuerySQL: what report templates use to move
// through the data, filter it, read and write it and run their own queries.

#include "data/Data4.h"
#include "data/StaleSums.h"

using platform::Dataset;

platform::Dataset *TDM4::FindDataset(const QString &name) const
{
    // Letter for letter as templates have always named datasets: no trimming, so
    // " DM4.TbCost" names nothing; a further "." in the dataset part matches nothing.
    const QString lower = name.toLower();
    const qsizetype dot = lower.indexOf(QLatin1Char('.'));
    if (dot < 0 || !lower.left(dot + 1).startsWith(QLatin1String("dm4.")))
        return nullptr;
    const QString part = lower.mid(dot + 1);
    for (Dataset *d : m_datasets) {
        if (d->name().toLower() == part)
            return d;
    }
    return nullptr;
}

void TDM4::FillListFromQuery(const QString &sql, QStringList &list)
{
    QuerySQL.close();
    QuerySQL.setSql(sql);
    QuerySQL.open();
    list.clear();
    // A single row adds nothing: the lists were always meant to offer a choice.
    if (QuerySQL.recordCount() > 1) {
        for (QuerySQL.first(); !QuerySQL.eof(); QuerySQL.next()) {
            const QString first = QuerySQL.field(0).asString();
            const QString second = QuerySQL.fieldCount() > 1 ? QuerySQL.field(1).asString() : QString();
            if (!first.isEmpty())
                list << (second.isEmpty() ? first : second);
        }
    }
    QuerySQL.close();
}

bool TDM4::OpenQuerySQL(const QString &sql)
{
    QuerySQL.close();
    QuerySQL.setFiltered(false);
    QuerySQL.setSql(sql);
    // A template's text, shared by a whole office, must not change the register it prints.
    QuerySQL.restrictToReading();
    QuerySQL.open();
    return QuerySQL.isActive();
}

bool TDM4::FilterDataset(const QString &name, const QString &filter)
{
    Dataset *d = FindDataset(name);
    if (!d)
        return false;
    const QString previousText = d->filter();
    const bool previouslyOn = d->isFiltered();
    try {
        d->setFilter(filter);
        d->setFiltered(!filter.trimmed().isEmpty());
    } catch (...) {
        d->setFiltered(false);
        d->setFilter(previousText);
        d->setFiltered(previouslyOn);
        throw;
    }
    return false;
}

int TDM4::DatasetRecordCount(const QString &name)
{
    Dataset *d = FindDataset(name);
    if (!d)
        return 0;
    d->checkActive();
    return d->recordCount();
}

bool TDM4::NavigateDataset(const QString &name, Navigation operation)
{
    Dataset *d = FindDataset(name);
    if (!d)
        return false;
    switch (operation) {
    case Navigation::Next: d->next(); break;
    case Navigation::Prior: d->prior(); break;
    case Navigation::First: d->first(); break;
    case Navigation::Last: d->last(); break;
    case Navigation::Eof: return d->eof();
    case Navigation::Bof: return d->bof();
    }
    return false;
}

QVariant TDM4::GetDatasetValue(const QString &name, const QString &fieldName)
{
    Dataset *d = FindDataset(name);
    platform::Field *f = d ? d->findField(fieldName) : nullptr;
    if (!f)
        return false;
    return f->value();
}

void TDM4::SetDatasetValue(const QString &name, const QString &fieldName, const QVariant &value)
{
    Dataset *d = FindDataset(name);
    if (!d || !d->findField(fieldName))
        return;
    const bool started = !d->isEditing();
    try {
        d->edit();
        d->fieldByName(fieldName).setValue(value);
        d->post();
        // The template writes the sums at print, perhaps the very values they had: they now
        // follow the value lines it read.
        if (d == &TbCost
            && (fieldName.compare(QLatin1String("Sum_Full"), Qt::CaseInsensitive) == 0
                || fieldName.compare(QLatin1String("Sum_Real"), Qt::CaseInsensitive) == 0)) {
            sumsWritten(m_database.connection(), TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger());
            sumMarksUnread();
        }
    } catch (...) {
        // A value the row refused leaves the row as it was.
        if (started && d->isEditing())
            d->cancel();
        throw;
    }
}

bool TDM4::LocateDatasetRecord(const QString &name, const QString &fieldName, const QVariant &value)
{
    Dataset *d = FindDataset(name);
    if (!d || !d->findField(fieldName))
        return false;
    return d->locate(fieldName, value, Dataset::CaseInsensitive);
}
