// Contacts exported by mail services and spreadsheets, as the files in
// csv_exports/ hold them: made-up people in the exporters' own shapes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "exchange/csv.h"
#include "tests/book/case_name.h"
#include "tests/exchange/broken_input.h"
#include "tests/exchange/reading.h"

namespace mirvane {
namespace {

using Other = std::tuple<int, std::string, std::string>;  // line, number, label
using Said = std::pair<int, std::string>;                 // a warning's line and text

// One expected contact: the file line its record starts on, the six fields as read, and other
// numbers as line, number and label.
struct Contact {
  int line;
  FieldTexts fields;
  std::vector<Other> others = {};
};

struct ExportCase {
  std::string what;
  std::string file;
  std::vector<Contact> contacts;
  std::vector<Said> warnings;
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.what; }

// Reads the export in binary so its code page and line ends reach the reader unchanged; a missing
// file fails the check and yields an empty string.
std::string exported(const std::string& file) {
  std::ifstream in(std::string(CSV_EXPORTS) + "/" + file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Flattens records into Contacts so they compare with ==, other numbers as tuples.
std::vector<Contact> contactsOf(const ReadResult& read) {
  std::vector<Contact> contacts;
  for (const Record& record : read.records) {
    Contact contact{record.line, record.fields};
    for (const OtherNumber& other : record.otherNumbers)
      contact.others.emplace_back(other.line, other.text, other.label);
    contacts.push_back(contact);
  }
  return contacts;
}

std::vector<Said> warningsOf(const ReadResult& read) {
  std::vector<Said> said;
  for (const Warning& warning : read.warnings) said.emplace_back(warning.line, warning.text);
  return said;
}

// Compares the count first and stops on a mismatch, so the loop never indexes past the shorter
// list; each contact is traced by its expected line. Warnings must match whole and in order.
void expectRead(const ReadResult& read, const ExportCase& c) {
  std::vector<Contact> contacts = contactsOf(read);
  ASSERT_EQ(contacts.size(), c.contacts.size());
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    SCOPED_TRACE("contact of line " + std::to_string(c.contacts[i].line));
    EXPECT_EQ(contacts[i].line, c.contacts[i].line);
    EXPECT_EQ(contacts[i].fields, c.contacts[i].fields);
    EXPECT_EQ(contacts[i].others, c.contacts[i].others);
  }
  EXPECT_EQ(warningsOf(read), c.warnings);
}

const Said kReadAsWindows1251{0, "not UTF-8; read as Windows-1251"};

class CsvExport : public ::testing::TestWithParam<ExportCase> {};

// The parameter gives both the file to read and what reading it must yield.
TEST_P(CsvExport, ReadsAsTheUserExpects) {
  expectRead(readCsv(exported(GetParam().file)), GetParam());
}

// Where a field has several values the first is kept and the rest named as dropped; numbers with
// no field of their own stay as other numbers with the exporter's label; a contact without a name
// is named by its organization, nickname or e-mail, with a warning. Files in a system code page
// are read as Windows-1251 or, for the German one, Windows-1252, and say so first.
INSTANTIATE_TEST_SUITE_P(
    Exporters, CsvExport,
    ::testing::Values(
        ExportCase{
            "Google old",
            "google_old.csv",
            {{2,
              {"Анна Петрова", "+7 900 000-11-22", "8 495 000-00-01", "anna@example.com", "", ""},
              {{2, "8 495 000-00-02", "Work"}}},
             {4, {"Иван Сергеевич Орлов", "+7 900 000-55-66", "", "orlov@example.com", "", ""},
              {{4, "+7 900 000-33-44", "Work"}}},
             {5, {"Аварийная служба", "", "", "", "", ""}, {{5, "8 800 000-00-00", "Main"}}},
             {6, {"Ольга", "+7 900 000-77-02", "", "", "", "8 495 000-77-03"}},
             {7, {"Дача Ковалёвых", "", "", "", "", ""},
              {{7, "8 496 000-00-03", "Дача"}, {7, "8 496 000-00-04", ""}}}},
            {{2, "contact \"Анна Петрова\": Mobile: kept \"+7 900 000-11-22\", "
                 "dropped \"+7 900 000-11-23\""},
             {2, "contact \"Анна Петрова\": E_mail: kept \"anna@example.com\", "
                 "dropped \"anna.p@example.org\""},
             {4, "contact \"Иван Сергеевич Орлов\": E_mail: kept \"orlov@example.com\", "
                 "dropped \"orlov@work.example.com\""},
             {5, "contact \"Аварийная служба\": no name; named by its organization"},
             {6, "contact \"Ольга\": Mobile: kept \"+7 900 000-77-02\", "
                 "dropped \"+7 900 000-77-01\""}}},
        ExportCase{
            "Google new",
            "google_new.csv",
            {{2,
              {"Мария Соколова", "+7 916 000-11-22", "+7 495 000-22-33", "maria@example.com", "",
               "+7 495 000-44-55"}},
             {3, {"Сосед", "", "", "", "", ""}, {{3, "+7 903 000-66-77", "Other"}}},
             {4, {"noname@example.com", "", "", "noname@example.com", "", ""}}},
            {{2, "contact \"Мария Соколова\": E_mail: kept \"maria@example.com\", "
                 "dropped \"m.sokolova@example.net\""},
             {3, "contact \"Сосед\": no name; named by its nickname"},
             {4, "contact \"noname@example.com\": no name; named by its e-mail"}}},
        ExportCase{
            "Outlook in the system code page",
            "outlook.csv",
            {{2,
              {"Сергей Петрович Волков", "+7 (916) 000-50-60", "+7 (495) 000-30-40",
               "volkov@example.com", "", "+7 (495) 000-10-21"},
              {{2, "+7 (495) 000-10-20", "Business Phone"}}},
             {4, {"Елена Кузнецова", "", "", "", "", "8 495 000-70-80"},
              {{4, "8 495 000-70-83", "Other Phone"}, {4, "8 495 000-70-82", "Primary Phone"}}},
             {5, {"Такси Пример", "", "", "", "", ""},
              {{5, "8 800 000-00-01", "Company Main Phone"}}}},
            {kReadAsWindows1251,
             {2, "contact \"Сергей Петрович Волков\": E_mail: kept \"volkov@example.com\", "
                 "dropped \"s.volkov@example.org\""},
             {4, "contact \"Елена Кузнецова\": Fax: kept \"8 495 000-70-80\", "
                 "dropped \"8 495 000-70-81\""},
             {5, "contact \"Такси Пример\": no name; named by its organization"}}},
        ExportCase{
            "Outlook com",
            "outlook_com.csv",
            {{2,
              {"Dmitry Sidorov", "+7 926 000-12-34", "+7 495 000-12-35", "dima@example.com", "",
               ""}},
             {3, {"Анна Смирнова", "", "", "", "", ""}, {{3, "+7 900 000-00-99", "Pager"}}}},
            {}},
        ExportCase{
            "Thunderbird",
            "thunderbird.csv",
            {{2,
              {"Паша Морозов", "+7 921 000-44-00", "+7 812 000-22-00", "pavel@example.com", "",
               "+7 812 000-33-00"},
              {{2, "+7 812 000-11-00", "Work Phone"}}},
             {3, {"Нина Белова", "", "", "", "", ""}, {{3, "+7 812 000-55-00", "Work Phone"}}}},
            {{2, "contact \"Паша Морозов\": E_mail: kept \"pavel@example.com\", "
                 "dropped \"pavel@example.net\""}}},
        ExportCase{
            "Russian Outlook in the system code page",
            "outlook_ru.csv",
            {{2,
              {"Сергей Петрович Волков", "+7 (916) 000-50-60", "+7 (495) 000-30-40",
               "volkov@example.com", "", "+7 (495) 000-10-21"},
              {{2, "+7 (495) 000-10-20", "Рабочий телефон"}}},
             {4, {"Анна Иванова", "", "", "anna@example.ru", "", ""},
              {{4, "+7 495 000-00-01", "Рабочий телефон"}}},
             {5, {"Такси Пример", "", "", "", "", ""},
              {{5, "8 800 000-00-01", "Основной телефон организации"}}}},
            {kReadAsWindows1251,
             {5, "contact \"Такси Пример\": no name; named by its organization"}}},
        ExportCase{
            "German Outlook in its system code page",
            "outlook_de.csv",
            {{2,
              {"Jürgen Müller", "+49 170 1234567", "+49 89 7654321", "juergen.mueller@example.de",
               "", ""},
              {{2, "+49 89 123456-0", "Telefon geschäftlich"}}},
             {3, {"Françoise Weiß", "", "", "f.weiss@example.de", "", "+49 30 9876543"}}},
            {{0, "not UTF-8; read as Windows-1252"}}},
        ExportCase{
            "Ukrainian Outlook in the system code page",
            "outlook_uk.csv",
            {{2,
              {"Олена Іванівна Ґонта", "+380 67 000-11-22", "+380 44 000-33-44",
               "olena@example.com.ua", "", ""},
              {{2, "+380 44 000-55-66", "Робочий телефон"}}},
             {3, {"Ярослав Їжакевич", "", "", "yaroslav@example.com.ua", "", "+380 32 000-77-88"}}},
            {kReadAsWindows1251}},
        ExportCase{
            "Russian Thunderbird",
            "thunderbird_ru.csv",
            {{2,
              {"Паша Морозов", "+7 921 000-44-00", "+7 812 000-22-00", "pavel@example.com", "",
               "+7 812 000-33-00"},
              {{2, "+7 812 000-11-00", "Рабочий телефон"}}},
             {3, {"Нина Белова", "", "", "", "", ""}, {{3, "+7 812 000-55-00", "Рабочий телефон"}}}},
            {{2, "contact \"Паша Морозов\": E_mail: kept \"pavel@example.com\", "
                 "dropped \"pavel@example.net\""}}},
        ExportCase{
            "Russian Excel",
            "russian_excel.csv",
            {{2, {"Иванов Иван", "+7 900 000-01-01", "", "ivanov@example.com", "123456", ""}},
             {4,
              {"Петров; Пётр", "8 900 000-02-02", "8 495 000-02-03", "", "", "8 495 000-02-04"}}},
            {kReadAsWindows1251, {1, "column \"Примечание\" is no field; ignored"}}}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(CsvEncoding, ForcedWindows1251ReadsTheSameWithoutSayingSo) {
  // Only the warnings are given here; the contacts come from the detected read, so the check is
  // that forcing the code page changes nothing but the absent encoding note.
  ExportCase excel{"", "", {}, {{1, "column \"Примечание\" is no field; ignored"}}};
  excel.contacts = contactsOf(readCsv(exported("russian_excel.csv")));
  expectRead(readCsv(exported("russian_excel.csv"), TextEncoding::Windows1251), excel);
}

TEST(CsvEncoding, ForcedUtf8RefusesTheCodePageWithItsLine) {
  expectRefused(
      [](std::string_view text) { return readCsv(text, TextEncoding::Utf8); },
      {"forced", exported("outlook.csv"), 2, "not UTF-8 text"});
}

TEST(CsvHeader, NamesIgnoreCaseAndSurroundingBlanks) {
  // Header names differ in case and carry blanks around them; first and last name are joined with
  // a space into Name.
  ReadResult read = readCsv(" first NAME ,LAST name\t,MOBILE PHONE,e-mail 1 - value\r\n"
                            "Ivan,Petrov,+7 900,ivan@example.com\r\n");
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].fields,
            (FieldTexts{"Ivan Petrov", "+7 900", "", "ivan@example.com", "", ""}));
  // No warning, so every column was recognized as a field.
  EXPECT_TRUE(read.warnings.empty());
}

}  // namespace
}  // namespace mirvane
