#include "data/NamedAccess.h"

#include "data/Data4.h"

using platform::Dataset;

platform::Dataset *NamedAccess::FindDataset(const QString &name) const
{
    // Letter for letter as templates have always named datasets: no trimming, so
    // " DM4.TbCost" names nothing; a further "." in the dataset part matches nothing.
    const QString lower = name.toLower();
    const qsizetype dot = lower.indexOf(QLatin1Char('.'));
    if (dot < 0 || !lower.left(dot + 1).startsWith(QLatin1String("dm4.")))
        return nullptr;
    const QString part = lower.mid(dot + 1);
    for (Dataset *d : m_dm.datasets()) {
        if (d->name().toLower() == part)
            return d;
    }
    return nullptr;
}

void NamedAccess::FillListFromQuery(const QString &sql, QStringList &list)
{
    platform::Query &query = m_dm.QuerySQL;
    query.close();
    query.setSql(sql);
    query.open();
    list.clear();
    // A single row adds nothing: the lists were always meant to offer a choice.
    if (query.recordCount() > 1) {
        for (query.first(); !query.eof(); query.next()) {
            const QString first = query.field(0).asString();
            const QString second = query.fieldCount() > 1 ? query.field(1).asString() : QString();
            if (!first.isEmpty())
                list << (second.isEmpty() ? first : second);
        }
    }
    query.close();
}

bool NamedAccess::OpenQuerySQL(const QString &sql)
{
    platform::Query &query = m_dm.QuerySQL;
    query.close();
    query.setFiltered(false);
    query.setSql(sql);
    // A template's text, shared by a whole office, must not change the register it prints.
    query.restrictToReading();
    query.open();
    return query.isActive();
}

bool NamedAccess::FilterDataset(const QString &name, const QString &filter)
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

int NamedAccess::DatasetRecordCount(const QString &name)
{
    Dataset *d = FindDataset(name);
    if (!d)
        return 0;
    d->checkActive();
    return d->recordCount();
}

bool NamedAccess::NavigateDataset(const QString &name, Navigation operation)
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

QVariant NamedAccess::GetDatasetValue(const QString &name, const QString &fieldName)
{
    Dataset *d = FindDataset(name);
    platform::Field *f = d ? d->findField(fieldName) : nullptr;
    if (!f)
        return false;
    return f->value();
}

void NamedAccess::SetDatasetValue(const QString &name, const QString &fieldName, const QVariant &value)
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
        if (d == &m_dm.TbCost
            && (fieldName.compare(QLatin1String("Sum_Full"), Qt::CaseInsensitive) == 0
                || fieldName.compare(QLatin1String("Sum_Real"), Qt::CaseInsensitive) == 0))
            m_dm.sumsWrittenAtPrint(m_dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger());
    } catch (...) {
        // A value the row refused leaves the row as it was.
        if (started && d->isEditing())
            d->cancel();
        throw;
    }
}

bool NamedAccess::LocateDatasetRecord(const QString &name, const QString &fieldName, const QVariant &value)
{
    Dataset *d = FindDataset(name);
    if (!d || !d->findField(fieldName))
        return false;
    return d->locate(fieldName, value, Dataset::CaseInsensitive);
}
