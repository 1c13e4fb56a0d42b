// A contact between a file and the book: six UTF-8 texts and where in the
// file it stands, with what reading it had to say.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "book/contact.h"
#include "exchange/vcard_version.h"

namespace mirvane {

// One of each for the six fields, in their order, each also found by its
// field.
template <typename T>
struct ByField : std::array<T, kFieldCount> {
  using std::array<T, kFieldCount>::operator[];
  T& operator[](Field field) { return (*this)[static_cast<std::size_t>(field)]; }
  const T& operator[](Field field) const { return (*this)[static_cast<std::size_t>(field)]; }
};

// A contact's six texts.
using FieldTexts = ByField<std::string>;

// A number whose type names no field of its own (work, main, voice, a
// label of the user's, none at all). It takes the first empty of Mobile
// and Tel when the book is filled, and is dropped with a warning only when
// both are taken.
struct OtherNumber {
  int line = 0;
  std::string text;   // UTF-8, as the file wrote it
  std::string label;  // the type as the file named it, for messages; may be empty
};

// Where a vCard ends, by the physical line its logical line begins on: its
// END:VCARD, or where it was cut short.
struct CardEnd {
  int line = 0;      // 0 when the text ends first
  bool cut = false;  // `line` is a BEGIN:VCARD: of the card after it, or of
                     // a card that a property holds and the text ends in
};

struct Record {
  int line = 0;  // where the contact begins in its file
  FieldTexts fields;
  std::vector<OtherNumber> otherNumbers;  // in file order
  // vCard: the line each field's value was read from, 0 for none, and
  // that of the name's parts (N), which go with the whole name; where the
  // card ends, and the version whose rules its values follow.
  ByField<int> from{};
  int namePartsFrom = 0;
  CardEnd end;
  VCardVersion version = VCardVersion::V3;
};

// How the bytes of a vCard or CSV file are taken: in one encoding, or
// UTF-8 unless they are not valid UTF-8, and then as detected (see
// text_encoding.h). UTF-16 is of either byte order.
enum class TextEncoding {
  Detect,
  Utf8,
  Utf16,
  Windows1251,
  Koi8R,
  Cp866,
  Windows1252,
  Windows1250,
  Iso8859_2,
  ShiftJis,
};

// Something that does not stop the conversion: a value dropped, a text
// changed. `text` names the contact and the field; line 0 is the file's.
struct Warning {
  int line = 0;
  std::string text;
};

// Where a reader puts what it finds, in file order, each contact after
// the warnings about it; it holds no more of the file than one contact.
class ReadSink {
 public:
  virtual void take(Record record) = 0;
  virtual void warn(Warning warning) = 0;

 protected:
  ~ReadSink() = default;
};

// Input that cannot be read; line 0 when the fault is the whole file's.
class FormatError : public std::runtime_error {
 public:
  FormatError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The text with its control characters as blanks, for a message.
std::string oneLine(std::string_view text);

// A text in double quotes for a message, which stays one line whatever
// the text holds.
std::string quotedText(std::string_view text);

// "contact "Anna"", or "contact 3" for one without a name.
std::string contactLabel(const std::string& name, int ordinal);

}  // namespace mirvane
