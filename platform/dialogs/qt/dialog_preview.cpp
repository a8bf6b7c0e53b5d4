/*
 * Fills a QLabel pane with a preview of one file. ShowFile first clears the pane. It then tries
 * the file as a picture, scaled into the pane. Failing that, it reads a byte sample, decodes it
 * and shows its first lines as plain text.
 */
#include "platform/dialogs/qt/dialog_preview.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

#include "platform/core/codepage.h"

namespace {

constexpr int kPaneWidth = 240;
constexpr qint64 kTextBytes = 4096;
constexpr int kTextLines = 16;

// UTF-8 when the bytes are valid UTF-8, else GBK, the program's code page.
QString DecodeText(const QByteArray& bytes) {
  // Stateful, so that a character cut at the end of the sample is no error.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8.decode(bytes);
  if (!utf8.hasError()) return decoded;
  // Reached for non-UTF-8 bytes, or any cut sequence the decoder flags.
  std::u16string gbk = GbkToUtf16(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return QString::fromStdU16String(gbk);
}

QString FirstLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > kTextLines) lines.resize(kTextLines);
  for (QString& line : lines) {
    // Drops the CR of each CRLF line end.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

FilePreviewPane::FilePreviewPane(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("previewPane"));
  setFixedWidth(kPaneWidth);
  setMinimumHeight(kPaneWidth);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFrameShape(QFrame::StyledPanel);
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
}

void FilePreviewPane::ShowFile(const QString& path) {
  clear();
  QFileInfo info(path);
  if (!info.isFile()) return;

  QImageReader reader(path);
  if (reader.canRead()) {
    QImage picture = reader.read();
    if (!picture.isNull()) {
      // Capped at 240×240, so a tall contents rect still yields a picture no larger than the pane.
      QSize box = contentsRect().size().boundedTo(QSize(kPaneWidth, kPaneWidth));
      setPixmap(QPixmap::fromImage(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      return;
    }
  }

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  QByteArray sample = file.read(kTextBytes);
  // Any NUL in the sample leaves the pane empty.
  if (sample.contains('\0')) return;  // not text
  setText(FirstLines(DecodeText(sample)));
}
