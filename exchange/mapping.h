// How the six fields of a contact meet vCard and CSV, written down once.
// The manual page repeats this table for users.
//
//   field   CSV column  vCard 3.0, 4.0 (written)  vCard 2.1 (written)  vCard (also read)
//   Name    Name        FN, and N with the whole name as family         N (given name
//                                                                       first), when FN
//                                                                       is missing or blank
//   Mobile  Mobile      TEL;TYPE=cell             TEL;CELL
//   Tel     Tel         TEL;TYPE=home             TEL;HOME
//   E_mail  E_mail      EMAIL                     EMAIL
//   QQ      QQ          IMPP:icq:NUMBER           X-ICQ:NUMBER         X-ICQ, X-QQ, IMPP
//                                                                      with X-SERVICE-TYPE=ICQ
//   Fax     Fax         TEL;TYPE=fax              TEL;FAX
//
// A CSV header may also name the fields as the window does: Ф.И.О.,
// Мобильный, Домашний, E-mail, ICQ, Факс.
//
// 2.1 writes a value that is not plain ASCII as CHARSET=UTF-8 and
// quoted-printable, and escapes only N's backslashes and semicolons: its
// other values stand as they are, as phones read them.
//
// A TEL goes to the first field whose type it carries, in the order fax,
// cell, home ("voice" beside them changes nothing, and "pref" is a
// preference, not a type). A TEL with none of them (work, main, voice,
// other, a label of the user's, no type) is another number: it takes the
// first empty of Mobile and Tel, else it is dropped with a warning. An
// Apple label of its group ("_$!<Mobile>!$_") counts as its type.
//
// A card without a name is named by its ORG, NICKNAME, first e-mail or
// first number, in that order.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "book/contact.h"

namespace mirvane {

struct FieldMapping {
  Field field;
  std::string_view column;    // the CSV header, and the field's name in messages
  std::string_view label;     // the window's name for it, read as a CSV header too
  std::string_view property;  // the vCard property that carries it
  std::string_view telType;   // for TEL: the TYPE that picks this field
};

constexpr std::array<FieldMapping, kFieldCount> kMapping = {{
    {Field::Name, "Name", "Ф.И.О.", "FN", ""},
    {Field::Mobile, "Mobile", "Мобильный", "TEL", "cell"},
    {Field::Tel, "Tel", "Домашний", "TEL", "home"},
    {Field::E_mail, "E_mail", "E-mail", "EMAIL", ""},
    {Field::QQ, "QQ", "ICQ", "IMPP", ""},
    {Field::Fax, "Fax", "Факс", "TEL", "fax"},
}};

// A number given as a URI, "tel:+7...", is the number without the scheme.
constexpr std::string_view kTelScheme = "tel:";

// The order in which a TEL's types are tried.
constexpr std::array<Field, 3> kTelFields = {Field::Fax, Field::Mobile, Field::Tel};

constexpr bool isNumber(Field field) {
  return std::find(kTelFields.begin(), kTelFields.end(), field) != kTelFields.end();
}

// The messenger number as an IMPP address, and the older property that
// several address books write instead.
constexpr std::string_view kMessengerScheme = "icq:";
constexpr std::string_view kMessengerLegacyProperty = "X-ICQ";
constexpr std::string_view kQqProperty = "X-QQ";  // the messenger the field is named for

// Apple's IMPP names its messenger apart from the address, whatever the
// address's scheme: "IMPP;X-SERVICE-TYPE=ICQ:aim:123456789".
constexpr std::string_view kMessengerServiceParameter = "X-SERVICE-TYPE";
constexpr std::string_view kMessengerService = "icq";

// What else a card may hold that the book takes: the name's parts, and
// what stands in for a missing name.
constexpr std::string_view kNamePartsProperty = "N";
constexpr std::string_view kOrganizationProperty = "ORG";
constexpr std::string_view kNicknameProperty = "NICKNAME";
constexpr std::string_view kAppleLabelProperty = "X-ABLABEL";
constexpr std::string_view kUidProperty = "UID";
constexpr std::string_view kAgentProperty = "AGENT";  // holds another card

// What makes a card a group of contacts rather than a contact.
constexpr std::array<std::string_view, 2> kKindProperties = {"KIND", "X-ADDRESSBOOKSERVER-KIND"};
constexpr std::string_view kGroupKind = "group";

constexpr const FieldMapping& mappingOf(Field field) {
  return kMapping[static_cast<std::size_t>(field)];
}

constexpr std::string_view columnOf(Field field) { return mappingOf(field).column; }

}  // namespace mirvane
