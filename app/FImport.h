#pragma once

// The import of the previous program's data in the program: a window that shows the import's
// progress with a Cancel button, then its closing table.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDM4;
struct ImportReport;

class TImportWindow : public QDialog
{
    Q_OBJECT

public:
    // The import starts as soon as the window is shown. `reader` reads the tables (varnela-cli
    // beside the program when empty).
    TImportWindow(TDM4 &dm, const QString &folder, bool replace, QWidget *parent = nullptr,
                  const QString &reader = QString());

    // The register holds what was imported.
    bool imported() const { return m_imported; }

    QLabel *Status;
    QProgressBar *Progress;
    QTableWidget *Report;
    QPlainTextEdit *Notes;
    // "Скасувати" while the import runs, "Закрити" after it.
    QPushButton *Button;

public slots:
    // Esc and the window's own close button ask the running import to stop.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void run();
    void showReport(const ImportReport &report);
    void finish(const QString &status);

    TDM4 &m_dm;
    QString m_folder;
    bool m_replace;
    QString m_reader;
    bool m_started = false;
    bool m_running = false;
    bool m_cancel = false;
    bool m_imported = false;
};

// The menu command "Імпорт даних попередньої версії…": asks for the folder, asks before it
// replaces a register that holds data, runs the import in its window and re-reads the register.
void importWithWindow(TDM4 &dm, QWidget *parent, const QString &reader = QString());
