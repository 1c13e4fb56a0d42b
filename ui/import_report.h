// What the window says about an opened vCard or CSV file: why it could not
// be read, or what of it did not arrive as written.
#pragma once

#include <QString>

#include "exchange/import.h"

namespace mirvane {

// "contacts.vcf, line 12: expected BEGIN:VCARD", one line.
QString formatErrorText(const QString& fileName, const FormatError& error);

// The contacts past the first 100 and the first few warnings, a line each;
// empty when nothing was lost or changed.
QString lossText(const QString& fileName, const Import& read);

}  // namespace mirvane
