#pragma once

#include <QWidget>

class QToolButton;

namespace platform {

class DataSource;

// First, prior, next and last record of a data source.
class DbNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit DbNavigator(DataSource &source, QWidget *parent = nullptr);

private:
    void updateButtons();

    DataSource &m_source;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
};

} // namespace platform
