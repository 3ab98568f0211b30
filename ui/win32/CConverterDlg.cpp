/*
 * Runs the main window as a modal dialog whose longer commands go to a worker through the
 * ConsoleAdapter. Convert, Preview and Undo pass through Begin, which saves the caption and
 * disables both buttons before starting; ShowProgress and CommandEnded then bring the count and
 * the end back into the window. The worker reaches the window's thread by two private messages,
 * one sent and waited for, one only posted. Set Paths runs on the window's own thread, and only
 * while the adapter is not busy, since it uses the same converter.
 */
#include "ui/win32/CConverterDlg.h"

#include <utility>

#include "platform/win32/WideText.h"
#include "res/resource.h"
#include "ui/PreviewUndo.h"
#include "ui/SetPaths.h"
#include "ui/win32/CAboutBox.h"
#include "ui/win32/CSetPaths.h"

namespace korvane {

namespace {
constexpr double kFramesPerSecond = 60.0;
// Sent by the worker: runs the std::function<void()> at lParam.
constexpr UINT kCallMessage = WM_APP + 1;
// Posted by the worker: ConsoleAdapter::Woken.
constexpr UINT kWakeMessage = WM_APP + 2;
}  // namespace

// Members are built in the order the header declares them: boxes_ before the adapter that may use
// it, and the adapter before the converter that is given it. Reordering the fields would break
// this.
CConverterDlg::CConverterDlg(FileSystem& fs, SettingsStore& settings, const FolderPair& roots,
                             MessageBoxes* boxes)
    : Dialog(IDD_KORVANE_DIALOG),
      fs_(fs),
      settings_(settings),
      adapter_(*this, *this, boxes != nullptr ? *boxes : boxes_),
      converter_(adapter_, fs),
      m_hIcon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))) {
  converter_.state.oldRoot = roots.oldRoot;
  converter_.state.newRoot = roots.newRoot;
  // Every run writes its journal, from which it can be undone.
  converter_.WriteJournals(true);
  converter_.Listen(adapter_);
}

BOOL CConverterDlg::OnInitDialog() {
  // The window first exists here, so until now these boxes had no owner.
  boxes_.SetOwner(Window());
  // The console holds the whole log, however long the run.
  SendMessageW(Item(IDC_CONSOLE), EM_SETLIMITTEXT, 0, 0);
  if (HMENU menu = GetSystemMenu(Window(), FALSE)) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (const auto& [command, text] :
         {std::pair{IDM_ABOUTBOX, IDS_ABOUTBOX}, std::pair{IDM_PREVIEW, IDS_PREVIEW},
          std::pair{IDM_UNDO, IDS_UNDO}}) {
      wchar_t entry[256] = {};
      // A string that cannot be loaded leaves its entry out of the menu.
      if (LoadStringW(GetModuleHandleW(nullptr), text, entry, 256) > 0)
        AppendMenuW(menu, MF_STRING, command, entry);
    }
  }
  SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  TakeFolders(converter_, settings_);
  adapter_.ShowPublished();
  return TRUE;
}

void CConverterDlg::OnCommand(int id) {
  switch (id) {
    case IDOK:  // Convert has the ID of OK: Enter converts and never closes the window.
      Begin([this] { converter_.OnConvert(); }, ConsoleAdapter::Stoppable::kConversion);
      break;
    case IDC_SETPATHS:
      if (!adapter_.Busy()) OnSetPaths();
      break;
    case IDCANCEL:  // Escape and the close box
      // The base class ends the dialog; while Closing() returns false the request stops here and
      // the window stays open.
      if (adapter_.Closing()) Dialog::OnCommand(id);
      break;
    default:
      Dialog::OnCommand(id);
  }
}

void CConverterDlg::UpdateUndoEntry() {
  // The worker holds the converter while a command runs.
  const bool idle = !adapter_.Busy();
  const HMENU menu = GetSystemMenu(Window(), FALSE);
  EnableMenuItem(menu, IDM_PREVIEW, MF_BYCOMMAND | (idle ? MF_ENABLED : MF_GRAYED));
  // CanUndo is evaluated only when idle, so the converter is not read while the worker holds it.
  EnableMenuItem(menu, IDM_UNDO,
                 MF_BYCOMMAND | (idle && CanUndo(converter_, fs_) ? MF_ENABLED : MF_GRAYED));
}

void CConverterDlg::Begin(std::function<void()> command, ConsoleAdapter::Stoppable stoppable) {
  // The system menu and Enter can ask for a command during a run; such a request is dropped.
  if (adapter_.Busy()) return;
  // Saved before Start because ShowProgress builds on it. A title of 7 characters gets a buffer of
  // 8 for the terminator, and the resize below cuts it back to the 7 copied.
  caption_.assign(static_cast<std::size_t>(GetWindowTextLengthW(Window())) + 1, L'\0');
  caption_.resize(static_cast<std::size_t>(
      GetWindowTextW(Window(), caption_.data(), static_cast<int>(caption_.size()))));
  EnableWindow(Item(IDOK), FALSE);
  EnableWindow(Item(IDC_SETPATHS), FALSE);
  adapter_.Start(std::move(command), stoppable);
}

