#pragma once

#include <cstddef>
#include <string>

#include "engine/Undo.h"
#include "platform/FileSystem.h"

namespace korvane {

// What became of a ghost, in a few words: "restored", "old name taken"...
const char* OutcomeName(UndoneGhost::Outcome outcome);

// Why the system refused, without its line end; empty when it did not.
std::string UndoReason(const UndoneGhost& ghost);

// The line an undo gives of a ghost, without its line end: restored (or would be), already back,
// or left alone and why.
std::string UndoLine(const UndoneGhost& ghost, bool dryRun);

// Why an undo of the run (journal) changed nothing, without its line end; empty when it went
// ahead.
// Why an undo of a run whose journal cannot be read changes nothing.
std::string UnreadableJournal(const Journal& journal, ErrorCode error);
std::string UndoRefusal(const UndoResult& result, const Journal& journal);

// Why the run's ghosts are not put back into other installations, without its line end: its
// installation `there` is still where the run found it (RootStillThere).
std::string RelocationRefusal(const std::string& there, const Journal& journal);

// What a damaged journal cannot account for, without its line end.
std::string UndoDamage(const Journal& journal);

}  // namespace korvane
