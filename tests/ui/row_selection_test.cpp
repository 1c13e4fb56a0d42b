// Selecting a grid row loads it into the edit fields and notes its number.
// Only a plain left click on a data cell, a keyboard move and the wheel of
// a focused grid select; everything else leaves the current cell alone.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QWheelEvent>

#include "tests/ui/grid_fixture.h"

namespace mirvane {
namespace {

const RowTexts kSeventh = {"Grigory", "8 900 555 0107", "555 0177", "g@example.org", "7007", "0170"};

using RowSelectionTest = GridTest;

TEST_F(RowSelectionTest, ClickLoadsTheWholeRowWhateverItsColumn) {
  for (int n = 1; n <= 6; ++n) addContact({QStringLiteral("Name%1").arg(n)});
  addContact(kSeventh);
  for (int n = 1; n <= 6; ++n) type(n, "typed");
  clickCell(4, 7);
  EXPECT_EQ(editTexts(), std::vector<QString>(kSeventh.begin(), kSeventh.end()));
  EXPECT_EQ(window.book().SelectedNo, 7);
  EXPECT_EQ(selected, std::vector<QPoint>{QPoint(4, 7)});
  EXPECT_EQ(current(), QPoint(4, 7));
}

TEST_F(RowSelectionTest, ClickOnTheCurrentCellReloadsOverTypedText) {
  addContact(kSeventh);
  clickCell(2, 1);
  type(2, "8 999");
  type(6, "");
  clickCell(2, 1);
  EXPECT_EQ(editTexts(), std::vector<QString>(kSeventh.begin(), kSeventh.end()));
  EXPECT_EQ(selected, (std::vector<QPoint>{{2, 1}, {2, 1}}));
}

TEST_F(RowSelectionTest, RowOfAnEmptySlotEmptiesTheFields) {
  addContact(kSeventh);
  clickCell(5, 9);
  EXPECT_EQ(editTexts(), std::vector<QString>(6));
  EXPECT_EQ(window.book().SelectedNo, 9);
}

TEST_F(RowSelectionTest, FieldAtFullCapacityGoesWholeIntoItsEditField) {
  const QString email = "grigory.petrov@mail.example.org";  // 31 characters
  addContact({"Grigory", "", "", email});
  clickCell(1, 1);
  EXPECT_EQ(edit(4)->text(), email);
}

// Before the first refresh the "No." cells are empty; selecting still
// takes the row's own number and reports nothing.
TEST_F(RowSelectionTest, ClickBeforeAnyRefreshSelectsQuietly) {
  for (int n = 1; n <= 6; ++n) type(n, "typed");
  clickCell(3, 5);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(editTexts(), std::vector<QString>(6));
  EXPECT_EQ(window.book().SelectedNo, 5);
  EXPECT_EQ(current(), QPoint(3, 5));
}

TEST_F(RowSelectionTest, DownKeyBeforeAnyRefreshSelectsQuietly) {
  type(1, "typed");
  grid()->setFocus();
  QTest::keyClick(grid(), Qt::Key_Down);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(edit(1)->text(), "");
  EXPECT_EQ(window.book().SelectedNo, 2);
  EXPECT_EQ(current(), QPoint(1, 2));
}

// A drag selects where it starts; crossing other cells only marks a block.
TEST_F(RowSelectionTest, DragSelectsOnlyWhereItStarts) {
  addContact(kSeventh);
  QWidget* cells = grid()->viewport();
  QTest::mousePress(cells, Qt::LeftButton, {}, cellRect(2, 3).center());
  QTest::mouseMove(cells, cellRect(3, 4).center());
  QTest::mouseMove(cells, cellRect(4, 6).center());
  QTest::mouseRelease(cells, Qt::LeftButton, {}, cellRect(4, 6).center());
  EXPECT_EQ(selected, std::vector<QPoint>{QPoint(2, 3)});
  EXPECT_EQ(current(), QPoint(2, 3));
  EXPECT_EQ(grid()->selectionModel()->selectedIndexes().size(), 3 * 4) << "the marked block";
}

// Only the first click of a double-click selects.
TEST_F(RowSelectionTest, DoubleClickSelectsOnce) {
  addContact(kSeventh);
  doubleClickCell(4, 6);
  EXPECT_EQ(selected, std::vector<QPoint>{QPoint(4, 6)});
  EXPECT_EQ(current(), QPoint(4, 6));
}

// A book with a record, and the user's current cell where a case starts.
class MoveTest : public GridTest {
 protected:
  void startAt(QPoint cell) {
    addContact(kSeventh);
    clickCell(cell.x(), cell.y());
    selected.clear();
  }
};

struct KeyCase {
  const char* name;
  QPoint start;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  QPoint end;  // equal to start when the key cannot move
};

const KeyCase kKeys[] = {
    {"Down", {1, 1}, Qt::Key_Down, {}, {1, 2}},
    {"Up", {2, 5}, Qt::Key_Up, {}, {2, 4}},
    {"Right", {1, 4}, Qt::Key_Right, {}, {2, 4}},
    {"Left", {3, 4}, Qt::Key_Left, {}, {2, 4}},
    {"ShiftDown", {1, 1}, Qt::Key_Down, Qt::ShiftModifier, {1, 2}},
    {"PageDown", {2, 1}, Qt::Key_PageDown, {}, {2, 7}},
    {"PageUp", {2, 20}, Qt::Key_PageUp, {}, {2, 14}},
    {"End", {2, 3}, Qt::Key_End, {}, {6, 3}},
    {"Home", {4, 3}, Qt::Key_Home, {}, {1, 3}},
    {"CtrlEnd", {2, 3}, Qt::Key_End, Qt::ControlModifier, {6, 100}},
    {"CtrlHome", {4, 50}, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
    {"UpIntoHeader", {3, 1}, Qt::Key_Up, {}, {3, 1}},
    {"LeftIntoNumbers", {1, 4}, Qt::Key_Left, {}, {1, 4}},
    {"RightAtLastColumn", {6, 4}, Qt::Key_Right, {}, {6, 4}},
    {"DownAtLastRow", {2, 100}, Qt::Key_Down, {}, {2, 100}},
    {"PageUpAtFirstRow", {2, 1}, Qt::Key_PageUp, {}, {2, 1}},
    {"PageDownAtLastRow", {2, 100}, Qt::Key_PageDown, {}, {2, 100}},
    {"EndAtLastColumn", {6, 3}, Qt::Key_End, {}, {6, 3}},
    {"HomeAtFirstColumn", {1, 3}, Qt::Key_Home, {}, {1, 3}},
    {"Letter", {2, 3}, Qt::Key_G, {}, {2, 3}},
};

class KeyMoveTest : public MoveTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMoveTest, SelectsOnlyWhenTheCurrentCellMoves) {
  const KeyCase& c = GetParam();
  startAt(c.start);
  QTest::keyClick(grid(), c.key, c.modifiers);
  EXPECT_EQ(current(), c.end);
  if (c.end == c.start) {
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(window.book().SelectedNo, c.start.y());
  } else {
    EXPECT_EQ(selected, std::vector<QPoint>{c.end});
    EXPECT_EQ(window.book().SelectedNo, c.end.y());
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, KeyMoveTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

struct WheelCase {
  const char* name;
  QPoint start;
  std::vector<int> deltas;  // one wheel event each; 120 is one step up
  std::vector<QPoint> selects;
};

const WheelCase kWheels[] = {
    {"StepDown", {2, 1}, {-120}, {{2, 2}}},
    {"StepUp", {2, 5}, {120}, {{2, 4}}},
    {"ThreeStepsAtOnce", {3, 1}, {-360}, {{3, 2}, {3, 3}, {3, 4}}},
    {"HalfStepsAddUp", {2, 1}, {-60, -60}, {{2, 2}}},
    {"HalfStepAlone", {2, 1}, {-60}, {}},
    {"UpAtFirstRow", {2, 1}, {120}, {}},
    {"DownAtLastRow", {2, 100}, {-120}, {}},
};

void turnWheel(QWidget* target, QPoint at, int delta) {
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

class WheelTest : public MoveTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, MovesOneRowPerStepWhileFocused) {
  const WheelCase& c = GetParam();
  startAt(c.start);
  QPoint over = cellRect(c.start.x(), c.start.y()).center();
  for (int delta : c.deltas) turnWheel(grid()->viewport(), over, delta);
  EXPECT_EQ(selected, c.selects);
  EXPECT_EQ(current(), c.selects.empty() ? c.start : c.selects.back());
}

INSTANTIATE_TEST_SUITE_P(Grid, WheelTest, ::testing::ValuesIn(kWheels),
                         [](const auto& info) { return std::string(info.param.name); });

// The user has selected cell (2, 3) and typed over its row's texts; none of
// the actions below may select anything or move the current cell.
class NoSelectionTest : public MoveTest {
 public:
  void clickHeading() { clickSection(grid()->horizontalHeader(), 2); }
  void clickNumber() { clickSection(grid()->verticalHeader(), 4); }
  void clickCorner() {
    auto corner = grid()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton);
  }
  void shiftClick() { clickCell(4, 6, Qt::ShiftModifier); }
  void rightClick() {
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellRect(4, 6).center());
  }
  void wheelWhileUnfocused() {
    edit(1)->setFocus();
    turnWheel(grid()->viewport(), cellRect(2, 3).center(), -120);
  }
  void tabIntoGrid() {
    button(7)->setFocus();
    QTest::keyClick(button(7), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid());
  }
  void shiftTabIntoGrid() {
    button(1)->setFocus();
    QTest::keyClick(button(1), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid());
  }
  void tabOutOfGrid() {
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button(1));
  }

