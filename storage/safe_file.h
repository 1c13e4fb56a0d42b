// Replaces a file's whole content so that a failure at any point, a crash
// or a power cut included, leaves either the old file or the new one.
#pragma once

#include <string>
#include <string_view>

#include "storage/env.h"
#include "storage/file_stamp.h"

namespace mirvane {

// Writes `content` to a new file beside the one `path` names, flushes it to
// disk and renames it over the old one. A symbolic link is followed and its
// final target replaced, so the link stays. A replaced file keeps its mode,
// and its owner and group where the process may set them.
//
// Refused with "File access denied", leaving everything as it was: an
// existing file that may not be written, one that is not a regular file,
// one with several hard links, which a rename would split, leaving the
// other names with the old content, and a link that the kernel itself would
// not follow: another user's, in a sticky, world-writable folder.
//
// Throws IoError. Until the rename every failure leaves the old file as it
// was and removes the new one; once the rename has taken effect the new
// file is in place, and a failure to flush the folder is still reported, as
// the new name may not survive a power cut. A crash leaves the old file or
// the new one, and may leave the new one under its temporary name.
//
// Gives the stamp of the new file as it stands in place.
FileStamp replaceFile(const std::string& path, std::string_view content, Env& env = Env::posix());

}  // namespace mirvane
