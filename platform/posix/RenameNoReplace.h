#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace korvane {

// Gives a file or folder a new name on its volume, never replacing an existing entry (EEXIST).
// Where the file system cannot refuse a replacement by itself, a hard link does, and where it has
// no hard links either, the new name is first claimed with an exclusive create, so that two
// programs moving into one folder at once can never replace each other's files. A record named
// by ClaimRecordName, beside the claim, lives as long as the claim may.
ErrorCode RenameNoReplace(const std::string& from, const std::string& to);

// Given a record that a rename cut short left in the open folder: removes the claim it names
// when that is still an empty file or folder and the move's source is still there (the move
// never took place), then the record. Anything else the record names stays.
void RemoveClaimLeft(int folder, const char* recordName);

}  // namespace korvane
