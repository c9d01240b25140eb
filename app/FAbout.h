#pragma once

#include "app/RunLog.h"

#include <QWidget>

class QLabel;

// The start-up window: invisible, it holds the environment checks and the run log while the
// program starts.
class TAbout : public QWidget
{
    Q_OBJECT

public:
    explicit TAbout(QWidget *parent = nullptr);

    // The checks and the environment block of the run log; at the first activation only.
    void FormActivate();
    void WriteLog(const QString &line) { m_log.write(line); }
    void CloseLog() { m_log.close(); }

    QString WorkDir;
    // The location the --database option gave, if any.
    QString Database;
    QString Version;
    bool StartFailed = false;

private:
    QString engineText(int fileEngine) const;

    QLabel *Label1;
    RunLog m_log;
    bool m_activated = false;
};

// The single instance, while the program starts.
extern TAbout *About;
