/*
 * Shows the Qt font dialog that commdlg asks for and reports the chosen font through the Ended
 * callback. FontDialog keeps an optional size range in whole points. It narrows the size box's
 * validator, hides out-of-range rows of the size list and refuses to accept a size outside the
 * range. StartFont turns the Setup into the dialog's first font, and Open hands the dialog to
 * dialog_owner and converts the accepted font into an Answer.
 */
#include "platform/dialogs/qt/dialog_font_qt.h"

#include <QAbstractItemModel>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QValidator>

#include <algorithm>
#include <memory>

#include "platform/gui/qt/dialog_owner.h"

namespace dialog_font_qt {
namespace {

// QFontDialog has no size limits of its own: the size list hides what lies
// outside them, the size box refuses it, and a choice outside is not taken.
class FontDialog : public QFontDialog {
 public:
  FontDialog(QWidget* parent, int minSize, int maxSize) : QFontDialog(parent), m_min(minSize), m_max(maxSize) {
    // Set first, because LimitSizeWidgets finds the widget dialog's line edits and lists among its
    // children.
    setOption(QFontDialog::DontUseNativeDialog);
    if (Limited()) LimitSizeWidgets();
  }

  void accept() override {
    double size = currentFont().pointSizeF();
    // The size may be fractional; a refused choice leaves the dialog open behind the warning.
    if (Limited() && (size < m_min || size > m_max)) {
      // Told without a nested loop, like the dialog itself is shown.
      auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                  tr("Size must be between %1 and %2 points.").arg(m_min).arg(m_max),
                                  QMessageBox::Ok, this);  // owned by the dialog
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
      return;
    }
    QFontDialog::accept();
  }

 private:
  // A dialog counts as limited as soon as either bound is above 0. InRange treats a maximum of 0
  // or less as no upper bound.
  bool Limited() const { return m_min > 0 || m_max > 0; }
  bool InRange(int size) const { return size >= m_min && (m_max <= 0 || size <= m_max); }

  void LimitSizeWidgets() {
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
      if (auto* sizes = qobject_cast<QIntValidator*>(const_cast<QValidator*>(edit->validator()))) {
        // Without a maximum, the validator keeps its own upper end.
        sizes->setRange(m_min, m_max > 0 ? m_max : sizes->top());
      }
    }
    for (QListView* list : findChildren<QListView*>()) {
      QAbstractItemModel* model = list->model();
      // Lists whose first row is not a number are taken to be the other lists and left alone.
      if (!model || !IsSizeList(*model)) continue;
      // Connected after the view's own reset, so the hiding outlasts it.
      auto hide = [this, list, model] {
        for (int row = 0; row < model->rowCount(); ++row) {
          bool isNumber = false;
          int size = model->index(row, 0).data().toString().toInt(&isNumber);
          // Rows that are not numbers stay visible. A number outside the range is hidden, so with
          // limits 8 and 72 the row "6" is hidden and "12" stays shown.
          list->setRowHidden(row, isNumber && !InRange(size));
        }
      };
      // Hiding runs again after every reset and insertion, so rows added later are checked too.
      connect(model, &QAbstractItemModel::modelReset, list, hide);
      connect(model, &QAbstractItemModel::rowsInserted, list, hide);
      hide();
    }
  }

  static bool IsSizeList(const QAbstractItemModel& model) {
    if (model.rowCount() == 0) return false;
    bool isNumber = false;
    model.index(0, 0).data().toString().toInt(&isNumber);
    return isNumber;
  }

  int m_min;
  int m_max;
};

QFont StartFont(const Setup& setup) {
  QFont font;
  if (setup.faceName && !setup.faceName->empty()) font.setFamily(QString::fromStdU16String(*setup.faceName));
  // A missing size, or one of zero or less, keeps the default font's size.
  if (setup.pointSize && *setup.pointSize > 0) font.setPointSizeF(*setup.pointSize);
  // Windows and Qt weights share the 1 to 1000 scale. A weight of 0 or less starts at 400, and
  // anything else is clamped into that scale.
  font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(setup.weight > 0 ? setup.weight : 400, 1, 1000)));
  font.setItalic(setup.italic);
  font.setUnderline(setup.underline);
  font.setStrikeOut(setup.strikeOut);
  return font;
}

}  // namespace

void Open(const Setup& setup, Ended ended) {
  // With no widget application there is no dialog to show, so the answer is an immediate cancel.
  if (!dialog_owner::HasWidgets()) {
    ended(std::nullopt);
    return;
  }
  QWidget* owner = dialog_owner::FromHandle(setup.owner);
  auto dialog = std::make_unique<FontDialog>(owner, setup.minSize, setup.maxSize);
  dialog->setCurrentFont(StartFont(setup));
  dialog_owner::Open<FontDialog>(std::move(dialog), owner ? Qt::WindowModal : Qt::NonModal,
                                 [ended = std::move(ended)](FontDialog* dialog, int code) {
                                   if (!dialog || code != QDialog::Accepted) {
                                     ended(std::nullopt);
                                     return;
                                   }
                                   QFont chosen = dialog->selectedFont();
                                   Answer answer;
                                   answer.faceName = chosen.family().toStdU16String();
                                   // pointSizeF gives -1 for a font sized in pixels; ChooseFontA
                                   // turns that into -10 tenths and refuses it.
                                   answer.pointSize = chosen.pointSizeF();
                                   answer.weight = chosen.weight();
                                   answer.italic = chosen.italic();
                                   answer.underline = chosen.underline();
                                   answer.strikeOut = chosen.strikeOut();
                                   ended(std::move(answer));
                                 });
}

}  // namespace dialog_font_qt
