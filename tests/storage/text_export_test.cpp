#include <gtest/gtest.h>

#include <string>

#include "storage/text_export.h"
#include "tests/book/book_builder.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"

namespace mirvane {
namespace {

class TextExportTest : public ::testing::Test {
 protected:
  std::string exported(const PhoneBook& book) {
    exportBook(book, file);
    return readBytes(file);
  }

  TempDir dir;
  std::string file = dir / "mirvane.txt";
};

TEST_F(TextExportTest, AnnaAndBoris) {
  PhoneBook book = bookOf({{"Anna", "8 900 555 0101", "555 0123", "", "123456", ""},
                           {"Boris", "", "8 495 555 0199", "", "", "8 495 555 0198"}});
  const std::string expected =
      "Total Telphone Number:2\r\n"
      "\r\n"
      "No:1\r\n"
      "Name:Anna\r\n"
      "Mobile:8 900 555 0101\r\n"
      "Telphone:555 0123\r\n"
      "E-mail:\r\n"
      "QQ:123456\r\n"
      "Fax:\r\n"
      "\r\n"
      "No:2\r\n"
      "Name:Boris\r\n"
      "Mobile:\r\n"
      "Telphone:8 495 555 0199\r\n"
      "E-mail:\r\n"
      "QQ:\r\n"
      "Fax:8 495 555 0198\r\n"
      "\r\n"
      "END!\r\n";

  std::string text = exported(book);

  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.size(), 208u);
}

TEST_F(TextExportTest, EmptyBook) {
  std::string text = exported(PhoneBook{});
  EXPECT_EQ(text, "Total Telphone Number:0\r\n\r\nEND!\r\n");
  EXPECT_EQ(text.size(), 33u);
}

TEST_F(TextExportTest, FullBookWritesEveryFieldWhole) {
  std::string text = exported(fullBook());

  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 803u);
  EXPECT_EQ(text.rfind("Total Telphone Number:100\r\n\r\nNo:1\r\nName:Contact 1\r\n", 0), 0u);
  const std::string lastRecord = "\r\nNo:100\r\nName:Contact 100\r\n"
                                 "Mobile:100" + std::string(12, 'b') + "\r\n"
                                 "Telphone:100" + std::string(28, 'c') + "\r\n"
                                 "E-mail:100" + std::string(28, 'd') + "\r\n"
                                 "QQ:100" + std::string(12, 'e') + "\r\n"
                                 "Fax:100" + std::string(12, 'f') + "\r\n"
                                 "\r\nEND!\r\n";
  ASSERT_GE(text.size(), lastRecord.size());
  EXPECT_EQ(text.substr(text.size() - lastRecord.size()), lastRecord);
}

TEST_F(TextExportTest, CyrillicNamesAreTheStoredBytes) {
  const std::string anna = "\xC0\xED\xED\xE0";         // Анна in Windows-1251
  const std::string yulia = "\xDE\xEB\xE8\xFF \xDF";  // Юлия Я, 0xFF included
  PhoneBook book = bookOf({{anna, "", "", "", "", ""}, {yulia, "", "", "", "", ""}});

  std::string text = exported(book);

  EXPECT_NE(text.find("\r\nName:" + anna + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nName:" + yulia + "\r\n"), std::string::npos);
}

TEST_F(TextExportTest, LongerEarlierReportIsReplacedWhole) {
  exportBook(fullBook(), file);
  EXPECT_EQ(exported(PhoneBook{}), "Total Telphone Number:0\r\n\r\nEND!\r\n");
}

}  // namespace
}  // namespace mirvane
