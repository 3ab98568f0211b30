/*
 * Shows the converter's log in a window and runs its commands, handing the long ones to
 * ConsoleAdapter. Such a command goes from a button or menu entry through Begin to the adapter,
 * which reports back through the ConsoleWindow overrides and ends in CommandEnded; Call and Wake
 * bring work over to the window's thread. Set Paths is the exception and runs on the window's own
 * thread in a modal dialog. adapter_.Busy() and settingPaths_ together keep commands from
 * overlapping, so a new command must respect both.
 */
#include "ui/qt/CConverterDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <utility>

#include "res/DialogLayouts.h"
#include "ui/PreviewUndo.h"
#include "ui/SetPaths.h"
#include "ui/qt/CAboutBox.h"
#include "ui/qt/CSetPaths.h"
#include "ui/qt/DialogTemplate.h"
#include "ui/qtcore/AppIdentity.h"

namespace korvane {

namespace {
// Convert has the ID of OK, which is Windows' own: Enter converts.
constexpr int kConvertId = 1;
constexpr double kFallbackRate = 60.0;  // frames per second when the screen does not say

// A menu entry named by the string table, as Windows names it.
QAction* Entry(QObject* parent, int stringId, const char* name) {
  const std::string_view text = FindString(kStrings, stringId);
  auto* entry =
      new QAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), parent);
  entry->setObjectName(QString::fromLatin1(name));
  return entry;
}
}  // namespace

// adapter_ may be given boxes_, and converter_ is given adapter_, so the class must keep declaring
// them in that order: members are built in order of declaration.
CConverterDlg::CConverterDlg(FileSystem& fs, SettingsStore& settings, const FolderPair& roots,
                             MessageBoxes* boxes)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fs_(fs),
      settings_(settings),
      boxes_(this),
      adapter_(*this, *this, boxes != nullptr ? *boxes : boxes_),
      converter_(adapter_, fs) {
  converter_.state.oldRoot = roots.oldRoot;
  converter_.state.newRoot = roots.newRoot;
  // Every run can be undone from its journal with the command-line program.
  converter_.WriteJournals(true);
  converter_.Listen(adapter_);
  const DialogLayout& window = kDialogLayout_IDD_KORVANE_DIALOG;
  const DialogTemplate layout(*this, window);

  convert_ = new QPushButton(TemplateText(window.Control(kConvertId)), this);
  convert_->setObjectName(QStringLiteral("convert"));
  convert_->setDefault(true);
  layout.Place(*convert_, window.Control(kConvertId));
  setPaths_ = new QPushButton(TemplateText(window.Control(IDC_SETPATHS)), this);
  setPaths_->setObjectName(QStringLiteral("setPaths"));
  layout.Place(*setPaths_, window.Control(IDC_SETPATHS));
  console_ = new ConsoleView(this);
  console_->setObjectName(QStringLiteral("console"));
  layout.Place(*console_, window.Control(IDC_CONSOLE));

  about_ = Entry(this, IDS_ABOUTBOX, "about");
  connect(about_, &QAction::triggered, this, &CConverterDlg::OnAbout);
  preview_ = Entry(this, IDS_PREVIEW, "preview");
  connect(preview_, &QAction::triggered, this, &CConverterDlg::OnPreview);
  undo_ = Entry(this, IDS_UNDO, "undo");
  connect(undo_, &QAction::triggered, this, &CConverterDlg::OnUndo);
  console_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(console_, &QWidget::customContextMenuRequested, this, &CConverterDlg::ShowConsoleMenu);
  connect(convert_, &QPushButton::clicked, this, &CConverterDlg::OnConvert);
  connect(setPaths_, &QPushButton::clicked, this, &CConverterDlg::OnSetPaths);
}

int CConverterDlg::DoModal() {
  TakeFolders(converter_, settings_);
  adapter_.ShowPublished();
  return exec();
}

void CConverterDlg::ShowConsole(std::string_view log) { console_->Show(log); }

void CConverterDlg::ScrollConsoleToEnd() { console_->ScrollToEnd(); }

double CConverterDlg::FramesPerSecond() const {
  const QScreen* shown = screen();
  // A rate of zero or less is replaced too, so the result is above zero and can be divided by.
  return shown != nullptr && shown->refreshRate() > 0 ? shown->refreshRate() : kFallbackRate;
}

