/*
 * Builds and shows the Qt file dialog that commdlg asks for, and reports its result through the
 * Ended callback. Configure turns a Setup into QFileDialog options, filters and a first selection,
 * and can add a preview pane beside the file list. FileDialog adds the folder check and the create
 * question on top of QFileDialog's own accept. Open hands the dialog to dialog_owner, whose
 * callback turns the ended dialog's selection into an Answer.
 */
#include "platform/dialogs/qt/dialog_file_qt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>

#include <algorithm>
#include <memory>

#include "platform/gui/qt/dialog_owner.h"
#include "platform/dialogs/qt/dialog_preview.h"

namespace dialog_file_qt {
namespace {

QString ToQString(const std::u16string& s) { return QString::fromStdU16String(s); }

// The checks that QFileDialog leaves out: the folder must exist, and a new
// file is created only when the person agrees. The questions are asked
// without a nested loop, like the dialog itself.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, const Setup& setup) : QFileDialog(parent), m_setup(setup) {}

  void accept() override {
    const QStringList files = selectedFiles();
    // Several files or a folder are left to QFileDialog unchecked; the checks below apply to one
    // chosen file.
    if (files.size() != 1 || QFileInfo(files.first()).isDir()) {
      QFileDialog::accept();
      return;
    }
    QFileInfo info(files.first());
    // fileMustExist implies the folder check as well.
    bool pathMustExist = m_setup.pathMustExist || m_setup.fileMustExist;
    if (pathMustExist && !info.absoluteDir().exists()) {
      // The warning never accepts, because its decider returns false, so the person stays in the
      // dialog.
      Ask(QMessageBox::Warning,
          tr("%1\nThe folder does not exist.\nCheck that the path is right.")
              .arg(QDir::toNativeSeparators(info.absolutePath())),
          QMessageBox::Ok, [](QMessageBox::StandardButton) { return false; });
      return;
    }
    // The create question applies to open dialogs only, and not with fileMustExist, where ModeFor
    // already limits the choice to existing files.
    bool createPrompt = !m_setup.save && m_setup.createPrompt && !m_setup.fileMustExist;
    if (createPrompt && !info.exists()) {
      Ask(QMessageBox::Question, tr("%1\nThis file does not exist.\nCreate the file?").arg(info.fileName()),
          QMessageBox::Yes | QMessageBox::No,
          [](QMessageBox::StandardButton pressed) { return pressed == QMessageBox::Yes; });
      return;
    }
    QFileDialog::accept();
  }

 private:
  // A question owned by the dialog; when takeChoice says so, the choice is
  // accepted after all.
  template <class Decide>
  void Ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons, Decide takeChoice) {
    auto* box = new QMessageBox(icon, windowTitle(), text, buttons, this);  // owned by the dialog
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Where No is offered it is the default, so pressing Enter answers No.
    if (buttons & QMessageBox::No) box->setDefaultButton(QMessageBox::No);
    connect(box, &QMessageBox::finished, this, [this, box, takeChoice](int) {
      if (takeChoice(box->standardButton(box->clickedButton()))) QFileDialog::accept();
    });
    box->open();
  }

  Setup m_setup;
};

QFileDialog::FileMode ModeFor(const Setup& setup) {
  // Save accepts any name. Open with multi-select or fileMustExist lets only existing files be
  // chosen; otherwise any name is allowed.
  if (setup.save) return QFileDialog::AnyFile;
  if (setup.multiSelect) return QFileDialog::ExistingFiles;
  if (setup.fileMustExist) return QFileDialog::ExistingFile;
  return QFileDialog::AnyFile;
}

// "Text (*.txt;*.log)" shows as its description alone, as Windows lists it.
QStringList NameFilters(const Setup& setup) {
  QStringList filters;
  for (const auto& [description, patterns] : setup.filters) {
    // "Text" with "*.txt;*.log" gives "Text (*.txt *.log)"; empty patterns between semicolons are
    // dropped.
    QString qtPatterns = ToQString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    filters << ToQString(description) + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
  }
  return filters;
}

void AddPreviewPane(QFileDialog& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  // Only a grid layout gets a pane; with any other layout the dialog shows without one.
  if (!grid) return;
  auto pane = std::make_unique<FilePreviewPane>(&dialog);
  FilePreviewPane* shown = pane.get();
  // The pane takes a new column to the right of the existing ones, spanning every row.
  grid->addWidget(pane.release(), 0, grid->columnCount(), grid->rowCount(), 1);  // the layout's widget now
  QObject::connect(&dialog, &QFileDialog::currentChanged, shown, &FilePreviewPane::ShowFile);
}

void Configure(FileDialog& dialog, const Setup& setup) {
  // AddPreviewPane's grid lookup and FileDialog's accept checks both rely on the widget-based
  // dialog rather than the system one.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Qt's own overwrite question is turned off unless this is a save with overwritePrompt.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(setup.save && setup.overwritePrompt));
  dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(ModeFor(setup));
  if (setup.title) dialog.setWindowTitle(ToQString(*setup.title));
  if (setup.initialFolder && !setup.initialFolder->empty()) dialog.setDirectory(ToQString(*setup.initialFolder));
  QStringList filters = NameFilters(setup);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // An index past the end of the list selects the first filter.
    dialog.selectNameFilter(filters.value(static_cast<qsizetype>(setup.filterIndex), filters.first()));
  }
  if (!setup.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(setup.defaultExtension));
  if (!setup.defaultName.empty()) dialog.selectFile(ToQString(setup.defaultName));
  if (setup.preview) AddPreviewPane(dialog);
}

}  // namespace

void Open(const Setup& setup, Ended ended) {
  // Without a widget application the answer is an immediate cancel.
  if (!dialog_owner::HasWidgets()) {
    ended(std::nullopt);
    return;
  }
  QWidget* owner = dialog_owner::FromHandle(setup.owner);
  auto dialog = std::make_unique<FileDialog>(owner, setup);
  Configure(*dialog, setup);
  dialog_owner::Open<FileDialog>(
      std::move(dialog), owner ? Qt::WindowModal : Qt::NonModal,
      [ended = std::move(ended)](FileDialog* dialog, int code) {
        if (!dialog || code != QDialog::Accepted) {
          ended(std::nullopt);
          return;
        }
        Answer answer;
        for (const QString& path : dialog->selectedFiles()) answer.paths.push_back(path.toStdU16String());
        answer.filterIndex = static_cast<std::size_t>(
            std::max<qsizetype>(0, dialog->nameFilters().indexOf(dialog->selectedNameFilter())));
        ended(std::move(answer));
      });
}

}  // namespace dialog_file_qt
