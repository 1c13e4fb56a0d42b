// The application's title comes from its executable's file name.
#include <gtest/gtest.h>

#include "app/title.h"

namespace mirvane {
namespace {

struct TitleCase {
  const char* path;
  const char* title;
};

// The first character keeps its case; the rest turn lower.
const TitleCase kTitles[] = {
    {"ABC.DEF.EXE", "Abc"},
    {"/usr/local/bin/MIRVANE", "Mirvane"},
    {"/home/anna/phone.book/Mirvane.exe", "Mirvane"},
    {"mirvane", "mirvane"},
    {"/opt/mirvane/mirvane", "mirvane"},
    {"PhoneBook", "Phonebook"},
    {"./ТЕЛЕФОН.EXE", "Телефон"},
    {"C:\\Program Files\\Mirvane\\MIRVANE.EXE", "Mirvane"},
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, IsTheFileNameCutBeforeItsFirstFullStop) {
  EXPECT_EQ(applicationTitle(QString::fromUtf8(GetParam().path)).toStdString(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(App, TitleTest, ::testing::ValuesIn(kTitles));

}  // namespace
}  // namespace mirvane
