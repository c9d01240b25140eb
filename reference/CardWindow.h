#pragma once

#include "platform/widgets/ModeForm.h"

#include <QLabel>
#include <QSize>
#include <QStringList>

class QFormLayout;
class QPushButton;
class QVBoxLayout;
class ReferenceWindows;

namespace platform {
class DataSource;
class Dataset;
class DbEdit;
class DbMemo;
} // namespace platform

// Everything in which one card differs from another, besides its fields.
struct CardConfig
{
    QString designCaption;
    QString newCaption;
    QString editCaption;
    int helpTopic = 0;    // 0: none
    QStringList required; // checked in this order
    QString missingMessage;
    QSize size;
    bool resizable = false;
    bool codeStrip = false; // the top strip shows the kind's code instead of the stamps
};

// A card: one row of a list's dataset, created ("New") or changed ("Edit"). The list has put
// the row into insert or edit; the card posts it on save ("Ok") or drops it ("Cancel").
class TCardWindow : public platform::ModeForm
{
    Q_OBJECT

public:
    TCardWindow(ReferenceWindows &windows, platform::DataSource &source, CardConfig config, QWidget *parent);

    void FormShow() override;
    void SpeedButton1Click(); // save
    void SpeedButton2Click(); // cancel

    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;

protected:
    static QLabel *boldLabel(const QString &text, QWidget *parent);
    // The card's fields go here, a label before each.
    QFormLayout *fields() const { return m_fields; }
    QVBoxLayout *body() const { return m_body; }
    platform::DbEdit *addEdit(const QString &label, const QString &field);
    platform::DbMemo *addMemo(const QString &label, const QString &field);
    void setFirstField(QWidget *field) { m_first = field; }
    platform::DataSource &source() const { return m_source; }
    platform::Dataset &dataset() const;
    ReferenceWindows &windows() const { return m_windows; }

    // The card's own additions to showing, saving (after the checks, before the post) and
    // closing.
    virtual void afterShow() {}
    virtual void fillBeforePost() {}
    virtual void afterClose() {}

    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool commitTyping();

    ReferenceWindows &m_windows;
    platform::DataSource &m_source;
    CardConfig m_config;
    QVBoxLayout *m_body;
    QFormLayout *m_fields;
    QWidget *m_first = nullptr;
};
