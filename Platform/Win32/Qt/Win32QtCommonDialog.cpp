// The common dialogs on the desktop: Open, Save, the folder browser and the
// colour chooser are Qt's own dialogs, modal to the calling window, with the
// caller's title, filters, initial folder and default extension. The window
// layer asks for them through its common-dialog hook when no scripted answer
// is queued.

#include "Platform/Win32/Qt/Win32QtPresenterImpl.h"
#include "Platform/Win32/Qt/Win32QtWindow.h"
#include "Platform/Win32/Win32CommonDialogs.h"

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// How long a scripted answer waits for the dialog to open, and to close.
constexpr auto kCommonDialogAnswerWait = std::chrono::seconds(30);

QString CommonDialogText(const char* text) { return QString::fromUtf8(text ? text : ""); }

// The program names files with '\'; the desktop with '/'.
QString CommonDialogNativePath(const char* path) {
  QString text = CommonDialogText(path);
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return text;
}

// Win32 filters are pairs of description and pattern list ("*.a;*.b"), each
// null-terminated, ending in an empty text. Qt wants "description (*.a *.b)".
// A pattern is offered in upper and lower case too: names differ in case here.
QStringList CommonDialogNameFilters(const char* filter) {
  QStringList filters;
  if (!filter) return filters;
  const char* at = filter;
  while (*at) {
    QString description = QString::fromUtf8(at);
    at += std::strlen(at) + 1;
    if (!*at) break;
    const QStringList given = QString::fromUtf8(at).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    at += std::strlen(at) + 1;
    QStringList patterns;
    for (QString pattern : given) {
      pattern = pattern.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
      for (const QString& form : {pattern, pattern.toUpper(), pattern.toLower()})
        if (!form.isEmpty() && !patterns.contains(form)) patterns << form;
    }
    // A description that already shows its pattern in brackets loses them:
    // the dialog adds the full list.
    const int bracket = description.lastIndexOf(QLatin1String(" ("));
    if (bracket > 0 && description.endsWith(QLatin1Char(')'))) description.truncate(bracket);
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

QColor CommonDialogColour(COLORREF colour) {
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

COLORREF CommonDialogColourRef(const QColor& colour) {
  return COLORREF(colour.red()) | (COLORREF(colour.green()) << 8) | (COLORREF(colour.blue()) << 16);
}

std::string CommonDialogUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QWidget* Win32QtPresenterImpl::CommonDialogParent(HWND owner) const {
  if (!owner) return nullptr;
  HWND root = GetAncestor(owner, GA_ROOT);
  if (Win32QtWindow* widget = WidgetOf(root ? root : owner)) return widget;
  return WidgetOf(owner);
}

bool Win32QtPresenterImpl::RunCommonDialog(QDialog& dialog) {
  dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  QPointer<QDialog> outer = m_commonDialog;
  m_commonDialog = &dialog;
  m_isCommonDialogUp = true;
  const int result = dialog.exec();
  m_commonDialog = outer;
  m_isCommonDialogUp = outer != nullptr;
  return result == QDialog::Accepted;
}

void Win32QtPresenterImpl::AskFile(const OPENFILENAMEA& request, bool isSave, Win32CommonDialogAnswer* answer) {
  const char* fallbackTitle = isSave ? "Save As" : "Open";
  QFileDialog dialog(CommonDialogParent(request.hwndOwner),
                     CommonDialogText(request.lpstrTitle && *request.lpstrTitle ? request.lpstrTitle : fallbackTitle));
  // Without a real desktop the widget dialogs are used, so that what the
  // program shows can be found and answered (set before anything else).
  dialog.setOption(QFileDialog::DontUseNativeDialog, !m_isInteractive);
  dialog.setAcceptMode(isSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!isSave && (request.Flags & OFN_ALLOWMULTISELECT)) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else if (!isSave && (request.Flags & OFN_FILEMUSTEXIST)) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  // Saving over a file always asks first.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (request.lpstrDefExt) {
    QString extension = CommonDialogText(request.lpstrDefExt);
    while (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
  }
  const QStringList filters = CommonDialogNameFilters(request.lpstrFilter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.nFilterIndex > 0 ? int(request.nFilterIndex) - 1 : 0;
    dialog.selectNameFilter(filters.value(index, filters.first()));
  }
  if (request.lpstrInitialDir && *request.lpstrInitialDir)
    dialog.setDirectory(CommonDialogNativePath(request.lpstrInitialDir));
  // The initial name, read no further than the caller's buffer.
  if (request.lpstrFile && request.nMaxFile > 0) {
    const std::string initial(request.lpstrFile, strnlen(request.lpstrFile, request.nMaxFile));
    if (!initial.empty()) dialog.selectFile(CommonDialogNativePath(initial.c_str()));
  }
  if (!RunCommonDialog(dialog)) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  answer->isAccepted = true;
  for (const QString& path : chosen) answer->paths.push_back(CommonDialogUtf8(path));
  const int filter = filters.indexOf(dialog.selectedNameFilter());
  answer->filterIndex = filter >= 0 ? DWORD(filter + 1) : 0;
}

void Win32QtPresenterImpl::AskColour(CHOOSECOLORA& request, Win32CommonDialogAnswer* answer) {
  QColorDialog dialog(CommonDialogParent(request.hwndOwner));
  dialog.setOption(QColorDialog::DontUseNativeDialog, !m_isInteractive);
  dialog.setWindowTitle(QStringLiteral("Color"));
  if (request.lpCustColors)
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
      QColorDialog::setCustomColor(i, CommonDialogColour(request.lpCustColors[i]));
  if (request.Flags & CC_RGBINIT) dialog.setCurrentColor(CommonDialogColour(request.rgbResult));
  if (!RunCommonDialog(dialog)) return;
  answer->isAccepted = true;
  answer->colour = CommonDialogColourRef(dialog.currentColor());
  if (request.lpCustColors)
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
      request.lpCustColors[i] = CommonDialogColourRef(QColorDialog::customColor(i));
}

void Win32QtPresenterImpl::AskFolder(const BROWSEINFOA& request, Win32CommonDialogAnswer* answer) {
  const char* title = request.lpszTitle && *request.lpszTitle ? request.lpszTitle : "Browse For Folder";
  QFileDialog dialog(CommonDialogParent(request.hwndOwner), CommonDialogText(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, !m_isInteractive);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!RunCommonDialog(dialog)) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  answer->isAccepted = true;
  answer->paths.push_back(CommonDialogUtf8(chosen.first()));
}

void Win32QtPresenterImpl::CommonDialogHook(Win32CommonDialogKind kind, void* request, Win32CommonDialogAnswer* answer,
                                            void* context) {
  auto* self = static_cast<Win32QtPresenterImpl*>(context);
  // Widgets live on the presenter's thread; a dialog asked for elsewhere is cancelled.
  if (std::this_thread::get_id() != self->m_thread || !request) return;
  switch (kind) {
    case Win32CommonDialogKind::OpenFile:
    case Win32CommonDialogKind::SaveFile:
      self->AskFile(*static_cast<OPENFILENAMEA*>(request), kind == Win32CommonDialogKind::SaveFile, answer);
      break;
    case Win32CommonDialogKind::Colour: self->AskColour(*static_cast<CHOOSECOLORA*>(request), answer); break;
    case Win32CommonDialogKind::Folder: self->AskFolder(*static_cast<BROWSEINFOA*>(request), answer); break;
  }
}

void Win32QtPresenterImpl::AcceptCommonDialog(const QString& value) {
  QDialog* dialog = m_commonDialog;
  if (!dialog) return;
  if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
    // The dialog keeps the name a person is typing: with the name field
    // focused it would ignore the selection.
    if (QWidget* focused = files->focusWidget()) focused->clearFocus();
    files->selectFile(value);
    dialog->accept();  // QFileDialog's own accept, which checks the name as for a person
  } else if (auto* colours = qobject_cast<QColorDialog*>(dialog)) {
    colours->setCurrentColor(QColor(value));
    dialog->accept();
  }
}

bool Win32QtPresenterImpl::AnswerCommonDialog(const std::string& value) {
  if (std::this_thread::get_id() == m_thread) return false;  // the dialog's own loop would never run
  const auto until = std::chrono::steady_clock::now() + kCommonDialogAnswerWait;
  while (!m_isCommonDialogUp) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const QString text = QString::fromUtf8(value.c_str());
  QMetaObject::invokeMethod(m_context.get(), [this, text] { AcceptCommonDialog(text); }, Qt::QueuedConnection);
  while (m_isCommonDialogUp) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
