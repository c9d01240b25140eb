#pragma once

#include <QString>

// How users reach the people behind the program, as the start-up message and the status bar
// tell it.
inline const QString kSupportContact = QStringLiteral("через службу підтримки програми Варнела");
inline const QString kSupportPanels[] = {
    QStringLiteral("Варнела 1.0.1.0"),
    QStringLiteral("Служба підтримки"),
    QStringLiteral("Довідка: F1"),
    QStringLiteral("Кошториси робіт"),
};
