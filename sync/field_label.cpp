/*
 * Gives each field's label by using the field's enum value as an index into a fixed table, one
 * label per field.
 */
#include "sync/field_label.h"

#include <array>

namespace mirvane::sync {

std::string_view fieldLabel(Field field) {
  constexpr std::array<std::string_view, kFieldCount> kLabels = {
      "name", "mobile", "home", "e-mail", "messenger", "fax"};
  return kLabels[static_cast<std::size_t>(field)];
}

}  // namespace mirvane::sync
