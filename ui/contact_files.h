// Which files the window opens, and how: vCard and CSV by their extension,
// any other name as a phone book file.
#pragma once

#include <QString>
#include <optional>

#include "exchange/import.h"

class QMimeData;

namespace mirvane {

// The contact format that the name's extension stands for, in any case;
// nothing for a phone book file.
std::optional<ContactFormat> contactFormatOf(const QString& path);

// The file a drag carries when it is one local file ending in .bin, .vcf
// or .csv; nothing for anything else.
std::optional<QString> droppableFile(const QMimeData& data);

}  // namespace mirvane
