/*
 * Carries out the check subcommand: it chooses the pair of folders, lets the folder check refuse
 * it, and has a Converter count the old ghosts.
 */
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/ConsoleSink.h"
#include "cli/ExitStatus.h"
#include "cli/FolderChoice.h"
#include "cli/JsonText.h"
#include "cli/TerminalUserInterface.h"
#include "cli/UserSettings.h"
#include "platform/NativeFileSystem.h"
#include "ui/Converter.h"

namespace korvane::cli {

// The window's census without the window: the folder check, then the count of the old ghosts.
int RunCheck(const Options& options) {
  UserSettingsStore settings;
  const FolderPair pair = ChooseFolders(settings, options);
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  TextLines text;
  NoLines none;
  // The cast gives both arms one type, since NoLines and TextLines share only their base class.
  // With --json the console lines vanish, and the census object below reports the counts instead.
  TerminalUserInterface ui(options.json ? static_cast<ConsoleSink&>(none) : text,
                           TerminalUserInterface::Confirmation::kAsk);
  if (!CheckFolders(fs, ui, pair.oldRoot, pair.newRoot)) return kFolderCheck;
  RememberIfAsked(settings, options, pair);

  Converter converter(ui, fs);
  converter.state.oldRoot = pair.oldRoot;
  converter.state.newRoot = pair.newRoot;
  converter.ReportOldGhosts();
  ui.Finish();
  if (options.json) {
    JsonObject("census")
        .Number("ral", converter.state.oldRalCount)
        .Number("sib", converter.state.oldSibCount)
        .Print();
  }
  return kSuccess;
}

}  // namespace korvane::cli