 protected:
  void SetUp() override {
    QApplication::setActiveWindow(&window);
    startAt({2, 3});
    type(2, "typed");
  }

  void expectNothingSelected() {
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(current(), QPoint(2, 3));
    EXPECT_EQ(window.book().SelectedNo, 3);
    EXPECT_EQ(edit(2)->text(), "typed");
  }

 private:
  void clickSection(QHeaderView* header, int section) {
    int middle = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QPoint at = header->orientation() == Qt::Horizontal ? QPoint(middle, header->height() / 2)
                                                       : QPoint(header->width() / 2, middle);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
};

struct NoSelectionCase {
  const char* name;
  void (NoSelectionTest::*act)();
};

const NoSelectionCase kNoSelections[] = {
    {"HeadingClick", &NoSelectionTest::clickHeading},
    {"NumberColumnClick", &NoSelectionTest::clickNumber},
    {"CornerClick", &NoSelectionTest::clickCorner},
    {"ShiftClick", &NoSelectionTest::shiftClick},
    {"RightClick", &NoSelectionTest::rightClick},
    {"WheelOverUnfocusedGrid", &NoSelectionTest::wheelWhileUnfocused},
    {"TabIntoGrid", &NoSelectionTest::tabIntoGrid},
    {"ShiftTabIntoGrid", &NoSelectionTest::shiftTabIntoGrid},
    {"TabOutOfGrid", &NoSelectionTest::tabOutOfGrid},
};

class NoSelectionCaseTest : public NoSelectionTest,
                            public ::testing::WithParamInterface<NoSelectionCase> {};

TEST_P(NoSelectionCaseTest, LeavesTheCurrentCellAlone) {
  (this->*GetParam().act)();
  expectNothingSelected();
}

INSTANTIATE_TEST_SUITE_P(Grid, NoSelectionCaseTest, ::testing::ValuesIn(kNoSelections),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
