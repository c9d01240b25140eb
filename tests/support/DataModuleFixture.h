#pragma once

// A data module over a fresh working folder, opened as the program opens it, with the clock
// stopped and the Ukrainian number and date conventions.

#include "data/Data4.h"
#include "platform/system/Clock.h"
#include "platform/system/Locale.h"
#include "tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

class DataModuleFixture : public ::testing::Test
{
protected:
    DataModuleFixture()
    {
        platform::setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30)); });
        platform::setDecimalSeparator(QLatin1Char(','));
        platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        dm.openDatasets({});
    }
    ~DataModuleFixture() override { platform::setClock({}); }

    void sql(const QString &statement) { dm.database().connection().execute(statement); }

    QVariant scalar(const QString &statement)
    {
        auto s = dm.database().connection().prepare(statement);
        return s->next() ? s->value(0, platform::FieldType::Variant) : QVariant();
    }

    QTemporaryDir dir;
    QString store = test_store::useFor(dir.path());
    TDM4 dm{dir.path()};
};
