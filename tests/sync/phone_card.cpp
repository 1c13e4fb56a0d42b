/*
 * Builds vCard 3.0 text as phones write it, from a contact's field texts, in the Plain or IPhone
 * shape. It also tells from a card's text which shape it has and whether it holds the note. Lines
 * are gathered in order and each ends in CRLF. fieldLines turns the five phone fields into lines
 * through the kLines table.
 */
#include "tests/sync/phone_card.h"

#include <array>
#include <vector>

namespace mirvane::sync::test {
namespace {

// shapeOf and hasNote search for these exact lines.
constexpr const char* kNote = "NOTE:Met at the fair in Perm";
constexpr const char* kApple = "PRODID:-//Apple Inc.//iPhone OS 17.5//EN";

// plain is the prefix for the Plain shape and iphone for the IPhone shape; a non-empty label adds
// an X-ABLabel line.
struct FieldLines {
  Field field;
  const char* plain;
  const char* iphone;  // "" after the value: no label; else the group's label
  const char* label;
};

// The row order is the order the field lines appear in a card.
constexpr std::array<FieldLines, 5> kLines = {{
    {Field::Mobile, "TEL;TYPE=CELL:", "TEL;type=pref:", "_$!<Mobile>!$_"},
    {Field::Tel, "TEL;TYPE=HOME:", "TEL:", "_$!<Home>!$_"},
    {Field::E_mail, "EMAIL;TYPE=INTERNET:", "EMAIL;type=INTERNET;type=HOME;type=pref:", ""},
    {Field::QQ, "X-ICQ:", "IMPP;X-SERVICE-TYPE=ICQ;type=HOME;type=pref:icq:", ""},
    {Field::Fax, "TEL;TYPE=WORK,FAX:", "TEL:", "_$!<HomeFAX>!$_"},
}};

// Empty values give no line. The Plain shape writes prefix plus value, and QQ stays ungrouped in
// the IPhone shape. Other fields get item<n>. with n counting from 1; for example, mobile and
// e-mail without tel give item1 with its label line and then item2 with none.
std::vector<std::string> fieldLines(Shape shape, const FieldTexts& values) {
  std::vector<std::string> lines;
  int group = 0;
  for (const FieldLines& f : kLines) {
    const std::string& value = values[f.field];
    if (value.empty()) continue;
    if (shape == Shape::Plain) {
      lines.push_back(f.plain + value);
    } else if (f.field == Field::QQ) {
      lines.push_back(f.iphone + value);
    } else {
      std::string item = "item" + std::to_string(++group) + ".";
      lines.push_back(item + f.iphone + value);
      if (*f.label) lines.push_back(item + "X-ABLabel:" + f.label);
    }
  }
  return lines;
}

}  // namespace

// The name fills the given-name slot of N and all of FN. UID comes first in the Plain shape and
// last in the IPhone shape, which also carries the PRODID line.
std::string phoneCard(Shape shape, const std::string& uid, const FieldTexts& values, bool note) {
  const std::string& name = values[Field::Name];
  std::vector<std::string> lines = {"BEGIN:VCARD", "VERSION:3.0"};
  if (shape == Shape::Plain) lines.push_back("UID:" + uid);
  if (shape == Shape::IPhone) lines.push_back(kApple);
  lines.push_back("N:;" + name + ";;;");
  lines.push_back("FN:" + name);
  for (std::string& line : fieldLines(shape, values)) lines.push_back(std::move(line));
  if (note) lines.push_back(kNote);
  if (shape == Shape::IPhone) lines.push_back("UID:" + uid);
  lines.push_back("END:VCARD");
  std::string card;
  for (const std::string& line : lines) card += line + "\r\n";
  return card;
}

// Only the PRODID line decides, and a card without it counts as Plain.
Shape shapeOf(const std::string& card) {
  return card.find(kApple) != std::string::npos ? Shape::IPhone : Shape::Plain;
}

bool hasNote(const std::string& card) { return card.find(kNote) != std::string::npos; }

}  // namespace mirvane::sync::test
