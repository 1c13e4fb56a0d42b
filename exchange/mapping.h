// How the six fields of a contact meet vCard and CSV, written down once.
// The manual page repeats this table for users.
//
//   field   CSV column  vCard (written)        vCard (also read)
//   Name    Name        FN, and N with the     N, when a card has no FN
//                       whole name as family
//   Mobile  Mobile      TEL;TYPE=cell
//   Tel     Tel         TEL;TYPE=home
//   E_mail  E_mail      EMAIL
//   QQ      QQ          IMPP:icq:NUMBER        X-ICQ:NUMBER
//   Fax     Fax         TEL;TYPE=fax
//
// A TEL goes to the first field whose type it carries, in the order fax,
// cell, home; a TEL with none of them has no field.
#pragma once

#include <array>
#include <string_view>

#include "book/contact.h"

namespace mirvane {

struct FieldMapping {
  Field field;
  std::string_view column;    // the CSV header, and the field's name in messages
  std::string_view property;  // the vCard property that carries it
  std::string_view telType;   // for TEL: the TYPE that picks this field
};

constexpr std::array<FieldMapping, kFieldCount> kMapping = {{
    {Field::Name, "Name", "FN", ""},
    {Field::Mobile, "Mobile", "TEL", "cell"},
    {Field::Tel, "Tel", "TEL", "home"},
    {Field::E_mail, "E_mail", "EMAIL", ""},
    {Field::QQ, "QQ", "IMPP", ""},
    {Field::Fax, "Fax", "TEL", "fax"},
}};

// The order in which a TEL's types are tried.
constexpr std::array<Field, 3> kTelFields = {Field::Fax, Field::Mobile, Field::Tel};

// The messenger number as an IMPP address, and the older property that
// several address books write instead.
constexpr std::string_view kMessengerScheme = "icq:";
constexpr std::string_view kMessengerLegacyProperty = "X-ICQ";

constexpr const FieldMapping& mappingOf(Field field) {
  return kMapping[static_cast<std::size_t>(field)];
}

constexpr std::string_view columnOf(Field field) { return mappingOf(field).column; }

}  // namespace mirvane
