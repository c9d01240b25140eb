#pragma once

// An SVG picture as the renderer may see it: Qt's renderer reads the files that an <image>
// names and the style sheets of an <?xml-stylesheet?>, and has no setting to forbid them.

#include <QByteArray>

#include <optional>

namespace platform::report {

// The document written anew without anything that loads from outside it: links other than to
// its own elements (#id), pictures other than data: ones of a format shown (an SVG one made
// self-contained in turn), url() to other documents, style sheets that import, processing
// instructions, the document type and comments. None when it is no well-formed XML.
std::optional<QByteArray> selfContainedSvg(const QByteArray &svg);

} // namespace platform::report
