#include "platform/gui/qt/box_text.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace gui {
namespace {

// A paragraph that continues the line of the one before it.
constexpr int kContinuation = 0x5EC7;

bool IsLineBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

// The longest run of the text without a line break, counting what the last
// paragraph holds already before the first.
int LongestLine(const QString& text, int alreadyInTheLast) {
  int longest = 0, run = alreadyInTheLast;
  for (QChar c : text) {
    if (IsLineBreak(c)) {
      longest = std::max(longest, run);
      run = 0;
    } else {
      ++run;
    }
  }
  return std::max(longest, run);
}

}  // namespace

void AppendToBox(QPlainTextEdit& box, const QString& text) {
  QTextDocument& document = *box.document();
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  const int inTheLast = document.lastBlock().length() - 1;
  if (LongestLine(text, inTheLast) <= kMostBlockLength) {
    cursor.insertText(text);
    return;
  }
  // A line break of the text goes in as the box takes it (CR LF as one);
  // a line too long is cut into pieces, each a paragraph of its own.
  cursor.beginEditBlock();
  int room = kMostBlockLength - inTheLast;
  int from = 0;
  const int size = static_cast<int>(text.size());
  while (from < size) {
    int to = from;
    while (to < size && !IsLineBreak(text[to]) && to - from < room) ++to;
    if (to > from) cursor.insertText(text.mid(from, to - from));
    if (to < size && IsLineBreak(text[to])) {
      const int breakLength = text[to] == u'\r' && to + 1 < size && text[to + 1] == u'\n' ? 2 : 1;
      cursor.insertText(text.mid(to, breakLength));
      from = to + breakLength;
      room = kMostBlockLength;
    } else if (to < size) {
      cursor.insertBlock();
      cursor.block().setUserState(kContinuation);
      from = to;
      room = kMostBlockLength;
    } else {
      from = to;
    }
  }
  cursor.endEditBlock();
}

QString BoxText(const QTextDocument& document, int from, int to) {
  if (to < 0) to = document.characterCount() - 1;
  QString text;
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int start = std::max(from, block.position());
    const int end = std::min(to, block.position() + block.length() - 1);
    if (block.position() > from && block.position() <= to && block.userState() != kContinuation) {
      text += QStringLiteral("\r\n");
    }
    if (end > start) text += block.text().mid(start - block.position(), end - start);
  }
  return text;
}

}  // namespace gui