void CConverterDlg::CommandEnded(bool close) {
  SetWindowTextW(Window(), caption_.c_str());
  // Enabled before the focus moves below, as a disabled button cannot take it.
  EnableWindow(Item(IDOK), TRUE);
  EnableWindow(Item(IDC_SETPATHS), TRUE);
  // Enter converts again.
  SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDOK)), TRUE);
  // Goes straight to the base class, past the Closing() check in this class's own OnCommand.
  if (close) Dialog::OnCommand(IDCANCEL);
}

void CConverterDlg::ShowProgress(std::size_t done, std::size_t total) {
  // Built from the saved caption, not the one on show, so successive counts replace each other
  // instead of piling up.
  SetWindowTextW(Window(), Wide(ProgressCaption(Utf8(caption_), done, total)).c_str());
}

void CConverterDlg::Call(const std::function<void()>& task) {
  // SendMessageW returns only after the window's thread has run the task, so passing the address
  // of the caller's function is sound. Posting it could leave a dangling pointer.
  SendMessageW(Window(), kCallMessage, 0, reinterpret_cast<LPARAM>(&task));
}

// Posted, so the caller does not wait for the window; the message carries no pointer that could
// outlive its target.
void CConverterDlg::Wake() { PostMessageW(Window(), kWakeMessage, 0, 0); }

void CConverterDlg::OnSetPaths() {
  CSetPaths dialog(Window());
  // The qualification is needed: the member of the same name hides the free function.
  korvane::OnSetPaths(converter_, fs_, settings_, adapter_, dialog);
  adapter_.ShowPublished();
}

bool CConverterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself: dragging by the title sends 0xF012,
      // which masks to SC_MOVE, 0xF010. The menu ids must therefore have these bits zero to match.
      switch (wParam & 0xFFF0) {
        case IDM_ABOUTBOX: {
          CAboutBox about;
          about.RunModal(Window());
          break;
        }
        case IDM_PREVIEW:
          Begin([this] { korvane::OnPreview(converter_, fs_); }, ConsoleAdapter::Stoppable::kNo);
          break;
        case IDM_UNDO:
          Begin([this] { korvane::OnUndo(converter_, fs_, adapter_); },
                ConsoleAdapter::Stoppable::kUndo);
          break;
        default:
          // Move, size, close and the other system commands keep their default handling.
          return false;
      }
      result = 0;
      return true;
    case kCallMessage:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      result = 0;
      return true;
    case kWakeMessage:
      adapter_.Woken();
      result = 0;
      return true;
    case WM_INITMENUPOPUP:
      // Another run may have been made or undone since the menu was last opened.
      if (HIWORD(lParam) == 0) return false;
      // A nonzero high word marks the window menu, the one that holds these entries.
      UpdateUndoEntry();
      result = 0;
      return true;
    case WM_PAINT:
      // An open window is painted by the system's dialog handling; BeginPaint here would validate
      // the region and take that painting away.
      if (!IsIconic(Window())) return false;
      OnPaint();
      result = 0;
      return true;
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<INT_PTR>(m_hIcon);
      return true;
    default:
      return false;
  }
}

// The minimised window shows its icon, centred.
void CConverterDlg::OnPaint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(Window(), &paint);
  SendMessageW(Window(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(Window(), &client);
  // The added 1 rounds an odd remainder up: a client 41 wide with an icon of 32 gives (41 - 32 +
  // 1) / 2 = 5.
  const int x = (client.right - client.left - iconWidth + 1) / 2;
  const int y = (client.bottom - client.top - iconHeight + 1) / 2;
  DrawIcon(dc, x, y, m_hIcon);
  EndPaint(Window(), &paint);
}

void CConverterDlg::ShowConsole(std::string_view log) {
  const std::string_view tail = feed_.Take(log);
  if (tail.empty()) return;
  const HWND console = Item(IDC_CONSOLE);
  // Appending moves the view to the end; a line that is only published keeps it where it was.
  const LRESULT firstLine = SendMessageW(console, EM_GETFIRSTVISIBLELINE, 0, 0);
  const LRESULT length = GetWindowTextLengthW(console);
  // An empty selection at the end makes EM_REPLACESEL append instead of overwriting what the user
  // has selected.
  SendMessageW(console, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageW(console, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(tail).c_str()));
  const LRESULT nowFirst = SendMessageW(console, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (nowFirst != firstLine) SendMessageW(console, EM_LINESCROLL, 0, firstLine - nowFirst);
}

void CConverterDlg::ScrollConsoleToEnd() {
  // The edit control stops at its last line, so an oversized step does not run past the text.
  SendMessageW(Item(IDC_CONSOLE), EM_LINESCROLL, 0, 0xFFFF);
}

double CConverterDlg::FramesPerSecond() const { return kFramesPerSecond; }

}  // namespace korvane
