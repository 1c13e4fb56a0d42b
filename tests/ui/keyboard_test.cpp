// The window from the keyboard: where Tab takes the focus, how much each
// edit field lets the user type, and which keys click a button.
#include <QApplication>
#include <QTest>

#include "tests/support/window_fixture.h"

namespace mirvane {
namespace {

const char* const kTabCycle[] = {"Button1", "Edit1",   "Edit2",   "Edit3",   "Edit4",
                                 "Edit5",   "Edit6",   "Button2", "Button4", "Button5",
                                 "Button6", "Button7", "StringGrid1"};
constexpr int kTabStops = std::size(kTabCycle);

class KeyboardTest : public WindowTest {
 protected:
  KeyboardTest() {
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  static QString focused() {
    QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName() : QStringLiteral("(none)");
  }

  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = QApplication::focusWidget();
    ASSERT_NE(widget, nullptr);
    QTest::keyClick(widget, key, modifiers);
  }
};

TEST_F(KeyboardTest, FocusStartsOnTheAddButton) { EXPECT_EQ(focused(), "Button1"); }

TEST_F(KeyboardTest, TabVisitsEveryControlInOrderAndWrapsAround) {
  button(1)->setFocus();
  for (int step = 1; step <= kTabStops; ++step) {
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), kTabCycle[step % kTabStops]) << "after " << step << " Tabs";
  }
}

TEST_F(KeyboardTest, ShiftTabGoesBackwards) {
  button(1)->setFocus();
  for (int step = 1; step <= kTabStops; ++step) {
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), kTabCycle[(kTabStops - step) % kTabStops])
        << "after " << step << " Shift+Tabs";
  }
}

TEST_F(KeyboardTest, EnterInAnEditFieldClicksNoButton) {
  type(1, "Anna");
  press(Qt::Key_Return);
  press(Qt::Key_Enter);
  EXPECT_EQ(window.book().NextNo, 1);
  EXPECT_TRUE(dialogs.shown.empty());
  for (int n : {1, 2, 4, 5, 6, 7}) EXPECT_FALSE(button(n)->isDefault()) << "Button" << n;
}

TEST_F(KeyboardTest, EscapeLeavesTheWindowOpen) {
  type(1, "Anna");
  press(Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(edit(1)->text(), "Anna");
}

class ButtonKeyTest : public KeyboardTest, public ::testing::WithParamInterface<Qt::Key> {};

// The clear button shows its click on the add button's caption.
TEST_P(ButtonKeyTest, ClicksTheFocusedButton) {
  type(3, "555 0123");
  button(7)->setFocus();
  press(GetParam());
  EXPECT_EQ(button(1)->text(), "Add");
  EXPECT_EQ(edit(3)->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Keyboard, ButtonKeyTest,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space));

struct LimitCase {
  int edit;
  int maxLength;
};

// Each field takes one character more than its record field holds.
const LimitCase kLimits[] = {{1, 16}, {2, 16}, {3, 32}, {4, 32}, {5, 16}, {6, 16}};

class TypingLimitTest : public WindowTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TypingLimitTest, RefusesTheCharacterAfterTheLimit) {
  const QString typed = "abcdefghijklmnopqrstuvwxyz0123456789";
  type(GetParam().edit, typed.left(GetParam().maxLength + 1));
  EXPECT_EQ(edit(GetParam().edit)->text(), typed.left(GetParam().maxLength));
}

INSTANTIATE_TEST_SUITE_P(Keyboard, TypingLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return "Edit" + std::to_string(info.param.edit); });

}  // namespace
}  // namespace mirvane
