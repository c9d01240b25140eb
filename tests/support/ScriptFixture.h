#pragma once

// A script environment with its output collected, the clock stopped and "." as the decimal
// separator (the one Free Pascal writes).

#include "platform/Errors.h"
#include "platform/script/Script.h"
#include "platform/system/Clock.h"
#include "platform/system/Locale.h"

#include <gtest/gtest.h>

class ScriptFixture : public ::testing::Test
{
protected:
    ScriptFixture()
    {
        platform::setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30)); });
        platform::setDecimalSeparator(QLatin1Char('.'));
        platform::setThousandSeparator(QLatin1Char(','));
        platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        script.setOutput([this](const QString &line) { output << line; });
        script.setStepLimit(1'000'000);
    }
    ~ScriptFixture() override { platform::setClock({}); }

    platform::script::Script script;
    QStringList output;
};
