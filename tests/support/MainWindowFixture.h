#pragma once

// The main window over a fresh working folder, with the clock stopped and the Ukrainian
// conventions, driven as a person would: each window shown modally is handed to the next
// scripted user in turn.

#include "app/Fmain.h"
#include "data/Data4.h"
#include "platform/system/Clock.h"
#include "platform/system/Locale.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SqlRows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

class MainWindowFixture : public ::testing::Test
{
protected:
    MainWindowFixture()
    {
        platform::setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30)); });
        platform::setDecimalSeparator(QLatin1Char(','));
        platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        QDir::setCurrent(dir.path());
        main = std::make_unique<TMain>();
        dm.DataModuleCreate([](const QString &) {}, [] {});
        main->attachData(dm);
    }
    ~MainWindowFixture() override
    {
        main.reset();
        QDir::setCurrent(m_previous);
        platform::setClock({});
    }

    void sql(const QString &statement) { dm.database().connection().execute(statement); }
    void exec(const char *statement) { sql(QString::fromUtf8(statement)); }
    QVariant scalar(const QString &statement)
    {
        auto s = dm.database().connection().prepare(statement);
        return s->next() ? s->value(0, platform::FieldType::Variant) : QVariant();
    }
    QStringList rows(const QString &statement) { return sqlRows(dm.database().connection(), statement); }
    // Re-reads every open dataset, masters first, as after a start of the program.
    void reopen()
    {
        for (platform::Dataset *d : dm.datasets()) {
            if (d->isActive())
                d->refresh();
        }
    }
    void run(const char *handler) { main->commandActions(QString::fromLatin1(handler)).first()->trigger(); }

    // A modal window to come, as the given class: after those already awaited, or before
    // them when it is opened from within the window being played.
    template <class T>
    void user(std::function<void(T &)> act, bool first = false)
    {
        auto play = [act](QDialog &d) {
            auto *window = dynamic_cast<T *>(&d);
            ASSERT_NE(window, nullptr) << "another window came: " << d.windowTitle().toStdString();
            act(*window);
        };
        if (first)
            dialogs.users.push_front(play);
        else
            dialogs.users.push_back(play);
    }

    QString m_previous = QDir::currentPath();
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TDM4 dm{dir.path()};
    std::unique_ptr<TMain> main;
};
