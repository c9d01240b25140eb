#pragma once

// The properties of the selection: of one object or several (their look edited together) (name, text and expression, format,
// font, alignment, borders, can-grow, position and size, its event) or of one band (name,
// height, dataset, range, group condition, page break, keep-together, its event). Every
// change is one undo step of the document.

#include "platform/report/designer/DesignDocument.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace platform::report::design {

class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    PropertyPanel(DesignDocument &doc, QWidget *parent = nullptr);

    // The datasets a band may walk.
    void setDatasetNames(const QStringList &names);
    // Puts the cursor into the text of the selected object.
    void focusText();

    // The editors, by the property they edit, for tests.
    QPlainTextEdit *textEdit() const { return m_text; }
    QLineEdit *expressionEdit() const { return m_expression; }
    QComboBox *bandDataset() const { return m_bandDataset; }

private:
    void refresh();
    void buildObjectPage();
    void buildBandPage();
    ItemRef currentObject() const;          // the first of them
    QList<ItemRef> currentObjects() const;  // when only objects are selected
    int currentBand() const;
    void changeObject(const QString &what, const std::function<void(ReportObject &)> &change, int merge = NoMerge);
    void changeBand(const QString &what, const std::function<void(ReportBand &)> &change);

    DesignDocument &m_doc;
    bool m_updating = false;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_none = nullptr;

    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_expression = nullptr;
    QComboBox *m_numberFormat = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QComboBox *m_font = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QComboBox *m_hAlign = nullptr;
    QComboBox *m_vAlign = nullptr;
    QCheckBox *m_borders[4] = {};
    QCheckBox *m_wordWrap = nullptr;
    QCheckBox *m_canGrow = nullptr;
    QDoubleSpinBox *m_geometry[4] = {};
    QLineEdit *m_objectEvent = nullptr;
    QPushButton *m_picture = nullptr;

    QLineEdit *m_bandName = nullptr;
    QLabel *m_bandKind = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_bandDataset = nullptr;
    QCheckBox *m_currentOnly = nullptr;
    QLineEdit *m_condition = nullptr;
    QCheckBox *m_startNewPage = nullptr;
    QCheckBox *m_keepTogether = nullptr;
    QLineEdit *m_bandEvent = nullptr;
};

} // namespace platform::report::design
