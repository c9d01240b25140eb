#pragma once

// How a section parameter reads in the parameter editor, by its kind's format
// (`TypeParameter.ID_TypeValue`), and how the text typed there turns back into its value.

#include <QStringList>

#include <optional>

// The text the editor shows for the stored value.
QString parameterShownText(int format, double pValue);

// The value to store for the typed text; nothing for the counts, which keep their value.
// Throws platform::ConversionError when a number cannot be read from the text.
std::optional<double> parameterStoredValue(int format, const QString &text);

// The format's own choices: they replace the list for yes/no and follow the collection's
// choices for scales, accuracy classes and traverse accuracies.
QStringList parameterFixedChoices(int format);
// True when the fixed choices replace whatever the collection offered.
bool fixedChoicesReplace(int format);
