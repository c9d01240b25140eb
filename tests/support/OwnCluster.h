#pragma once

// A PostgreSQL cluster of one test's own, made as scripts/pg_cluster.sh makes the run's, for the
// tests that restart or break the server under the program: the run's cluster serves others
// side by side. It is reached over TCP on 127.0.0.1, as an office's server is: a session lost
// there shows otherwise than on a local socket. url() is empty when the server's programs are
// not installed.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

class OwnCluster
{
public:
    OwnCluster()
    {
        const QStringList out = shell(QStringLiteral("start_pg_cluster tcp >&2 && [[ -n \"$VARNELA_TEST_PG\" ]] && "
                                                     "echo \"$pg_cluster_dir\" && echo \"$VARNELA_TEST_PG\""))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (out.size() == 2) {
            m_dir = out[0];
            m_url = out[1];
        }
    }
    ~OwnCluster()
    {
        if (!m_dir.isEmpty())
            shell(QStringLiteral("stop_pg_cluster"));
    }
    OwnCluster(const OwnCluster &) = delete;
    OwnCluster &operator=(const OwnCluster &) = delete;

    QString url() const { return m_url; }
    // Every session ends; the server is back when this returns.
    void restart() { shell(QStringLiteral("restart_pg_cluster")); }
    // How often the server has said in its log that it takes sessions: once more after each
    // restart, its own after a crash too.
    int timesReady() const
    {
        QFile log(m_dir + QStringLiteral("/server.log"));
        return log.open(QIODevice::ReadOnly)
            ? int(log.readAll().count("database system is ready to accept connections"))
            : 0;
    }

private:
    QString shell(const QString &command) const
    {
        QProcess bash;
        bash.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("source \"$1\" && pg_cluster_dir=\"$2\" && %1").arg(command),
                    QStringLiteral("bash"), QStringLiteral(VARNELA_PG_CLUSTER), m_dir});
        bash.waitForFinished(120000);
        return QString::fromUtf8(bash.readAllStandardOutput());
    }

    QString m_dir;
    QString m_url;
};
