#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Converter.h"
#include "engine/GhostSets.h"
#include "engine/RunTexts.h"
#include "folders/InstallationLayout.h"

namespace korvane {

namespace {
// The reason an exception gives, as a line of the console.
std::string ReasonOf(FileSystem& fs, const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
      dynamic_cast<const std::length_error*>(&failure) != nullptr)
    return fs.ErrorText(kOutOfMemory);
  return std::string(failure.what()) + "\r\n";
}
}  // namespace

std::int32_t Converter::ConvertPass(const GhostSet& set, const char* extension,
                                    Operation operation) {
  // Listed in full first, so a ghost moved into a folder this pass searches is not met again.
  // A failure of one ghost or one search, even one that comes as an exception (memory that could
  // not be had), is reported on its own line and the run goes on. Until the ghost folder is found,
  // the pattern is the one written with its name.
  std::string pattern = state.oldRoot + kSeparator + set.folder + kSeparator + "*" + extension;
  std::vector<FoundFile> matches;
  try {
    pattern = GhostPattern(fs_, state.oldRoot, set, extension);
    // A folder that cannot be read may still hold ghosts: the old folders must not be declared
    // safe to delete.
    if (const ErrorCode error = fs_.Find(pattern, matches)) {
      state.ReportError(pattern, "", fs_.ErrorText(error));
      return 0;
    }
  } catch (const std::exception& failure) {
    state.ReportError(pattern, "", ReasonOf(fs_, failure));
    return 0;
  }
  std::int32_t count = 0;
  for (const FoundFile& found : matches) {
    try {
      if ((this->*operation)(found, set.tag)) ++count;
    } catch (const std::exception& failure) {
      state.ReportError(found.path, "", ReasonOf(fs_, failure));
    }
  }
  return count;
}

bool Converter::StartJournal() {
  if (!writeJournals_) return true;
  std::string folder;
  ErrorCode code = fs_.StateFolder(folder);
  if (code == kSuccess)
    code = journal_.Create(fs_, folder, {std::time(nullptr), state.oldRoot, state.newRoot});
  if (code != kSuccess) {
    state.Warn("Can't write the journal of this run in " + folder + " -> " + fs_.ErrorText(code) +
               "No ghost was converted.");
    return false;
  }
  lastJournal_ = journal_.Path();
  std::string destination = DestinationFolder();
  destination.pop_back();
  journalDestination_.clear();
  if (fs_.RealPath(destination, journalDestination_) == kSuccess) journalDestination_ += kSeparator;
  return true;
}

std::string Converter::JournalPath(const std::string& to) {
  const std::string& folder = DestinationFolder();
  if (journalDestination_.empty() || !to.starts_with(folder)) return to;
  return journalDestination_ + to.substr(folder.size());
}

void Converter::OnConvert() {
  state.errorFlag = false;
  lastJournal_.clear();
  if (!state.Confirm(
          "Are you sure you want to convert ghosts ?\r\n\r\nYou should back up your old ghosts "
          "before.")) {
    lastRun_ = RunOutcome::kCancelled;
    return;
  }

  // Only the last level is made: the folder checks found system when the pair was accepted. A
  // failed search makes it as if missing, which is harmless when it exists; a folder that cannot
  // be made shows as a failed move of each ghost.
  std::string destination = state.newRoot + kSeparator + "system" + kSeparator + "ghosts";
  destinationKnown_ = false;
  std::unique_ptr<FolderLock> lock;
  try {
    destination = NewGhostFolder(fs_, state.newRoot);
    std::vector<FoundFile> existing;
    if (fs_.Find(destination, existing) != kSuccess || existing.empty())
      fs_.MakeFolder(destination);

    // One run at a time converts into a folder. A folder that cannot be locked at all (some
    // network shares) is converted unlocked: each ghost's move is safe on its own.
    if (fs_.LockFolder(destination, lock) == kLockHeld) {
      state.Warn("Another conversion into " + destination +
                 " is running.\r\nNo ghost was converted. Try again when it is over.");
      lastRun_ = RunOutcome::kLocked;
      return;
    }
    fs_.RemoveTemporaries(destination);
  } catch (const std::exception& failure) {
    // Converted as an unlocked folder is; the error keeps the old folders from being declared
    // safe to delete.
    state.ReportError(destination, "", ReasonOf(fs_, failure));
  }
  if (!StartJournal()) {
    lastRun_ = RunOutcome::kNoJournal;
    return;
  }

  // Each pass gives its total line.
  const auto grecPass = [this](const GhostSet& set) {
    return GrecTotal(set, ConvertPass(set, ".grec", &Converter::ConvertGrec));
  };
  const auto booPass = [this](const GhostSet& set) {
    return BooTotal(set, ConvertPass(set, ".boo_01", &Converter::ConvertBoo));
  };

  const std::string ralGrec = grecPass(kRalSet);
  state.Append(ralGrec);
  state.Publish();
  state.ScrollToEnd();

  state.Append(booPass(kRalSet));
  state.Publish();
  state.ScrollToEnd();
  state.Append("\r\n\r\n");

  const std::string sibGrec = grecPass(kSibSet);
  state.Append(sibGrec);
  state.Publish();
  state.ScrollToEnd();

  state.Append(booPass(kSibSet));
  state.Append("\r\n\r\nOK ... Waiting for user ...\r\n\r\n");
  state.Publish();
  state.ScrollToEnd();

  journal_ = {};
  journalDestination_.clear();
  lastRun_ = RunOutcome::kDone;
  state.Inform(Summary(ralGrec, sibGrec, state.errorFlag));
}

}  // namespace korvane
