#pragma once
// The text of the window's box, as the Qt backend holds it. Qt lays a
// paragraph out whole every time it changes (to count its wrapped lines),
// and with a cost that grows with the square of its length where it has no
// place to break: a line of a million characters froze the window for many
// seconds. A line longer than kMostBlockLength is therefore held in pieces
// of that length, each a paragraph of its own marked as continuing the one
// before; the box's text as read back or copied joins them again, so the
// text is the same, only wrapped at the pieces' ends as well.
#include <QString>

class QPlainTextEdit;
class QTextDocument;

namespace gui {

constexpr int kMostBlockLength = 8192;

// Appends text at the end of the box, as the box's own insertion would.
void AppendToBox(QPlainTextEdit& box, const QString& text);

// The text between two positions of the document (the whole by default),
// its lines ending in CR LF and the pieces of a long line joined.
QString BoxText(const QTextDocument& document, int from = 0, int to = -1);

}  // namespace gui
