#pragma once

// Answers the program's message boxes and modal windows in place of a person, and keeps what
// they said.

#include "platform/widgets/Dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

class ScriptedDialogs : public platform::DialogDriver
{
public:
    ScriptedDialogs() { platform::Dialogs::setDriver(this); }
    ~ScriptedDialogs() override { platform::Dialogs::setDriver(nullptr); }

    QStringList messages;
    std::deque<bool> answers; // for confirmations, first in first out; OK when empty
    std::deque<std::function<void(QDialog &)>> users;
    QStringList fileNames;

    bool message(Kind kind, const QString &text) override
    {
        static const char *kinds[] = {"error", "warning", "confirm"};
        messages << QString::fromLatin1(kinds[int(kind)]) + QStringLiteral(": ") + text;
        if (kind != Kind::Confirm || answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    int modal(QDialog &dialog) override
    {
        if (!users.empty()) {
            auto user = std::move(users.front());
            users.pop_front();
            user(dialog);
        }
        return dialog.result();
    }

    QString fileName(const QString &, const QString &, bool) override
    {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
};
