#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/JsonText.h"
#include "cli/Terminal.h"
#include "engine/RunHistory.h"
#include "platform/NativeFileSystem.h"
#include "ui/ShownName.h"

namespace korvane::cli {

// Every run that wrote a journal, oldest first: its name (for undo), when, the two folders, how
// many ghosts it moved, whether it was undone.
int RunHistory(const Options& options) {
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  std::vector<Journal> runs;
  if (const ErrorCode code = ReadHistory(fs, runs)) {
    std::fputs(("korvane-cli: cannot read the runs: " + code.Text() + "\n").c_str(), stderr);
    return kRunErrors;
  }
  // A journal that cannot be read is listed with its error, and the history is not whole.
  bool unread = false;
  for (const Journal& run : runs) {
    unread = unread || run.readError;
    const std::string ghosts = std::to_string(run.ghosts);
    // A journal whose first line cannot be read says nothing of its run but its name.
    const std::string time = run.headerRead ? RunTime(run.header.time) : "?";
    if (options.json) {
      JsonObject("run")
          .Text("name", run.id)
          .Text("time", time)
          .Text("from", run.header.oldRoot)
          .Text("to", run.header.newRoot)
          .Number("ghosts", static_cast<std::int64_t>(run.ghosts))
          .Flag("undone", run.undone)
          .Flag("damaged", run.damaged && !run.readError)
          .Flag("diskFull", run.diskFull)
          .Text("error", run.readError ? run.readError.Text() : "")
          .Print();
    } else {
      std::fputs(
          TerminalText(ShownName(run.id) + "  " + time + "  " + ShownName(run.header.oldRoot) +
                       " -> " + ShownName(run.header.newRoot) + "  " + ghosts + " ghosts" +
                       (run.undone ? "  undone" : "") +
                       (run.diskFull ? "  stopped: its disk was full" : "") +
                       (run.readError ? "  (journal could not be read: " + ShownName(run.path) +
                                            ": " + run.readError.Text() + ")"
                        : run.damaged ? "  (journal damaged: " + ShownName(run.path) + ")"
                                      : "") +
                       "\n")
              .c_str(),
          stdout);
    }
  }
  if (runs.empty() && !options.json) std::fputs("No run yet.\n", stdout);
  return unread ? kRunErrors : kSuccess;
}

}  // namespace korvane::cli
