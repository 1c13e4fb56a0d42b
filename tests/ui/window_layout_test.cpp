// The window as the user first sees it: caption, border and size, and every
// control in its place with its text, font and colour.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "tests/support/window_fixture.h"

namespace mirvane {
namespace {

struct ControlCase {
  const char* name;
  const char* parent;
  QRect geometry;
  const char* text;
};

const ControlCase kControls[] = {
    {"Button1", "TForm1", {415, 16, 120, 25}, "Добавить"},
    {"GroupBox1", "TForm1", {5, 8, 400, 113}, "Персональные данные"},
    {"Edit1", "GroupBox1", {100, 16, 105, 21}, ""},
    {"Edit2", "GroupBox1", {100, 48, 105, 21}, ""},
    {"Edit3", "GroupBox1", {100, 80, 105, 21}, ""},
    {"Edit4", "GroupBox1", {275, 16, 105, 21}, ""},
    {"Edit5", "GroupBox1", {275, 48, 105, 21}, ""},
    {"Edit6", "GroupBox1", {275, 80, 105, 21}, ""},
    {"Button2", "TForm1", {415, 56, 120, 25}, "Удалить"},
    {"Button4", "TForm1", {415, 96, 120, 25}, "Сохранить"},
    {"Button5", "TForm1", {550, 16, 120, 25}, "Открыть"},
    {"Button6", "TForm1", {550, 56, 120, 25}, "Преобразовать"},
    {"Button7", "TForm1", {550, 96, 120, 25}, "Очистить"},
    {"StringGrid1", "TForm1", {100, 128, 478, 172}, ""},
};

QString shownText(const QWidget* widget) {
  if (auto button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  if (auto edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  return {};
}

class ControlTest : public WindowTest, public ::testing::WithParamInterface<ControlCase> {
 protected:
  QWidget* control() const { return window.findChild<QWidget*>(GetParam().name); }
};

TEST_P(ControlTest, StandsInItsParentWithItsText) {
  const ControlCase& expected = GetParam();
  QWidget* widget = control();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->parentWidget()->objectName(), expected.parent);
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(shownText(widget), QString::fromUtf8(expected.text));
  EXPECT_EQ(widget->geometry(), expected.geometry);
}

INSTANTIATE_TEST_SUITE_P(Window, ControlTest, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

struct LabelCase {
  const char* name;
  QPoint pos;
  const char* text;
  const char* edit;
};

const LabelCase kLabels[] = {
    {"Label1", {8, 24}, "Ф.И.О.:", "Edit1"},   {"Label2", {8, 56}, "Мобильный:", "Edit2"},
    {"Label3", {8, 88}, "Домашний:", "Edit3"}, {"Label4", {210, 24}, "E-mail:", "Edit4"},
    {"Label5", {210, 56}, "ICQ:", "Edit5"},    {"Label6", {210, 88}, "Факс:", "Edit6"},
};

class LabelTest : public WindowTest, public ::testing::WithParamInterface<LabelCase> {};

// A label fits its text and stands left of its edit field, which carries
// the label's text as its accessible name since the two are not linked.
TEST_P(LabelTest, NamesTheEditFieldToItsRight) {
  const LabelCase& expected = GetParam();
  auto label = window.findChild<QLabel*>(expected.name);
  auto edit = window.findChild<QLineEdit*>(expected.edit);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(edit, nullptr);
  QString text = QString::fromUtf8(expected.text);
  EXPECT_EQ(label->parentWidget()->objectName(), "GroupBox1");
  EXPECT_EQ(label->text(), text);
  EXPECT_EQ(label->pos(), expected.pos);
  EXPECT_EQ(label->buddy(), nullptr);
  EXPECT_GE(label->width(), label->sizeHint().width()) << "the text is cut";
  EXPECT_LE(label->x() + label->sizeHint().width(), edit->x()) << "the edit field covers the text";
  int middle = label->geometry().center().y();
  EXPECT_TRUE(middle >= edit->y() && middle <= edit->geometry().bottom());
  EXPECT_EQ(edit->accessibleName(), text);
}

INSTANTIATE_TEST_SUITE_P(Window, LabelTest, ::testing::ValuesIn(kLabels),
                         [](const auto& info) { return std::string(info.param.name); });

struct FontCase {
  const char* name;
  int pointSize;
};

// The grid and the window use the window font; the rest have larger type.
const FontCase kFonts[] = {
    {"TForm1", 8},  {"StringGrid1", 8}, {"Button1", 10}, {"Button7", 10},
    {"GroupBox1", 10}, {"Label3", 10},    {"Edit1", 10},   {"Edit6", 10},
};

class FontTest : public WindowTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontTest, IsMsSansSerifRegular) {
  QWidget* widget = window.objectName() == GetParam().name
                        ? &window
                        : window.findChild<QWidget*>(GetParam().name);
  ASSERT_NE(widget, nullptr);
  QFont font = widget->font();
  EXPECT_EQ(font.family(), "MS Sans Serif");
  EXPECT_EQ(font.pointSize(), GetParam().pointSize);
  EXPECT_FALSE(font.bold());
  EXPECT_FALSE(font.italic());
}

INSTANTIATE_TEST_SUITE_P(Window, FontTest, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColourCase {
  const char* name;
  QPalette::ColorRole role;
  QColor colour;
};

const QColor kAqua(0, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);

// Labels take the group box's colour; nothing sets theirs.
const ColourCase kColours[] = {
    {"Button1", QPalette::ButtonText, kAqua}, {"Button2", QPalette::ButtonText, kAqua},
    {"Button4", QPalette::ButtonText, kAqua}, {"Button5", QPalette::ButtonText, kAqua},
    {"Button6", QPalette::ButtonText, kAqua}, {"Button7", QPalette::ButtonText, kAqua},
    {"GroupBox1", QPalette::WindowText, kBlue}, {"Label1", QPalette::WindowText, kBlue},
    {"Label6", QPalette::WindowText, kBlue},  {"Edit1", QPalette::Text, kNavy},
    {"Edit2", QPalette::Text, kNavy},         {"Edit3", QPalette::Text, kNavy},
    {"Edit4", QPalette::Text, kNavy},         {"Edit5", QPalette::Text, kNavy},
    {"Edit6", QPalette::Text, kNavy},
};

class ColourTest : public WindowTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, KeepsItsColourWhetherActiveOrNot) {
  QWidget* widget = window.findChild<QWidget*>(GetParam().name);
  ASSERT_NE(widget, nullptr);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    EXPECT_EQ(widget->palette().color(group, GetParam().role), GetParam().colour)
        << "colour group " << group;
}

INSTANTIATE_TEST_SUITE_P(Window, ColourTest, ::testing::ValuesIn(kColours),
                         [](const auto& info) { return std::string(info.param.name); });

using WindowFrameTest = WindowTest;

TEST_F(WindowFrameTest, HasItsCaption) {
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Mirvane версия 2.0"));
}

TEST_F(WindowFrameTest, ClientAreaIsFixedAt680By310) {
  EXPECT_EQ(window.size(), QSize(680, 310));
  EXPECT_EQ(window.minimumSize(), QSize(680, 310));
  EXPECT_EQ(window.maximumSize(), QSize(680, 310));
}

TEST_F(WindowFrameTest, IsAProgramsWindowWithOnlyACloseButton) {
  Qt::WindowFlags flags = window.windowFlags();
  EXPECT_EQ(window.windowType(), Qt::Window) << "a tool window neither shows in the task bar "
                                                "nor ends the program when it closes";
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "without it the system adds buttons";
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
}

}  // namespace
}  // namespace mirvane