void CConverterDlg::ShowProgress(std::size_t done, std::size_t total) {
  // Built from the caption saved in Begin, not from the current title, so each count replaces the
  // last one instead of being added to it.
  setWindowTitle(QString::fromStdString(ProgressCaption(caption_.toStdString(), done, total)));
}

void CConverterDlg::Call(const std::function<void()>& task) {
  // Blocks the calling thread until the window's thread has run the task, which is why capturing
  // it by reference works. A call from the window's own thread would deadlock.
  QMetaObject::invokeMethod(
      this, [&task] { task(); }, Qt::BlockingQueuedConnection);
}

void CConverterDlg::Wake() {
  // Queued, so the caller goes on at once and Woken runs later from the window's event loop.
  QMetaObject::invokeMethod(
      this, [this] { adapter_.Woken(); }, Qt::QueuedConnection);
}

void CConverterDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  AddWindowEntries(menu);
  menu.exec(event->globalPos());
}

void CConverterDlg::ShowConsoleMenu(const QPoint& position) {
  // The caller owns this menu, hence the delete below. The entries added from the window belong to
  // the window and outlive it.
  QMenu* menu = console_->createStandardContextMenu(position);
  menu->addSeparator();
  AddWindowEntries(*menu);
  // A scroll area reports the requested position in the coordinates of its viewport, not of the
  // whole control.
  menu->exec(console_->viewport()->mapToGlobal(position));
  delete menu;
}

void CConverterDlg::AddWindowEntries(QMenu& menu) {
  menu.addAction(about_);
  // The worker holds the converter while a command runs.
  const bool idle = !adapter_.Busy();
  preview_->setEnabled(idle);
  menu.addAction(preview_);
  // The && keeps CanUndo from looking at the converter while the worker is using it.
  undo_->setEnabled(idle && CanUndo(converter_, fs_));
  menu.addAction(undo_);
}

void CConverterDlg::closeEvent(QCloseEvent* event) {
  // OnSetPaths still uses this window after its dialog ends, so no close gets through before then.
  // Otherwise the adapter decides, and CommandEnded(true) can try the close again later.
  if (settingPaths_ || !adapter_.Closing()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CConverterDlg::keyPressEvent(QKeyEvent* event) {
  // Escape asks as the close box does; no other key starts anything while a command runs.
  if (adapter_.Busy()) {
    if (event->key() == Qt::Key_Escape) close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CConverterDlg::Begin(std::function<void()> command, ConsoleAdapter::Stoppable stoppable) {
  if (adapter_.Busy() || settingPaths_) return;
  // Caption and focus are saved before the buttons are disabled, because disabling the focused
  // button takes the focus away from it.
  caption_ = windowTitle();
  focus_ = focusWidget();
  convert_->setEnabled(false);
  setPaths_->setEnabled(false);
  adapter_.Start(std::move(command), stoppable);
}

void CConverterDlg::CommandEnded(bool close) {
  setWindowTitle(caption_);
  convert_->setEnabled(true);
  setPaths_->setEnabled(true);
  // Comes after the buttons are enabled, since a disabled widget cannot take the focus. The
  // pointer is null if the widget has been deleted meanwhile.
  if (focus_ != nullptr) focus_->setFocus();
  emit commandEnded();
  if (close) this->close();
}

void CConverterDlg::OnConvert() {
  Begin([this] { converter_.OnConvert(); }, ConsoleAdapter::Stoppable::kConversion);
}

void CConverterDlg::OnSetPaths() {
  if (adapter_.Busy() || settingPaths_) return;
  // Stays set through the dialog's nested event loop, so that Begin and closeEvent refuse until
  // the new folders have been dealt with.
  settingPaths_ = true;
  CSetPaths dialog;
  // The qualified name picks the free function; without it the call would find this method.
  korvane::OnSetPaths(converter_, fs_, settings_, adapter_, dialog);
  adapter_.ShowPublished();
  settingPaths_ = false;
}

void CConverterDlg::OnPreview() {
  Begin([this] { korvane::OnPreview(converter_, fs_); }, ConsoleAdapter::Stoppable::kNo);
}

void CConverterDlg::OnUndo() {
  Begin([this] { korvane::OnUndo(converter_, fs_, adapter_); }, ConsoleAdapter::Stoppable::kUndo);
}

void CConverterDlg::OnAbout() {
  CAboutBox about(this);
  about.exec();
}

}  // namespace korvane
