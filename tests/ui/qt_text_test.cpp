// Text crosses between the window and the table as Windows-1251 bytes:
// every byte value comes back as it went, Cyrillic keeps its letters, a
// letter the code page cannot hold becomes its base letter, and what has
// none becomes '?'.
#include <QTest>
#include <string>

#include "tests/ui/grid_fixture.h"
#include "ui/qt_text.h"

namespace mirvane {
namespace {

// All 256 byte values spread over the fields of a few records. A field
// starts and ends with '|' so that trimming leaves its control bytes alone.
std::vector<std::array<std::string, kFieldCount>> everyByteInRecords() {
  std::vector<std::array<std::string, kFieldCount>> records;
  int next = 0;
  while (next < 256) {
    std::array<std::string, kFieldCount> record;
    for (Field field : kFields) {
      std::string text = "|";
      for (std::size_t i = 2; i < capacity(field) && next < 256; ++i)
        text.push_back(static_cast<char>(next++));
      record[static_cast<std::size_t>(field)] = text + "|";
    }
    records.push_back(record);
  }
  return records;
}

using CodePageTest = GridTest;

TEST_F(CodePageTest, EveryByteSurvivesTableGridEditTable) {
  const auto records = everyByteInRecords();
  for (const auto& record : records) {
    for (int n = 1; n <= 6; ++n) edit(n)->setText(fromCodePage(record[n - 1]));
    click(1);
  }
  ASSERT_EQ(window.book().NextNo, static_cast<int>(records.size()) + 1);
  for (int slot = 1; slot <= static_cast<int>(records.size()); ++slot) {
    const auto& record = records[slot - 1];
    clickCell(1, slot);
    for (Field field : kFields) {
      auto n = static_cast<std::size_t>(field);
      EXPECT_EQ(toCodePage(edit(static_cast<int>(n) + 1)->text()), record[n])
          << "slot " << slot << " field " << n;
    }
    dialogs.answers.push_back(true);
    click(1);  // stores the loaded row over itself
    for (Field field : kFields)
      EXPECT_EQ(fieldText(window.book(), slot, field), record[static_cast<std::size_t>(field)])
          << "slot " << slot << " field " << static_cast<int>(field);
  }
  EXPECT_TRUE(dialogs.answers.empty()) << "each row was found again by its name";
}

// 0x98 is the one byte Windows-1251 leaves undefined; it stands for the
// control character of the same number, both ways.
TEST_F(CodePageTest, UndefinedByteIsTheControlCharacterOfItsNumber) {
  const QString name = QString("a") + QChar(0x98) + "b";
  edit(1)->setText(name);
  click(1);
  EXPECT_EQ(fieldText(window.book(), 1, Field::Name), "a\x98" "b");
  EXPECT_EQ(grid()->cell(1, 1), name);
}

struct TextCase {
  const char* name;
  const char* typed;  // UTF-8
  const char* bytes;  // as the table holds it
};

const TextCase kTexts[] = {
    {"Cyrillic", "Иван Ёлкин", "\xC8\xE2\xE0\xED \xA8\xEB\xEA\xE8\xED"},
    {"LowerCyrillic", "ёжик я", "\xB8\xE6\xE8\xEA \xFF"},
    {"Ukrainian", "Їжак Ґава", "\xAF\xE6\xE0\xEA \xA5\xE0\xE2\xE0"},
    {"NumeroSign", "№7", "\xB9" "7"},
    {"Euro", "5€", "5\x88"},
    {"Latin1Accent", "José", "Jose"},
    {"GermanLetters", "Jürgen Weiß", "Jurgen Weiss"},
    {"PolishStroke", "Łukasz", "Lukasz"},
    {"DecomposedAccent", "Zoe\u0308 Е\u0308", "Zoe \xA8"},
    {"Chinese", "王芳", "??"},
    {"ReplacementCharacter", "x\uFFFD", "x?"},
    {"OutsideTheBasicPlane", "A😀B", "A?B"},
};

class TypedTextTest : public GridTest, public ::testing::WithParamInterface<TextCase> {
 protected:
  // Sends each character as a key press that carries it, as a keyboard
  // layout of that language would.
  void typeText(QLineEdit* field, const QString& text) {
    field->setFocus();
    for (qsizetype i = 0; i < text.size(); ++i) {
      qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, length), {});
      i += length - 1;
    }
  }
};

TEST_P(TypedTextTest, IsStoredInTheCodePageAndShownBack) {
  const QString typed = QString::fromUtf8(GetParam().typed);
  typeText(edit(1), typed);
  ASSERT_EQ(edit(1)->text(), typed);
  click(1);
  EXPECT_EQ(fieldText(window.book(), 1, Field::Name), GetParam().bytes);
  EXPECT_EQ(grid()->cell(1, 1), fromCodePage(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(CodePage, TypedTextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
