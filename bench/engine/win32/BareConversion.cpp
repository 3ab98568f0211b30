#include "bench/engine/BareConversion.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/WideText.h"

namespace korvane::bench {

namespace {
struct Destination {
  std::wstring path;  // ends with '\'
};

std::vector<std::wstring> List(const std::wstring& folder, std::wstring_view extension) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name.size() > extension.size() && name.ends_with(extension)) names.emplace_back(name);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

// The text with the tag after its first word: the least the engine's edit of a .grec can cost.
// read, when asked: the file's, through the handle it was read from.
bool ReadTagged(const std::wstring& path, std::string_view tag, std::string& bytes,
                BY_HANDLE_FILE_INFORMATION* read) {
  char buffer[4096];
  const HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  DWORD length = 0;
  const bool known = read == nullptr || GetFileInformationByHandle(in, read);
  const bool done = ReadFile(in, buffer, sizeof buffer, &length, nullptr);
  CloseHandle(in);
  if (!done || !known) return false;
  bytes.assign(buffer, length);
  bytes.insert(std::min(bytes.find(' '), bytes.size()), tag);
  return true;
}

// Writes the bytes to a new file, flushed when durable.
bool WriteNew(const std::wstring& path, const std::string& bytes, bool durable) {
  const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && (!durable || FlushFileBuffers(out));
  CloseHandle(out);
  return ok;
}

// Whether the name holds a file, not a folder or a link, and, when read is given, still the file
// that was read, unchanged since.
bool LooksAsRead(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION* read) {
  WIN32_FILE_ATTRIBUTE_DATA now;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &now) ||
      (now.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  return read == nullptr ||
         (now.nFileSizeLow == read->nFileSizeLow && now.nFileSizeHigh == read->nFileSizeHigh &&
          CompareFileTime(&now.ftLastWriteTime, &read->ftLastWriteTime) == 0);
}

// The new file has its bytes on the disk under a temporary name, gets its name without replacing
// one, and only then the old file goes (when looking, only while it is still as it was read).
bool MoveGrecDurably(const std::wstring& from, const std::wstring& to, const Destination& into,
                     std::string_view tag, Looking looking) {
  std::string bytes;
  BY_HANDLE_FILE_INFORMATION read;
  if (!ReadTagged(from, tag, bytes, &read)) return false;
  const std::wstring temporary = into.path + L".korvane-bench.tmp";
  if (!WriteNew(temporary, bytes, true)) return false;
  if (!MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return (looking == Looking::kNever || LooksAsRead(from, &read)) && DeleteFileW(from.c_str());
}

bool MoveGrecInPlace(const std::wstring& from, const std::wstring& to,
                     const std::wstring& temporary, std::string_view tag) {
  std::string bytes;
  if (!MoveFileExW(from.c_str(), to.c_str(), 0) || !ReadTagged(to, tag, bytes, nullptr))
    return false;
  return WriteNew(temporary, bytes, false) &&
         MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// One ghost's step into the destination under its tagged name.
bool MoveGhost(const std::wstring& folder, const std::wstring& name, std::wstring_view extension,
               const Destination& into, std::string_view tag, bool durable, Looking looking) {
  const std::wstring from = folder + name;
  const std::wstring to = into.path + name.substr(0, name.size() - extension.size()) + Wide(tag) +
                          std::wstring(extension);
  if (extension == L".boo_01")
    return (!durable || looking == Looking::kNever || LooksAsRead(from, nullptr)) &&
           MoveFileExW(from.c_str(), to.c_str(), durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (durable) return MoveGrecDurably(from, to, into, tag, looking);
  return MoveGrecInPlace(from, to, into.path + L"." + name + L".tmp", tag);
}

}  // namespace

int BareConversion(const GhostTree& tree, Flushing flushing, Looking looking) {
  struct Set {
    const char* folder;
    const char* tag;
  };
  static constexpr Set kSets[] = {{"\\ghosts\\", "_tv_ral"}, {"\\ghosts_sib\\", "_tv_sib"}};
  const bool durable = flushing == Flushing::kDurable;
  const Destination into{Wide(tree.newRoot + "\\system\\ghosts\\")};
  CreateDirectoryW(into.path.c_str(), nullptr);
  // The run's lock: a file no other handle may share, gone when the handle closes.
  const HANDLE lock = durable
                          ? CreateFileW((into.path + L".korvane.lock").c_str(),
                                        GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr)
                          : INVALID_HANDLE_VALUE;
  int moved = 0;
  for (const Set& set : kSets) {
    const std::wstring folder = Wide(tree.oldRoot + set.folder);
    for (const std::wstring_view extension : {L".grec", L".boo_01"}) {
      for (const std::wstring& name : List(folder, extension))
        if (MoveGhost(folder, name, extension, into, set.tag, durable, looking)) ++moved;
    }
  }
  if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
  return moved;
}

}  // namespace korvane::bench
