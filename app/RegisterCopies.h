#pragma once

// The main window's commands on copies of the register: each asks what it needs, does the
// work of data/RegisterBackup and returns what the status bar tells (empty when cancelled).

#include <QString>

class QWidget;
class TDM4;

QString backupWithDialog(TDM4 &dm, QWidget *parent);
// The register is replaced only after the chosen file is checked and the user agrees; the
// datasets are closed around it and come back in the same order.
QString restoreWithDialog(TDM4 &dm, QWidget *parent);
