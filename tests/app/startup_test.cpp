// Start-up: the application takes its title from this very executable,
// and the window comes up centred on the screen, never off its top-left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "app/startup.h"

namespace mirvane {
namespace {

TEST(StartupTest, TitlesTheApplicationAfterItsExecutable) {
  setUpApplication(*qApp);
  EXPECT_EQ(QApplication::applicationName(), "app_startup_test");
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// Message boxes and any control that sets no font of its own.
TEST(StartupTest, MakesTheWindowFontTheDefault) {
  setUpApplication(*qApp);
  QFont font = QApplication::font();
  EXPECT_EQ(font.family(), "MS Sans Serif");
  EXPECT_EQ(font.pointSize(), 8);
}

struct CentreCase {
  const char* name;
  QSize size;
};

const CentreCase kSizes[] = {
    {"MainWindow", {680, 310}},
    {"WiderThanTheScreen", {4000, 200}},
    {"TallerThanTheScreen", {200, 4000}},
};

class CentreTest : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CentreTest, ShowsTheWindowCentredButNotAboveOrLeftOfTheScreen) {
  QWidget window;
  window.setFixedSize(GetParam().size);
  showCentred(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QRect screen = window.screen()->availableGeometry();
  QPoint centred = screen.topLeft() + QPoint((screen.width() - window.width()) / 2,
                                             (screen.height() - window.height()) / 2);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), QPoint(std::max(centred.x(), 0), std::max(centred.y(), 0)));
  EXPECT_GE(window.x(), 0);
  EXPECT_GE(window.y(), 0);
}

INSTANTIATE_TEST_SUITE_P(App, CentreTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
