#include "sync/card_fields.h"

#include <array>

#include "exchange/book_records.h"
#include "exchange/import.h"

namespace mirvane::sync {

std::optional<FieldTexts> cardFields(std::string_view card, std::vector<std::string>* notes) {
  try {
    Import import = importContacts(card, ContactFormat::VCard);
    if (notes)
      for (const Warning& warning : import.warnings) notes->push_back(warning.text);
    if (import.book.NextNo > 1) return recordTexts(import.book, 1);
  } catch (const FormatError&) {
  }
  return std::nullopt;
}

std::string_view fieldLabel(Field field) {
  constexpr std::array<std::string_view, kFieldCount> kLabels = {
      "name", "mobile", "home", "e-mail", "messenger", "fax"};
  return kLabels[static_cast<std::size_t>(field)];
}

}  // namespace mirvane::sync
