#include "ui/qt/CConverterDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QScreen>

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

CConverterDlg::CConverterDlg(FileSystem& fs, SettingsStore& settings, const FolderPair& roots,
                             MessageBoxes* boxes)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fs_(fs),
      boxes_(this),
      adapter_(*this, boxes != nullptr ? *boxes : boxes_),
      converter_(adapter_, fs, settings) {
  converter_.state.oldRoot = roots.oldRoot;
  converter_.state.newRoot = roots.newRoot;
  // Every run can be undone from its journal with the command-line program.
  converter_.WriteJournals(true);
  const DialogLayout& window = kDialogLayout_IDD_KORVANE_DIALOG;
  const DialogTemplate layout(*this, window);

  auto* convert = new QPushButton(TemplateText(window.Control(kConvertId)), this);
  convert->setObjectName(QStringLiteral("convert"));
  convert->setDefault(true);
  layout.Place(*convert, window.Control(kConvertId));
  auto* setPaths = new QPushButton(TemplateText(window.Control(IDC_SETPATHS)), this);
  setPaths->setObjectName(QStringLiteral("setPaths"));
  layout.Place(*setPaths, window.Control(IDC_SETPATHS));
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
  connect(convert, &QPushButton::clicked, this, &CConverterDlg::OnConvert);
  connect(setPaths, &QPushButton::clicked, this, &CConverterDlg::OnSetPaths);
}

int CConverterDlg::DoModal() {
  converter_.ReportOldGhosts();
  adapter_.ShowPublished();
  return exec();
}

void CConverterDlg::ShowConsole(std::string_view log) { console_->Show(log); }

void CConverterDlg::ScrollConsoleToEnd() { console_->ScrollToEnd(); }

double CConverterDlg::FramesPerSecond() const {
  const QScreen* shown = screen();
  return shown != nullptr && shown->refreshRate() > 0 ? shown->refreshRate() : kFallbackRate;
}

void CConverterDlg::PaintPending() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
}

void CConverterDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  AddWindowEntries(menu);
  menu.exec(event->globalPos());
}

void CConverterDlg::ShowConsoleMenu(const QPoint& position) {
  QMenu* menu = console_->createStandardContextMenu(position);
  menu->addSeparator();
  AddWindowEntries(*menu);
  menu->exec(console_->viewport()->mapToGlobal(position));
  delete menu;
}

void CConverterDlg::AddWindowEntries(QMenu& menu) {
  menu.addAction(about_);
  menu.addAction(preview_);
  undo_->setEnabled(CanUndo(converter_, fs_));
  menu.addAction(undo_);
}

void CConverterDlg::closeEvent(QCloseEvent* event) {
  // A command in progress keeps the window, as it keeps every other input.
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CConverterDlg::keyPressEvent(QKeyEvent* event) {
  if (busy_) return;
  QDialog::keyPressEvent(event);
}

void CConverterDlg::OnConvert() {
  if (busy_) return;
  busy_ = true;
  converter_.OnConvert();
  adapter_.ShowPublished();
  busy_ = false;
}

void CConverterDlg::OnSetPaths() {
  if (busy_) return;
  busy_ = true;
  CSetPaths dialog;
  korvane::OnSetPaths(converter_, fs_, adapter_, dialog);
  adapter_.ShowPublished();
  busy_ = false;
}

void CConverterDlg::OnPreview() {
  if (busy_) return;
  busy_ = true;
  korvane::OnPreview(converter_, fs_);
  adapter_.ShowPublished();
  busy_ = false;
}

void CConverterDlg::OnUndo() {
  if (busy_) return;
  busy_ = true;
  korvane::OnUndo(converter_, fs_);
  adapter_.ShowPublished();
  busy_ = false;
}

void CConverterDlg::OnAbout() {
  CAboutBox about(this);
  about.exec();
}

}  // namespace korvane
