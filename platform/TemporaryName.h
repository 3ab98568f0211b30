#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The name of a file that a move writes before it appears under its target name: ".korvane-",
// twelve random letters or digits, ".tmp". Only such files are removed after a move cut short.
std::string TemporaryName();
// Whether a name is one that TemporaryName gives.
bool IsTemporaryName(std::string_view name);

// The name of the record that a move keeps beside a claim on its new name while the claim may be
// there: ".korvane-", twelve random letters or digits, ".claim".
std::string ClaimRecordName();
// Whether a name is one that ClaimRecordName gives.
bool IsClaimRecordName(std::string_view name);

// How many fresh names a move tries before it gives up: a clash means another file took the name.
inline constexpr int kTemporaryNameAttempts = 100;

}  // namespace korvane
