#pragma once

#include "platform/db/Query.h"
#include "platform/widgets/ModeForm.h"

#include "estimates/ParameterEditing.h"

class QPlainTextEdit;
class ParameterValueList;
class TDM4;

namespace platform {
class DbGrid;
}

// The parameter editor: the current estimate's sections on the left, the parameters of the
// selected one as a key/value list beneath them with format-aware choices, and what the
// collection says of the current parameter on the right. Values are stored when another
// section is chosen and whenever the window loses activation; they are read anew whenever
// it gains it.
class TEditParam : public platform::ModeForm
{
    Q_OBJECT

public:
    TEditParam(TDM4 &dm, QString workDir, QString helpFile, QWidget *parent = nullptr);
    ~TEditParam() override;

    // Shows the editor modally.
    void execute();

    void FormShow() override;
    void LoadValues();
    void StoreValues();
    void BuildPickList();
    // The section list's mouse-up and key-up: stores the shown section, shows the current one.
    void DBGrid1MouseUp();
    void ListEditDblClick();

    platform::DbGrid *DBGrid1;
    ParameterValueList *ListEdit;
    QPlainTextEdit *ListMemo;

    int ShownSection = 0;
    bool ValuesChanged = false;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    int currentSection() const;
    // Stores the list into the section it belongs to, wherever the section list stands.
    void storeShownSection();
    void deactivated();

    TDM4 &m_dm;
    QString m_workDir;
    QString m_helpFile;
    QList<ParameterListRow> m_rows;
    bool m_unstored = false; // the list was loaded and has not been stored since
    platform::Query Query;
};

// Created on first use and kept.
extern TEditParam *EditParam;
